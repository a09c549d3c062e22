#pragma once

// Gives the game manager the level editor: the editor screen it makes at start-up, with a
// LevelEditor on the game manager's object driving that screen's board, and the editor's toggle.
void LinkEditorToGame();
