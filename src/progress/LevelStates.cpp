// The level state table: every state transition, chapter opening, default states and best steps.
#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string_view>

#include "progress/LevelManager.h"

namespace {

constexpr std::int32_t kFirstChapterThatOpens = 2;

// The chapter of a level key "{chapter}-{level}", or nothing when the key is not of that form.
std::optional<std::int32_t> ChapterOfKey(std::string_view key) {
    const std::size_t dash = key.find('-');
    if (dash == std::string_view::npos || key.find('-', dash + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view first = key.substr(0, dash);
    std::int32_t chapter = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), chapter);
    if (error != std::errc() || end != first.data() + first.size()) return std::nullopt;
    return chapter;
}

}  // namespace

std::string LevelManager::GetLevelKey(std::int32_t chapterID, std::int32_t levelID) {
    return fmt::format("{0}-{1}", chapterID, levelID);
}

LevelState LevelManager::GetLevelState(std::int32_t chapterID, std::int32_t levelID) const {
    const auto it = levelStates.find(GetLevelKey(chapterID, levelID));
    return it != levelStates.end() ? it->second : LevelState::Locked;
}

bool LevelManager::IsLevelUnlocked(std::int32_t chapterID, std::int32_t levelID) const {
    return GetLevelState(chapterID, levelID) != LevelState::Locked;
}

bool LevelManager::IsChapterUnlocked(std::int32_t chapterID) const {
    if (chapterID <= 1) return chapterID == 1;
    const auto it = chapterPassedLevels.find(chapterID - 1);
    return it != chapterPassedLevels.end() && it->second >= LEVELS_TO_UNLOCK_CHAPTER;
}

std::int32_t LevelManager::GetChapterPassedLevelCount(std::int32_t chapterID) const {
    const auto it = chapterPassedLevels.find(chapterID);
    return it != chapterPassedLevels.end() ? it->second : 0;
}

bool LevelManager::IsFirstTimePass(std::int32_t chapterID, std::int32_t levelID) const {
    return GetLevelState(chapterID, levelID) != LevelState::Passed;
}

void LevelManager::OpenIfLocked(const std::string& key) {
    const auto it = levelStates.find(key);
    if (it == levelStates.end() || it->second == LevelState::Locked) levelStates[key] = LevelState::Unlocked;
}

void LevelManager::SetLevelState(std::int32_t chapterID, std::int32_t levelID, LevelState state,
                                 std::int32_t /*usedStep*/) {
    if (chapterID <= 0 || levelID <= 0 || !HasLevel(chapterID, levelID)) return;

    const std::string key = GetLevelKey(chapterID, levelID);
    const bool wasPassed = GetLevelState(chapterID, levelID) == LevelState::Passed;
    const bool firstPass = state == LevelState::Passed && !wasPassed;
    // Nothing stops a state from going down: callers that must keep a pass check first.
    levelStates[key] = state;
    // A pass taken back no longer counts towards opening the next chapter.
    if (wasPassed && state != LevelState::Passed) UpdateChapterPassedCounts();

    if (state == LevelState::Skipped || state == LevelState::Passed) {
        if (HasLevel(chapterID, std::int64_t{levelID} + 1)) OpenIfLocked(GetLevelKey(chapterID, levelID + 1));
    }
    if (firstPass) {
        const std::int32_t passed = ++chapterPassedLevels[chapterID];
        if (passed >= LEVELS_TO_UNLOCK_CHAPTER && HasLevel(std::int64_t{chapterID} + 1, 1))
            OpenIfLocked(GetLevelKey(chapterID + 1, 1));
    }
    SaveLevelStates();
}

void LevelManager::SetLevelUnlocked(std::int32_t chapterId, std::int32_t levelId) {
    if (HasLevel(chapterId, levelId)) SetLevelState(chapterId, levelId, LevelState::Unlocked);
}

void LevelManager::UnlockChapter(std::int32_t chapterId) {
    const std::string key = GetLevelKey(chapterId, 1);
    const auto it = levelStates.find(key);
    if (it != levelStates.end() && it->second != LevelState::Locked) return;
    levelStates[key] = LevelState::Unlocked;
    SaveLevelStates();
}

void LevelManager::CheckChapterUnlockCondition() {
    for (std::int32_t chapter = kFirstChapterThatOpens; chapter <= CURRENT_TOTAL_CHAPTERS; ++chapter)
        if (ShouldUnlockChapter(chapter)) UnlockChapter(chapter);
}

void LevelManager::UpdateChapterPassedCounts() {
    chapterPassedLevels.clear();
    for (const auto& [key, state] : levelStates) {
        if (state != LevelState::Passed) continue;
        if (const auto chapter = ChapterOfKey(key)) ++chapterPassedLevels[*chapter];
    }
}

void LevelManager::UpdateChapterUnlockStates() {
    for (std::int32_t chapter = kFirstChapterThatOpens; chapter <= CURRENT_TOTAL_CHAPTERS; ++chapter)
        if (ShouldUnlockChapter(chapter)) OpenIfLocked(GetLevelKey(chapter, 1));
}

void LevelManager::InitAllLevelStates() {
    levelStates.clear();
    chapterPassedLevels.clear();
    SetLevelState(1, 1, LevelState::Unlocked);
    currentChapterID_ = 1;
    currentLevelIndex_ = GetLevelIndex(1, 1);
    SavePlayerData();
    for (const LevelData& level : catalogue.All()) {
        if (level.ChapterID == 1 && level.LevelID == 1) continue;
        levelStates.try_emplace(GetLevelKey(level.ChapterID, level.LevelID), LevelState::Locked);
    }
    UpdateChapterPassedCounts();
    SaveLevelStates();
}

void LevelManager::InitializeLevelStates() {
    if (!levelStates.empty()) return;
    SetLevelState(1, 1, LevelState::Unlocked);
    currentChapterID_ = 1;
    currentLevelIndex_ = GetLevelIndex(1, 1);
    SavePlayerData();
    UpdateChapterPassedCounts();
    SaveLevelStates();
}

void LevelManager::ResetAllLevelStates() {
    levelStates.clear();
    chapterPassedLevels.clear();
    InitAllLevelStates();
    SaveLevelStates();
}

std::int32_t LevelManager::GetBestStep(std::int32_t chapterID, std::int32_t levelID) const {
    const auto it = levelBestSteps.find(GetLevelKey(chapterID, levelID));
    return it != levelBestSteps.end() && it->second > 0 ? it->second : -1;
}

void LevelManager::UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep) {
    const std::string key = GetLevelKey(chapterID, levelID);
    const auto it = levelBestSteps.find(key);
    // A stored count of 0 or less is no best step.
    if (it != levelBestSteps.end() && it->second > 0 && usedStep >= it->second) return;
    levelBestSteps[key] = usedStep;
    SaveLevelStates();
}
