// The player record's operations, reading and writing the saves through their part, and the gold
// table.
#include <algorithm>
#include <exception>
#include <limits>

#include "core/EventCenter.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/data/RecordJson.h"
#include "engine/log/Log.h"
#include "progress/LevelManager.h"
#include "progress/LevelStateData.h"

void LevelManager::AddGold(std::int32_t amount) {
    playerData.AddGold(amount);
    SavePlayerData();
    EventCenter::Instance()->EventTrigger<std::int32_t>(E_EventType::E_GoldChanged, playerData.totalGold);
}

// Whether the skin is owned is not checked. An id below 1 is raised to 1 by the range check inside
// SavePlayerData.
void LevelManager::SetCurrentSkinId(std::int32_t skinId) {
    playerData.currentSkinId = skinId;
    SavePlayerData();
}

void LevelManager::AddOwnedSkin(std::int32_t skinId) {
    if (playerData.AddSkin(skinId)) SavePlayerData();
}

void LevelManager::SetMusicVolume(float volume) {
    // A NaN keeps the volume set now, whereas the range check on the whole record falls back to 1.
    playerData.musicVolume = PlayerData::VolumeInRange(volume, playerData.musicVolume);
    SavePlayerData();
}

void LevelManager::SetSoundVolume(float volume) {
    playerData.soundVolume = PlayerData::VolumeInRange(volume, playerData.soundVolume);
    SavePlayerData();
}

void LevelManager::SetShakeEnabled(bool enabled) {
    playerData.shakeEnabled = enabled;
    SavePlayerData();
}

void LevelManager::SetLastBGMIndex(std::int32_t index) {
    playerData.lastBGMIndex = index;
    SavePlayerData();
}

void LevelManager::SetGuideShown(bool shown) {
    playerData.GuideShown = shown;
    SavePlayerData();
}

void LevelManager::SetGuildTest(bool test) {
    playerData.GuildTest = test;
    SavePlayerData();
}

std::int32_t LevelManager::GetLevelGoldReward(std::int32_t chapterID, std::int32_t levelID) const {
    return goldRewardData.RewardFor(chapterID, levelID);
}

PlayerData LevelManager::ReadPlayerRecord() const {
    PlayerData data = saves.ReadPlayer();
    KeepInRange(data);
    return data;
}

// The position may name chapters and levels beyond the shipped ones when the catalogue has them.
void LevelManager::KeepInRange(PlayerData& data) const {
    std::int32_t chapters = CURRENT_TOTAL_CHAPTERS;
    std::int32_t levelsPerChapter = LEVELS_PER_CHAPTER;
    for (const LevelData& level : catalogue.All()) {
        chapters = std::max(chapters, level.ChapterID);
        levelsPerChapter = std::max(levelsPerChapter, level.LevelID);
    }
    for (const std::string& field : data.KeepInRange(chapters, levelsPerChapter))
        engine::Log::Warning("[LevelManager] 玩家数据的 " + field + " 超出范围，已改为有效值");
}

void LevelManager::SavePlayerData() {
    playerData.lastChapterIndex = static_cast<std::int32_t>(std::max<std::int64_t>(
        std::int64_t{currentChapterID_} - 1, std::numeric_limits<std::int32_t>::min()));
    const LevelData* current = CurrentLevel();
    playerData.lastPlayedChapter = current ? current->ChapterID : currentChapterID_;
    playerData.lastPlayedLevel = current ? current->LevelID : 1;
    KeepInRange(playerData);  // screens may have set fields directly
    saves.WritePlayer(playerData);
}

// The store always hands back a record (its own fallbacks end in a default one), so there is
// no "no record" case to handle here.
void LevelManager::LoadPlayerData() {
    // The level catalogue should be filled before this, as the range check reads it; otherwise a
    // position beyond the shipped chapters is set back to the first. The current position is then
    // taken from the repaired values.
    playerData = ReadPlayerRecord();
    currentChapterID_ = playerData.lastPlayedChapter;
    currentLevelIndex_ = GetLevelIndex(playerData.lastPlayedChapter, playerData.lastPlayedLevel);
}

void LevelManager::SaveLevelStates() {
    saves.WriteLevelStates(states.ToEntries());
}

void LevelManager::LoadLevelStates() {
    states.Clear(true);

    const LevelStateData data = saves.ReadLevelStates();
    // A record without a list means the file was missing or unreadable; an empty list is a
    // table with nothing in it yet.
    if (!data.states) {
        engine::Log::Error("[LevelManager] 无法加载关卡状态，使用默认配置");
        InitAllLevelStates();
        return;
    }
    states.TakeEntries(*data.states);
    UpdateChapterPassedCounts();
    UpdateChapterUnlockStates();
    // Without an open first level nothing would be playable. An empty table is opened (and
    // written) by InitializeLevelStates.
    if (const std::string first = GetLevelKey(1, 1);
        !states.Empty() && HasLevel(1, 1) && GetLevelState(1, 1) == LevelState::Locked) {
        engine::Log::Warning("[LevelManager] 保存的关卡状态中 " + first + " 未解锁，已重新开放");
        states.OpenIfLocked(first);
    }
}

void LevelManager::LoadGoldRewardData() {
    // Puts an empty list in place first, so a missing, broken or listless table leaves no rewards
    // from an earlier load behind.
    goldRewardData = LevelGoldRewardData{};
    goldRewardData.levelRewards.emplace();
    const auto resource = engine::Resources::Load<engine::TextAsset>("Levels/LevelGoldRewards");
    if (!resource) return;
    try {
        // Parsed into a local table, so an exception halfway leaves the empty one untouched.
        auto table = engine::FromJsonText<LevelGoldRewardData>(resource->text);
        if (table.levelRewards) goldRewardData = std::move(table);
    } catch (const std::exception&) {
        // A broken table is silent: every level then pays the default.
    }
}
