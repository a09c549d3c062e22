#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/data/OrderedMap.h"
#include "progress/LevelState.h"

class LevelCatalogue;
struct LevelStateEntry;

// The state and best step count of each level, keyed "{chapter}-{level}", and the passed levels
// of each chapter that open the next one. Only levels the catalogue has are set; the table
// writes nothing itself: the calls that change it say so, and the owner saves.
class LevelStateTable {
  public:
    static constexpr std::int32_t CURRENT_TOTAL_CHAPTERS = 7;
    static constexpr std::int32_t LEVELS_TO_UNLOCK_CHAPTER = 8;
    static constexpr std::int32_t FIRST_CHAPTER_THAT_OPENS = 2;

    static std::string Key(std::int32_t chapterID, std::int32_t levelID);

    // Locked when the level has no entry.
    LevelState Get(std::int32_t chapterID, std::int32_t levelID) const;
    bool IsChapterUnlocked(std::int32_t chapterID) const;
    std::int32_t PassedCount(std::int32_t chapterID) const;
    // The best step count, or -1 when there is none.
    std::int32_t BestStep(std::int32_t chapterID, std::int32_t levelID) const;

    // Sets the state and opens what it opens (the next level, the next chapter's first level on
    // the pass that completes the count). False when the catalogue has no such level.
    bool Set(const LevelCatalogue& catalogue, std::int32_t chapterID, std::int32_t levelID, LevelState state);
    // Unlocks a level that has no entry or is Locked; whether it did.
    bool OpenIfLocked(const std::string& key);
    // Whether the count was taken as the new best.
    bool UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep);
    // Gives every catalogue level without an entry a Locked one.
    void LockLevelsWithoutEntry(const LevelCatalogue& catalogue);
    // Marks every catalogue level passed and gives missing best steps `bestStepIfNone`.
    void PassEveryLevel(const LevelCatalogue& catalogue, std::int32_t bestStepIfNone);
    void RecountPassedLevels();
    // Opens the first level of every chapter the passes open.
    void OpenUnlockedChapters();
    // Empties the table; with the best steps when `withBestSteps`.
    void Clear(bool withBestSteps);
    bool Empty() const { return states.empty(); }

    // The saved form, in table order; a best step of -1 where there is none.
    std::vector<LevelStateEntry> ToEntries() const;
    // Takes the saved entries in (after Clear), an unknown state counted as Locked.
    void TakeEntries(const std::vector<LevelStateEntry>& entries);

    const engine::OrderedMap<std::string, LevelState>& States() const { return states; }
    const std::map<std::int32_t, std::int32_t>& ChapterPassed() const { return chapterPassed; }
    const engine::OrderedMap<std::string, std::int32_t>& BestSteps() const { return bestSteps; }

  private:
    engine::OrderedMap<std::string, LevelState> states;
    std::map<std::int32_t, std::int32_t> chapterPassed;
    engine::OrderedMap<std::string, std::int32_t> bestSteps;
};
