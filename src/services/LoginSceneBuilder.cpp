/*
 * Builds the login scene, creating the UI manager before the template's objects.
 */
#include "services/LoginSceneBuilder.h"

#include "core/UIMgr.h"
#include "engine/template/TemplateScene.h"

engine::SceneBuilder LoginSceneBuilder() {
    return [scene = engine::TemplateScene("Scenes/login")] {
        UIMgr::Instance();
        scene();
    };
}
