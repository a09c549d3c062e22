// Creation, the pause and quit writes, the delayed catalogue reload and the component's template
// registration.
#include "progress/LevelManager.h"

#include <algorithm>

#include "core/EventCenter.h"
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

std::int32_t LevelManager::GetLevelIndex(std::int32_t chapterID, std::int32_t levelID) const {
    return std::max(FindLevelIndex(chapterID, levelID), 0);
}

engine::RoutineHandle LevelManager::ReloadLevelsAfterDelay(float delay) {
    return StartRoutine(ReloadLevelsAfterDelayRoutine(delay));
}

engine::Routine LevelManager::ReloadLevelsAfterDelayRoutine(float delay) {
    co_await engine::Seconds(delay);
    LoadAllLevels();
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
}
