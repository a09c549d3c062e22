/*
 * Installs two hooks in GameManager: one makes the editor screen, the other toggles editor mode.
 * The factory makes sure a LevelEditor exists on the game manager's object, shows the panel and
 * joins the two when the panel arrives.
 */
#include "app/GameEditorLink.h"

#include "core/UIMgr.h"
#include "editor/EditorPanel.h"
#include "editor/LevelEditor.h"
#include "engine/scene/SceneObject.h"
#include "screens/GameManager.h"

void LinkEditorToGame() {
    GameManager::editorScreenFactory = [](GameManager& game) {
        // The editor screen looks for its LevelEditor as soon as it is made.
        if (!dynamic_cast<LevelEditor*>(game.LevelEditor.get()))
            game.LevelEditor = game.gameObject()->AddComponent<LevelEditor>();
        engine::Ref<GameManager> self(&game);
        UIMgr::Instance()->ShowPanel<EditorPanel>(
            E_UILayer::Middle,
            [self](EditorPanel* panel) {
                // Either side may be gone by the time the panel arrives.
                if (!self || !panel) return;
                self->editorPanel = panel;
                self->InitPanelPosition(panel, false);
                auto* editor = dynamic_cast<LevelEditor*>(self->LevelEditor.get());
                if (!editor) return;
                editor->EditorPanel = panel->gameObject();
                // A board the editor already has is kept.
                if (!editor->TileMap) editor->TileMap = panel->tileMap;
            },
            true);
    };
    GameManager::editorToggle = [](engine::Component& component) {
        // A component of another type is ignored.
        if (auto* editor = dynamic_cast<LevelEditor*>(&component)) editor->ToggleEditorMode();
    };
}
