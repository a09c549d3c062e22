#pragma once

class EditorPanel;
class LevelEditor;

// Where the editor meets the game's screens: which LevelEditor the panel drives, and what the back
// button does.
namespace editorlink {

// The game manager's LevelEditor; without a game manager (the editor's development scene), the
// scene's LevelEditor. Null when there is none.
LevelEditor* AcquireLevelEditor(EditorPanel& panel);

// Leaves the editor (saving the initial layout when it is the one edited), plays the click and
// brings the main menu back.
void LeaveEditor(EditorPanel& panel);

}  // namespace editorlink
