// Creation, the pause and quit writes, and the component's template registration.
#include "progress/LevelManager.h"

#include "engine/template/ComponentRegistry.h"

void LevelManager::RegisterComponentType() {
    engine::ComponentRegistry::Register<LevelManager>(
        "LevelManager", engine::Field("enableTestCheatMode", &LevelManager::enableTestCheatMode));
}

void LevelManager::Awake() {
    SingletonAutoMono<LevelManager>::Awake();
    if (IsDuplicate()) return;
    existing = this;

    LoadAllLevels();
    // Preparing default level states writes the player record; read the stored one first so
    // that a missing or broken level-states file never costs the player gold, skins or settings.
    playerData = ReadPlayerRecord();
    LoadLevelStates();
    InitializeLevelStates();
    LoadGoldRewardData();
    LoadPlayerData();
    if (enableTestCheatMode) InitializeTestMode();
}

void LevelManager::OnApplicationPause(bool paused) {
    if (!paused || IsDuplicate()) return;
    SavePlayerData();
    SaveLevelStates();
}

void LevelManager::OnApplicationQuit() {
    if (!IsDuplicate()) {
        SavePlayerData();
        SaveLevelStates();
    }
    SingletonAutoMono<LevelManager>::OnApplicationQuit();
}
