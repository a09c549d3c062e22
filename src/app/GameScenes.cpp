#include "app/GameScenes.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {
// Build order: the first scene is where the game starts.
const std::vector<std::string> kSceneNames = {"game"};
}  // namespace

void RegisterGameScenes() {
    engine::SceneManager::Register("game", [] { engine::SceneObject::Create("Main"); });
}

std::vector<std::string> GameSceneNames() { return kSceneNames; }
