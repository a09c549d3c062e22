#pragma once

class EditorPanel;
class LevelEditor;

// Where the editor meets the game's screens: which LevelEditor the panel drives, and what the back
// button does.
namespace editorlink {

// The game manager's LevelEditor (added to its object when it has none, and given this panel);
// without a game manager (the editor's development scene), the scene's LevelEditor.
LevelEditor* AcquireLevelEditor(EditorPanel& panel);

// Leaves the editor (saving the initial layout when it is the one edited), plays the click and
// brings the main menu back.
void LeaveEditor(EditorPanel& panel);

// Tells the game manager how to make the editor screen, one of its four main screens.
void InstallEditorScreen();

}  // namespace editorlink
