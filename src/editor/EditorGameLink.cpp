/*
 * Connects the editor panel to the game manager, and lets the panel work in a scene that has none.
 * InstallEditorScreen stores the function that makes the screen, AcquireLevelEditor finds or adds
 * the editor behind it, and LeaveEditor switches back to the main panel.
 */
#include "editor/EditorGameLink.h"

#include "core/AudioConfig.h"
#include "core/UIMgr.h"
#include "editor/EditorPanel.h"
#include "editor/LevelEditor.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "screens/GameManager.h"

namespace editorlink {

LevelEditor* AcquireLevelEditor(EditorPanel& panel) {
    GameManager* game = GameManager::InstanceIfExists();
    if (!game) return engine::FindObjectOfType<LevelEditor>(true);
    // The cast gives null both for an empty field and for a component of another class; either way
    // a new editor is added and stored.
    auto* editor = dynamic_cast<LevelEditor*>(game->LevelEditor.get());
    if (!editor) {
        editor = game->gameObject()->AddComponent<LevelEditor>();
        game->LevelEditor = editor;
    }
    // What the game scene would set: the editor shows and hides this panel.
    if (!editor->EditorPanel) editor->EditorPanel = panel.gameObject();
    // Without a game manager the early return above may give null, and LeaveEditor checks for
    // that.
    return editor;
}

void LeaveEditor(EditorPanel& panel) {
    GameManager* game = GameManager::InstanceIfExists();
    if (!game) {
        if (panel.levelEditor) panel.levelEditor->ToggleEditorMode();
        AudioConfig::PlayButtonClick();
        return;
    }
    game->ToggleEditorMode();
    AudioConfig::PlayButtonClick();
    game->SwitchPanel(game->editorPanel.get(), game->mainPanel.get());
}

void InstallEditorScreen() {
    GameManager::editorScreenMaker = [](GameManager& game) {
        // The panel may arrive frames later, when the game manager could be gone, so the callback
        // holds a Ref and tests it.
        engine::Ref<GameManager> self(&game);
        UIMgr::Instance()->ShowPanel<EditorPanel>(
            E_UILayer::Middle,
            [self](EditorPanel* panel) {
                if (!self) return;
                self->editorPanel = panel;
                self->InitPanelPosition(panel, false);
            },
            true);
    };
}

}  // namespace editorlink
