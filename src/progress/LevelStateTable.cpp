// The level state table: state transitions, chapter opening, best steps and the saved form.
#include "progress/LevelStateTable.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string_view>

#include "engine/log/Log.h"
#include "progress/LevelCatalogue.h"
#include "progress/LevelStateData.h"

namespace {

// The chapter of a level key "{chapter}-{level}", or nothing when the key is not of that form.
std::optional<std::int32_t> ChapterOfKey(std::string_view key) {
    // Exactly one dash is accepted: "3-12" gives chapter 3, while "3" and "3-1-2" give nothing.
    const std::size_t dash = key.find('-');
    if (dash == std::string_view::npos || key.find('-', dash + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view first = key.substr(0, dash);
    std::int32_t chapter = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), chapter);
    // The number must fill the whole part before the dash, so "3a-1" is refused although parsing
    // would yield 3.
    if (error != std::errc() || end != first.data() + first.size()) return std::nullopt;
    return chapter;
}

}  // namespace

std::string LevelStateTable::Key(std::int32_t chapterID, std::int32_t levelID) {
    return fmt::format("{0}-{1}", chapterID, levelID);
}

// A level without an entry reads as Locked, and asking does not add one.
LevelState LevelStateTable::Get(std::int32_t chapterID, std::int32_t levelID) const {
    const auto it = states.find(Key(chapterID, levelID));
    return it != states.end() ? it->second : LevelState::Locked;
}

// Chapter 1 is open from the start and numbers below it never are. Later chapters depend on the
// pass count of the one before, so chapterPassed must be in step with the states when this is
// asked.
bool LevelStateTable::IsChapterUnlocked(std::int32_t chapterID) const {
    if (chapterID <= 1) return chapterID == 1;
    const auto it = chapterPassed.find(chapterID - 1);
    return it != chapterPassed.end() && it->second >= LEVELS_TO_UNLOCK_CHAPTER;
}

std::int32_t LevelStateTable::PassedCount(std::int32_t chapterID) const {
    const auto it = chapterPassed.find(chapterID);
    return it != chapterPassed.end() ? it->second : 0;
}

std::int32_t LevelStateTable::BestStep(std::int32_t chapterID, std::int32_t levelID) const {
    const auto it = bestSteps.find(Key(chapterID, levelID));
    return it != bestSteps.end() && it->second > 0 ? it->second : -1;
}

// Never lowers a state: an unlocked, skipped or passed level is left alone and gives false. A
// missing entry counts as locked and is created.
bool LevelStateTable::OpenIfLocked(const std::string& key) {
    const auto it = states.find(key);
    if (it != states.end() && it->second != LevelState::Locked) return false;
    states[key] = LevelState::Unlocked;
    return true;
}

// Stores the state and carries its effects on: a skip or pass opens the next level, and enough
// passes open the next chapter. Returns false, with nothing changed, for numbers below 1 or a
// level the catalogue lacks.
bool LevelStateTable::Set(const LevelCatalogue& catalogue, std::int32_t chapterID, std::int32_t levelID,
                          LevelState state) {
    if (chapterID <= 0 || levelID <= 0 || !catalogue.Has(chapterID, levelID)) return false;

    // Read before the state is overwritten, since both the recount and the first-pass count need
    // the old value.
    const bool wasPassed = Get(chapterID, levelID) == LevelState::Passed;
    const bool firstPass = state == LevelState::Passed && !wasPassed;
    // Nothing stops a state from going down: callers that must keep a pass check first.
    states[Key(chapterID, levelID)] = state;
    // A pass taken back no longer counts towards opening the next chapter.
    if (wasPassed && state != LevelState::Passed) RecountPassedLevels();

    if (state == LevelState::Skipped || state == LevelState::Passed) {
        // The 64-bit sum keeps the largest level number from overflowing; the 32-bit levelID + 1
        // is worked out only when that level exists.
        if (catalogue.Has(chapterID, std::int64_t{levelID} + 1)) OpenIfLocked(Key(chapterID, levelID + 1));
    }
    if (firstPass) {
        // Counted on a first pass only, so replaying a passed level cannot bring the next chapter
        // nearer.
        const std::int32_t passed = ++chapterPassed[chapterID];
        if (passed >= LEVELS_TO_UNLOCK_CHAPTER && catalogue.Has(std::int64_t{chapterID} + 1, 1))
            OpenIfLocked(Key(chapterID + 1, 1));
    }
    return true;
}

// Fewer steps are better. Against a stored 12, another 12 is refused and 9 replaces it; the result
// tells whether the table changed.
bool LevelStateTable::UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep) {
    const std::string key = Key(chapterID, levelID);
    const auto it = bestSteps.find(key);
    // A stored count of 0 or less is no best step.
    if (it != bestSteps.end() && it->second > 0 && usedStep >= it->second) return false;
    bestSteps[key] = usedStep;
    return true;
}

void LevelStateTable::LockLevelsWithoutEntry(const LevelCatalogue& catalogue) {
    for (const LevelData& level : catalogue.All()) {
        // Level 1-1 is given no locked entry here.
        if (level.ChapterID == 1 && level.LevelID == 1) continue;
        // try_emplace leaves existing entries as they are, so this adds levels new to the
        // catalogue without losing progress.
        states.try_emplace(Key(level.ChapterID, level.LevelID), LevelState::Locked);
    }
}

void LevelStateTable::PassEveryLevel(const LevelCatalogue& catalogue, std::int32_t bestStepIfNone) {
    for (const LevelData& level : catalogue.All()) {
        const std::string key = Key(level.ChapterID, level.LevelID);
        states[key] = LevelState::Passed;
        const auto best = bestSteps.find(key);
        if (best == bestSteps.end() || best->second <= 0) bestSteps[key] = bestStepIfNone;
    }
    // Counting afresh from the states avoids counting levels twice that were already passed.
    RecountPassedLevels();
}

// Rebuilds the counts from the state keys alone; keys that are not of the "{chapter}-{level}" form
// are passed over.
void LevelStateTable::RecountPassedLevels() {
    chapterPassed.clear();
    for (const auto& [key, state] : states) {
        if (state != LevelState::Passed) continue;
        if (const auto chapter = ChapterOfKey(key)) ++chapterPassed[*chapter];
    }
}

// Relies on the pass counts, so after a load RecountPassedLevels has to run first.
void LevelStateTable::OpenUnlockedChapters() {
    for (std::int32_t chapter = FIRST_CHAPTER_THAT_OPENS; chapter <= CURRENT_TOTAL_CHAPTERS; ++chapter)
        if (IsChapterUnlocked(chapter)) OpenIfLocked(Key(chapter, 1));
}

void LevelStateTable::Clear(bool withBestSteps) {
    states.clear();
    chapterPassed.clear();
    if (withBestSteps) bestSteps.clear();
}

// Goes by the state entries: a best step whose key has no state is not written, and a state
// without a best step is written with -1.
std::vector<LevelStateEntry> LevelStateTable::ToEntries() const {
    std::vector<LevelStateEntry> entries;
    for (const auto& [key, state] : states) {
        const auto best = bestSteps.find(key);
        entries.push_back(
            {key, static_cast<std::int32_t>(state), best != bestSteps.end() ? best->second : -1});
    }
    return entries;
}

// Merges into the table without clearing it, and a repeated key takes the last entry's values. The
// chapter pass counts are not touched, so they need a recount afterwards.
void LevelStateTable::TakeEntries(const std::vector<LevelStateEntry>& entries) {
    for (const LevelStateEntry& entry : entries) {
        LevelState state = static_cast<LevelState>(entry.state);
        // The range is checked on the stored number, so a value such as 7 becomes Locked and does
        // not enter the table as an unnamed state.
        if (entry.state < static_cast<std::int32_t>(LevelState::Locked) ||
            entry.state > static_cast<std::int32_t>(LevelState::Passed)) {
            engine::Log::Warning("[LevelManager] 关卡 " + entry.levelKey + " 的状态 " +
                                 std::to_string(entry.state) + " 无效，按未解锁处理");
            state = LevelState::Locked;
        }
        states[entry.levelKey] = state;
        // Stored counts of 0 or less all become -1, the one mark for no best step.
        bestSteps[entry.levelKey] = entry.bestStep > 0 ? entry.bestStep : -1;
    }
}
