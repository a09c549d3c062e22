#pragma once

class EditorPanel;

// The driver state "editor" while an editor panel exists: the editor's mode, the level being edited
// with its tiles, the preview cell and whether the tile fits there, and the panel's solver line and
// notice.
void RegisterEditorDriverState(EditorPanel& panel);
void UnregisterEditorDriverState();
