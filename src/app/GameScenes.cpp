/*
 * Ties scene names to the builders that make them, and lists names for callers that need them in
 * order. Registration and list are separate: a scene added to one does not appear in the other,
 * and the already-open scene is registered without being in kSceneNames.
 */
#include "app/GameScenes.h"

#include "app/AlreadyOpenNotice.h"

#include "app/BoardScene.h"
#include "app/ItemsScene.h"
#include "app/MenuScenes.h"
#include "app/SkinsScene.h"
#include "engine/scene/Scene.h"
#include "engine/template/TemplateScene.h"
#include "services/LoginSceneBuilder.h"

namespace {
// Build order: the first scene is where the game starts.
const std::vector<std::string> kSceneNames = {"login", "game",  "gallery", "board",
                                              "items", "skins", "editor"};
}  // namespace

void RegisterGameScenes() {
    engine::SceneManager::Register("login", LoginSceneBuilder());
    engine::SceneManager::Register("game", engine::TemplateScene("Scenes/game"));
    engine::SceneManager::Register("gallery", engine::TemplateScene("Scenes/gallery"));
    engine::SceneManager::Register("board", BoardSceneBuilder());
    engine::SceneManager::Register("items", ItemsSceneBuilder());
    engine::SceneManager::Register("skins", SkinsSceneBuilder());
    engine::SceneManager::Register("editor", engine::TemplateScene("Scenes/editor"));
    RegisterMenuScenes();
    engine::SceneManager::Register(kAlreadyOpenScene, engine::TemplateScene("Scenes/already-open"));
}

std::vector<std::string> GameSceneNames() {
    std::vector<std::string> names = kSceneNames;
    // The returned vector lives until the loop ends, so its strings can be moved out; the menu
    // scenes' names follow the seven above.
    for (auto& name : MenuSceneNames()) names.push_back(std::move(name));
    return names;
}
