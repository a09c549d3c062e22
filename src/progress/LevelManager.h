#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/LevelData.h"
#include "core/SingletonAutoMono.h"
#include "engine/data/OrderedMap.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "progress/LevelCatalogue.h"
#include "progress/LevelGoldRewardData.h"
#include "progress/LevelState.h"
#include "progress/LevelStateTable.h"
#include "progress/PlayerData.h"
#include "progress/ProgressSaves.h"

class TileMap;

// The one authority on which levels exist, which one is played, what state each level is in,
// which chapters are open and the best step count of each level. It also owns the saved player
// record and writes the level-state and player files. The work is done by the parts it holds
// (the catalogue, the state table, the saves); this face ties them together and saves each
// change. Created on first use; lives for the run.
class LevelManager : public SingletonAutoMono<LevelManager> {
  public:
    static constexpr std::int32_t CURRENT_TOTAL_CHAPTERS = ::LevelStateTable::CURRENT_TOTAL_CHAPTERS;
    static constexpr std::int32_t LEVELS_PER_CHAPTER = 12;
    static constexpr std::int32_t LEVELS_TO_UNLOCK_CHAPTER = ::LevelStateTable::LEVELS_TO_UNLOCK_CHAPTER;
    static constexpr const char* LEVEL_STATE_FILENAME = ProgressSaves::LEVEL_STATE_FILENAME;
    static constexpr const char* PLAYER_DATA_FILENAME = ProgressSaves::PLAYER_DATA_FILENAME;

    // The board levels are loaded into; may be unset.
    engine::Ref<::TileMap> TileMap;
    // The player record as saved. Screens may change fields directly and then SavePlayerData.
    PlayerData playerData;
    // The read-only gold table.
    LevelGoldRewardData goldRewardData;
    // Set on the component in a scene template (or by the --unlock-all start-up flag): every
    // level is marked passed one frame after creation.
    bool enableTestCheatMode = defaultTestCheatMode;
    bool isCheatModeActive = false;

    // Where LoadLevel finds the game manager's board when none was set; returns null when the
    // game manager or its board does not exist. Installed by the game manager.
    static inline std::function<::TileMap*()> gameBoardProvider;
    // The value enableTestCheatMode starts with on components made from now on.
    static void SetDefaultTestCheatMode(bool enabled) { defaultTestCheatMode = enabled; }
    // Makes the component known to scene templates, with its enableTestCheatMode field.
    static void RegisterComponentType();
    // The level manager when it has been made (and the app is not quitting); never makes one.
    static LevelManager* InstanceIfExists() { return isQuitting ? nullptr : existing.get(); }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // --- The catalogue ---------------------------------------------------------------------
    void LoadAllLevels() { catalogue.LoadAll(); }
    void LoadTargetForLevel(LevelData& levelData) { catalogue.LoadTargetFor(levelData); }
    // Editor use: writes "Level{c}_{l}.json" (without its target tiles) into the app's
    // resources folder and puts the record into the catalogue. Throws when the write fails.
    void SaveLevel(const LevelData& levelData) { catalogue.Save(levelData); }
    // Editor use: replaces the catalogue entry with the record's chapter and level, or appends
    // the record when there is none. Writes nothing.
    void PutLevel(const LevelData& levelData) { catalogue.Put(levelData); }
    void ReloadLevelData(std::int32_t levelIndex) { catalogue.Reload(levelIndex); }
    // Waits `delay` seconds, reloads the catalogue and fires E_LevelDataUpdated.
    engine::RoutineHandle ReloadLevelsAfterDelay(float delay);

    std::int32_t GetLevelIndex(std::int32_t chapterID, std::int32_t levelID) const;
    // The first catalogue entry with that chapter and level, or null. Valid until the
    // catalogue changes.
    const LevelData* GetLevelData(std::int32_t chapterId, std::int32_t levelId) const {
        return catalogue.Find(chapterId, levelId);
    }
    std::int32_t GetLevelCount() const { return catalogue.Count(); }
    std::vector<LevelData> GetAllLevels() const { return catalogue.All(); }
    // levels[currentLevelIndex], or null when the index is out of range.
    const LevelData* CurrentLevel() const { return catalogue.At(currentLevelIndex_); }
    std::int32_t currentLevelIndex() const { return currentLevelIndex_; }
    std::int32_t currentChapterID() const { return currentChapterID_; }

    // --- Playing -----------------------------------------------------------------------------
    void LoadLevel(std::int32_t levelIndex);
    bool LoadLevelByChapterAndLevelID(std::int32_t chapterID, std::int32_t levelID);
    // Whether a level was loaded (none after the last one, when nothing is left to play).
    bool LoadNextLevel();
    void LoadLastPlayingLevel();
    void ReloadCurrentLevel();
    void SetTileMap(::TileMap* tileMap);
    void SetCurrentLevelIndex(std::int32_t index);
    void SetCurrentPlayingLevel(std::int32_t chapterID, std::int32_t levelID);
    void MarkCurrentLevelAsPassed();
    void SkipCurrentLevel();
    // The first catalogue entry that is Unlocked or Skipped, or null.
    const LevelData* FindNextUnfinishedLevel() const;
    // (last played chapter, last played level) from the player record.
    std::pair<std::int32_t, std::int32_t> GetCurrentPlayingLevel() const;

    // --- Level states and chapters -------------------------------------------------------
    static std::string GetLevelKey(std::int32_t chapterID, std::int32_t levelID);
    LevelState GetLevelState(std::int32_t chapterID, std::int32_t levelID) const {
        return states.Get(chapterID, levelID);
    }
    bool IsLevelUnlocked(std::int32_t chapterID, std::int32_t levelID) const {
        return GetLevelState(chapterID, levelID) != LevelState::Locked;
    }
    bool IsChapterUnlocked(std::int32_t chapterID) const { return states.IsChapterUnlocked(chapterID); }
    bool ShouldUnlockChapter(std::int32_t chapterId) const { return IsChapterUnlocked(chapterId); }
    std::int32_t GetChapterPassedLevelCount(std::int32_t chapterID) const {
        return states.PassedCount(chapterID);
    }
    bool IsFirstTimePass(std::int32_t chapterID, std::int32_t levelID) const {
        return GetLevelState(chapterID, levelID) != LevelState::Passed;
    }
    // `usedStep` is accepted for the callers' sake and not used.
    void SetLevelState(std::int32_t chapterID, std::int32_t levelID, LevelState state,
                       std::int32_t usedStep = -1);
    void SetLevelUnlocked(std::int32_t chapterId, std::int32_t levelId);
    void UnlockChapter(std::int32_t chapterId);
    void CheckChapterUnlockCondition();
    void UpdateChapterPassedCounts() { states.RecountPassedLevels(); }
    void UpdateChapterUnlockStates() { states.OpenUnlockedChapters(); }
    void InitAllLevelStates();
    void InitializeLevelStates();
    void ResetAllLevelStates();

    // The best step count, or -1 when there is none.
    std::int32_t GetBestStep(std::int32_t chapterID, std::int32_t levelID) const {
        return states.BestStep(chapterID, levelID);
    }
    void UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep);

    // In table order, for the level chooser's and the driver's reports.
    const engine::OrderedMap<std::string, LevelState>& LevelStateTable() const { return states.States(); }
    const std::map<std::int32_t, std::int32_t>& ChapterPassedTable() const { return states.ChapterPassed(); }
    const engine::OrderedMap<std::string, std::int32_t>& BestStepTable() const { return states.BestSteps(); }

    // --- Test mode and cheat unlock ------------------------------------------------------
    void ToggleCheatMode();
    void UnlockAllLevels();
    void RestoreNormalMode();
    void InitializeTestMode();

    // --- The player record ---------------------------------------------------------------
    std::int32_t TotalGold() const { return playerData.totalGold; }
    void AddGold(std::int32_t amount);
    std::int32_t GetCurrentSkinId() const { return playerData.currentSkinId; }
    void SetCurrentSkinId(std::int32_t skinId);
    std::vector<std::int32_t> GetOwnedSkinIds() const { return playerData.ownedSkinIds; }
    void AddOwnedSkin(std::int32_t skinId);
    bool HasSkin(std::int32_t skinId) const { return playerData.HasSkin(skinId); }
    float GetMusicVolume() const { return playerData.musicVolume; }
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return playerData.soundVolume; }
    void SetSoundVolume(float volume);
    bool GetShakeEnabled() const { return playerData.shakeEnabled; }
    void SetShakeEnabled(bool enabled);
    std::int32_t GetLastBGMIndex() const { return playerData.lastBGMIndex; }
    void SetLastBGMIndex(std::int32_t index);
    // Read or set the guide flags without saving.
    bool IsGuideShown() const { return playerData.GuideShown; }
    void IsGuideShown(bool shown) { playerData.GuideShown = shown; }
    bool IsGuildTest() const { return playerData.GuildTest; }
    void IsGuildTest(bool test) { playerData.GuildTest = test; }
    // Set the guide flags and save.
    void SetGuideShown(bool shown);
    void SetGuildTest(bool test);
    std::int32_t GetLastChapterIndex() const { return playerData.lastChapterIndex; }
    std::int32_t GetLevelGoldReward(std::int32_t chapterID, std::int32_t levelID) const;

    void LoadPlayerData();
    void SavePlayerData();
    void LoadLevelStates();
    void SaveLevelStates();
    void LoadGoldRewardData();

  private:
    static inline bool defaultTestCheatMode = false;
    static inline engine::Ref<LevelManager> existing;

    std::int32_t FindLevelIndex(std::int64_t chapterID, std::int64_t levelID) const {
        return catalogue.FindIndex(chapterID, levelID);
    }
    bool HasLevel(std::int64_t chapterID, std::int64_t levelID) const {
        return catalogue.Has(chapterID, levelID);
    }
    // Marks every level passed, gives missing best steps a 10, saves and tells the chooser.
    void UnlockEveryLevel();
    engine::Routine DelayedUnlockAllLevels();
    engine::Routine ReloadLevelsAfterDelayRoutine(float delay);
    // The player record from the store, with its fallbacks, its fields kept in range.
    PlayerData ReadPlayerRecord() const;
    // Brings the record's fields into range for this catalogue, logging what it changed.
    void KeepInRange(PlayerData& data) const;

    LevelCatalogue catalogue;
    ::LevelStateTable states;
    ProgressSaves saves;
    std::int32_t currentLevelIndex_ = 0;
    std::int32_t currentChapterID_ = 1;
};
