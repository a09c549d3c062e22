/*
 * Sets up a LevelEditor on the scene's object, asks for the editor panel and, once the panel
 * arrives, joins the two and enters editor mode.
 */
#include "app/EditorScene.h"

#include "core/ABMgr.h"
#include "core/UIMgr.h"
#include "editor/EditorPanel.h"
#include "editor/LevelEditor.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"

void EditorScene::Start() {
    if (ABMgr* bundles = ABMgr::Instance()) bundles->StartRoutine(bundles->Initialize());
    engine::Ref<LevelEditor> editor(gameObject()->AddComponent<LevelEditor>());
    UIMgr::Instance()->ShowPanel<EditorPanel>(E_UILayer::Middle, [editor](EditorPanel* panel) {
        if (!editor || !panel) return;
        // The panel and its board are handed over before the toggle, so editor mode starts with
        // both set.
        editor->EditorPanel = panel->gameObject();
        editor->TileMap = panel->tileMap;
        editor->ToggleEditorMode();
    });
}

void RegisterEditorSceneComponents() {
    RegisterEditorComponents();
    engine::ComponentRegistry::Register<EditorScene>("EditorScene");
}
