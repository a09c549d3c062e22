#include "app/GameScenes.h"

#include "app/BoardScene.h"
#include "app/ItemsScene.h"
#include "app/SkinsScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/TemplateScene.h"
#include "progress/LevelManager.h"
#include "services/LoginSceneBuilder.h"

namespace {
// Build order: the first scene is where the game starts.
const std::vector<std::string> kSceneNames = {"login", "game", "gallery", "board", "items", "skins"};
}  // namespace

void RegisterGameScenes() {
    engine::SceneManager::Register("login", LoginSceneBuilder());
    engine::SceneManager::Register("game", [] {
        engine::SceneObject::Create("Main");
        LevelManager::Instance();  // the catalogue and the saved progress load at the start
    });
    engine::SceneManager::Register("gallery", engine::TemplateScene("Scenes/gallery"));
    engine::SceneManager::Register("board", BoardSceneBuilder());
    engine::SceneManager::Register("items", ItemsSceneBuilder());
    engine::SceneManager::Register("skins", SkinsSceneBuilder());
}

std::vector<std::string> GameSceneNames() {
    return kSceneNames;
}
