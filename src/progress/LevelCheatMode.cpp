// Test mode and the cheat unlock: every level passed, for trying out late levels.
#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "progress/LevelManager.h"

namespace {
// Best step given to levels that have none when everything is unlocked.
constexpr std::int32_t kUnlockedBestStep = 10;
}  // namespace

// Awake calls this as its last step, so the unlock routine starts from states and a player record
// that have already been read.
void LevelManager::InitializeTestMode() {
    engine::Log::Info("[LevelManager] 测试模式启动：自动解锁所有关卡");
    StartRoutine(DelayedUnlockAllLevels());
}

engine::Routine LevelManager::DelayedUnlockAllLevels() {
    // Waiting a frame lets the rest of creation finish before every state changes and listeners
    // are told.
    co_await engine::NextFrame();
    UnlockEveryLevel();
    engine::Log::Info("[LevelManager] 测试模式：已自动解锁 {0} 个关卡", GetLevelCount());
}

void LevelManager::UnlockAllLevels() {
    engine::Log::Info("[LevelManager] 作弊功能：解锁所有关卡");
    UnlockEveryLevel();
    engine::Log::Info("[LevelManager] 作弊模式激活：已解锁 {0} 个关卡，所有章节均可访问", GetLevelCount());
}

void LevelManager::UnlockEveryLevel() {
    // Best steps above 0 are kept; the 10 goes just to levels without one.
    states.PassEveryLevel(catalogue, kUnlockedBestStep);
    isCheatModeActive = true;
    SaveLevelStates();
    // Fired after the table is changed and saved, so listeners that read states see the unlocked
    // ones.
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
}

void LevelManager::RestoreNormalMode() {
    engine::Log::Info("[LevelManager] 作弊功能：恢复正常模式");
    ResetAllLevelStates();
    isCheatModeActive = false;
    // Comes after the reset because the choice of level depends on the level states.
    LoadLastPlayingLevel();
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
    engine::Log::Info("[LevelManager] 正常模式恢复：关卡状态已重置，回到正常游戏进度");
}

void LevelManager::ToggleCheatMode() {
    if (isCheatModeActive)
        RestoreNormalMode();
    else
        UnlockAllLevels();
}
