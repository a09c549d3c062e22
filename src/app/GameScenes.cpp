#include "app/GameScenes.h"

#include "app/BoardScene.h"  // BOARD-VIEWS: scene "board"

#include "app/GalleryPanel.h"  // UIMGR: the gallery panel and its scene component
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/TemplateScene.h"
#include "progress/LevelManager.h"  // LEVELS

namespace {
// Build order: the first scene is where the game starts.
const std::vector<std::string> kSceneNames = {"game", "gallery", "board"};  // BOARD-VIEWS: "board"
}  // namespace

void RegisterGameScenes() {
    RegisterGalleryPanel();  // UIMGR: before the gallery scene template loads
    engine::SceneManager::Register("game", [] {
        engine::SceneObject::Create("Main");
        LevelManager::Instance();  // LEVELS: the catalogue and saved progress load at the start
    });
    engine::SceneManager::Register("gallery", engine::TemplateScene("Scenes/gallery"));
    engine::SceneManager::Register("board", BoardSceneBuilder());  // BOARD-VIEWS
}

std::vector<std::string> GameSceneNames() {
    return kSceneNames;
}
