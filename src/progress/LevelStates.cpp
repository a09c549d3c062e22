// The level manager's side of the level state table: each change is saved, and a new table
// starts at the first level.
#include "progress/LevelManager.h"

std::string LevelManager::GetLevelKey(std::int32_t chapterID, std::int32_t levelID) {
    return ::LevelStateTable::Key(chapterID, levelID);
}

void LevelManager::SetLevelState(std::int32_t chapterID, std::int32_t levelID, LevelState state,
                                 std::int32_t /*usedStep*/) {
    // Set returns false for a level the catalogue lacks, so such a call leaves the save file
    // untouched.
    if (states.Set(catalogue, chapterID, levelID, state)) SaveLevelStates();
}

void LevelManager::SetLevelUnlocked(std::int32_t chapterId, std::int32_t levelId) {
    if (HasLevel(chapterId, levelId)) SetLevelState(chapterId, levelId, LevelState::Unlocked);
}

void LevelManager::UnlockChapter(std::int32_t chapterId) {
    // A chapter is opened through its level 1. OpenIfLocked changes only a missing or Locked
    // entry, so a first level already passed keeps its state and repeated calls write nothing.
    if (states.OpenIfLocked(GetLevelKey(chapterId, 1))) SaveLevelStates();
}

void LevelManager::CheckChapterUnlockCondition() {
    // Starts at chapter 2, since chapter 1 is opened by the initialisers below.
    for (std::int32_t chapter = ::LevelStateTable::FIRST_CHAPTER_THAT_OPENS;
         chapter <= CURRENT_TOTAL_CHAPTERS; ++chapter)
        if (ShouldUnlockChapter(chapter)) UnlockChapter(chapter);
}

void LevelManager::InitAllLevelStates() {
    states.Clear(false);
    // Must come before LockLevelsWithoutEntry, which fills only the gaps: 1-1 has its Unlocked
    // entry by then and is not locked. The best steps survive the Clear(false) above.
    SetLevelState(1, 1, LevelState::Unlocked);
    currentChapterID_ = 1;
    currentLevelIndex_ = GetLevelIndex(1, 1);
    // SavePlayerData derives the saved chapter and level from the current position, so both
    // position fields are set first.
    SavePlayerData();
    states.LockLevelsWithoutEntry(catalogue);
    UpdateChapterPassedCounts();
    SaveLevelStates();
}

void LevelManager::InitializeLevelStates() {
    // A table with entries is kept as it is. In an empty one only 1-1 and what it opens get
    // entries; the other levels read as Locked for want of one.
    if (!states.Empty()) return;
    SetLevelState(1, 1, LevelState::Unlocked);
    currentChapterID_ = 1;
    currentLevelIndex_ = GetLevelIndex(1, 1);
    SavePlayerData();
    UpdateChapterPassedCounts();
    SaveLevelStates();
}

void LevelManager::ResetAllLevelStates() {
    states.Clear(false);
    InitAllLevelStates();
    SaveLevelStates();
}

void LevelManager::UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep) {
    if (states.UpdateBestStep(chapterID, levelID, usedStep)) SaveLevelStates();
}
