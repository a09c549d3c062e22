#pragma once

#include "engine/scene/Component.h"

// The level editor's development scene ("editor"): a LevelEditor of its own and the editor panel
// from the "ui" bundle, entered at once, as the main menu's editor button enters it in the game.
class EditorScene : public engine::Component {
  public:
    void Start() override;
};

// Registers the editor's component types and EditorScene; call before the editor scene loads.
void RegisterEditorSceneComponents();
