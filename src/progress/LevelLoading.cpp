// Which level is played: loading a level onto the board, the next level and resuming.
#include "board/TileMap.h"
#include "core/EventCenter.h"
#include "progress/LevelManager.h"

// Does not look at the level's state, so a locked level loads too; LoadLevelByChapterAndLevelID is
// the way in that refuses one. Without a board or with an index out of range it returns before the
// current level or the saved record changes.
void LevelManager::LoadLevel(std::int32_t levelIndex) {
    // A board given through SetTileMap comes before the provider's, and one found here is kept for
    // later loads.
    if (!TileMap) {
        ::TileMap* board = gameBoardProvider ? gameBoardProvider() : nullptr;
        if (!board) return;
        TileMap = board;
    }
    if (levelIndex < 0 || levelIndex >= GetLevelCount()) return;

    // Dereferenced without a null check, which the range test above makes possible.
    LevelData& entry = *catalogue.At(levelIndex);
    currentLevelIndex_ = levelIndex;
    currentChapterID_ = entry.ChapterID;
    // Looked up again by number, so when two entries share a chapter and level the index settles
    // on the first.
    currentLevelIndex_ = GetLevelIndex(entry.ChapterID, entry.LevelID);
    SavePlayerData();  // records the level as the last one played
    // The target layout has to be in the entry before CreateMap is handed that entry, and the
    // event follows once the map has been made.
    LoadTargetForLevel(entry);
    TileMap->CreateMap(entry);
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelLoaded);
}

// Returns false and changes nothing when the level is not in the catalogue or is locked.
bool LevelManager::LoadLevelByChapterAndLevelID(std::int32_t chapterID, std::int32_t levelID) {
    const std::int32_t index = FindLevelIndex(chapterID, levelID);
    if (index < 0 || GetLevelState(chapterID, levelID) == LevelState::Locked) return false;
    LoadLevel(index);
    return true;
}

// Tries the next level of the chapter, then level 1 of the next chapter if that chapter is open,
// then the first unfinished level of the catalogue.
bool LevelManager::LoadNextLevel() {
    if (const LevelData* current = CurrentLevel()) {
        // Copied out because the entry pointer is valid only until the catalogue changes, and
        // entries are reloaded below.
        const std::int32_t chapterID = current->ChapterID;
        const std::int32_t levelID = current->LevelID;
        // A skipped level stays skipped here; just an unlocked one is turned into a pass.
        if (GetLevelState(chapterID, levelID) == LevelState::Unlocked)
            SetLevelState(chapterID, levelID, LevelState::Passed);

        // The next level of the chapter is played whatever its state.
        if (const std::int32_t next = FindLevelIndex(chapterID, std::int64_t{levelID} + 1); next >= 0) {
            ReloadLevelData(next);
            LoadLevel(next);
            return true;
        }
        // The sum is made in 64 bits so the largest chapter number cannot overflow. The 32-bit
        // chapterID + 1 is reached only once such a chapter has been found.
        if (const std::int32_t first = FindLevelIndex(std::int64_t{chapterID} + 1, 1);
            first >= 0 && IsChapterUnlocked(chapterID + 1)) {
            ReloadLevelData(first);
            LoadLevel(first);
            return true;
        }
    }
    // This search begins at the start of the catalogue, so it can lead back to an earlier level
    // that was skipped.
    const LevelData* unfinished = FindNextUnfinishedLevel();
    return unfinished && LoadLevelByChapterAndLevelID(unfinished->ChapterID, unfinished->LevelID);
}

// Until the guide has been shown, play starts at 1-1 whatever the record says. After that the last
// played level is resumed if it is unfinished; a passed or locked one gives way to the first
// unfinished level, and 1-1 is the last resort.
void LevelManager::LoadLastPlayingLevel() {
    if (!playerData.GuideShown) {
        LoadLevelByChapterAndLevelID(1, 1);
        return;
    }
    const auto [chapterID, levelID] = GetCurrentPlayingLevel();
    const LevelState saved = GetLevelState(chapterID, levelID);
    if (saved == LevelState::Unlocked || saved == LevelState::Skipped) {
        // A saved state can outlive its level in the catalogue, in which case the load fails and
        // 1-1 is tried.
        if (!LoadLevelByChapterAndLevelID(chapterID, levelID)) LoadLevelByChapterAndLevelID(1, 1);
        return;
    }
    if (const LevelData* unfinished = FindNextUnfinishedLevel()) {
        LoadLevelByChapterAndLevelID(unfinished->ChapterID, unfinished->LevelID);
        return;
    }
    LoadLevelByChapterAndLevelID(1, 1);
}

void LevelManager::ReloadCurrentLevel() {
    // Read again first, since LoadLevel builds the map from the catalogue entry.
    ReloadLevelData(currentLevelIndex_);
    LoadLevel(currentLevelIndex_);
}

void LevelManager::SetTileMap(::TileMap* tileMap) {
    if (tileMap) TileMap = tileMap;
}

void LevelManager::SetCurrentLevelIndex(std::int32_t index) {
    if (index < 0 || index >= GetLevelCount()) return;
    currentLevelIndex_ = index;
    currentChapterID_ = catalogue.At(index)->ChapterID;
}

// Changes which level is current and saves the record, but leaves the board as it is.
void LevelManager::SetCurrentPlayingLevel(std::int32_t chapterID, std::int32_t levelID) {
    currentChapterID_ = chapterID;
    currentLevelIndex_ = GetLevelIndex(chapterID, levelID);
    SavePlayerData();
}

void LevelManager::MarkCurrentLevelAsPassed() {
    if (const LevelData* current = CurrentLevel())
        SetLevelState(current->ChapterID, current->LevelID, LevelState::Passed);
}

// Play moves on to the next level in catalogue order that is open, coming round to the start
// after the last one; the skipped level itself is not played again.
void LevelManager::SkipCurrentLevel() {
    const LevelData* current = CurrentLevel();
    if (!current) return;
    // Done before the search, because in the state table a skip opens the next level of the
    // chapter, which the loop can then load.
    SetLevelState(current->ChapterID, current->LevelID, LevelState::Skipped);
    const std::int32_t count = GetLevelCount();
    // With 5 levels and index 3 current, the order is 4, 0, 1, 2. Stopping short of count keeps
    // the skipped level itself out.
    for (std::int32_t step = 1; step < count; ++step) {
        const LevelData& next = *catalogue.At((currentLevelIndex_ + step) % count);
        if (LoadLevelByChapterAndLevelID(next.ChapterID, next.LevelID)) return;
    }
}

const LevelData* LevelManager::FindNextUnfinishedLevel() const {
    for (const LevelData& level : catalogue.All()) {
        const LevelState state = GetLevelState(level.ChapterID, level.LevelID);
        if (state == LevelState::Unlocked || state == LevelState::Skipped) return &level;
    }
    return nullptr;
}

std::pair<std::int32_t, std::int32_t> LevelManager::GetCurrentPlayingLevel() const {
    return {playerData.lastPlayedChapter, playerData.lastPlayedLevel};
}
