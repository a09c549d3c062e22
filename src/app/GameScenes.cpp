#include "app/GameScenes.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/TemplateScene.h"

namespace {
// Build order: the first scene is where the game starts.
const std::vector<std::string> kSceneNames = {"game", "gallery"};
}  // namespace

void RegisterGameScenes() {
    engine::SceneManager::Register("game", [] { engine::SceneObject::Create("Main"); });
    engine::SceneManager::Register("gallery", engine::TemplateScene("Scenes/gallery"));
}

std::vector<std::string> GameSceneNames() {
    return kSceneNames;
}
