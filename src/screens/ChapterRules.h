#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Vector.h"
#include "progress/LevelState.h"

class LevelManager;

// The rules of the level chooser that do not depend on its objects: which marks a level's
// button shows, how far a chapter is open, the texts, the swipe, and the miniature's layout.
namespace chapter_rules {

inline constexpr std::int32_t CHAPTERS = 7;
inline constexpr std::int32_t LEVELS_PER_CHAPTER = 12;
// Passed levels of the chapter before that open a chapter.
inline constexpr std::int32_t LEVELS_TO_OPEN = 8;

// What a level's button shows for a displayed state.
struct LevelButtonLook {
    bool passedMark = false;
    bool skipMark = false;
    bool number = false;
    bool preview = false;  // also: interactable, and a press starts the level
};
LevelButtonLook LookOf(LevelState state);

// The highest level number the chooser opens in a chapter (1-based): 0 while the chapter
// before has fewer than 8 passed levels, else the first level that is not passed (a skipped
// one counts as not passed), 12 when all are passed.
std::int32_t MaxUnlockedLevel(const LevelManager& levels, std::int32_t chapterId);

// The state a level's button shows: a stored Locked level that exists in the catalogue and lies
// within `maxLevel` shows as Unlocked (the chooser stores that when it loads the chapter).
LevelState DisplayedState(const LevelManager& levels, std::int32_t chapterId, std::int32_t levelId,
                          std::int32_t maxLevel);
// Whether the chooser should store Unlocked for that level when it shows the chapter.
bool ShouldStoreUnlocked(const LevelManager& levels, std::int32_t chapterId, std::int32_t levelId,
                         std::int32_t maxLevel);

// "1. 箱包" for chapter index 0; empty for an index outside the chapters.
std::string ChapterTitle(std::int32_t chapterIndex);
// "需要完成上一章节的8个关卡(3/8)".
std::string UnlockHint(std::int32_t previousChapterPassed);
// The chapter index the saved last chapter opens (1..7 clamped, counted from 0).
std::int32_t ChapterIndexOfLastPlayed(std::int32_t lastPlayedChapter);

// A horizontal swipe over the chooser: the chapter to move to and the slide direction (+1 the
// old chapter leaves to the right, -1 to the left), or none for a short swipe or one past the
// first or last chapter. `travel` is release x minus press x in screen pixels.
struct ChapterMove {
    std::int32_t target = 0;
    int direction = 0;
    bool operator==(const ChapterMove&) const = default;
};
std::optional<ChapterMove> SwipeMove(std::int32_t current, float travel, float minDragDistance);
// The slide direction for a chapter button press: -1 to a later chapter, +1 to an earlier one.
int DirectionTowards(std::int32_t current, std::int32_t target);
// Smooth step of elapsed / duration, clamped to 0..1.
float SlideProgress(float elapsed, float duration);

// Where the miniature of a target layout puts its tiles, cells being 140 units before scaling.
struct MiniatureLayout {
    float scale = 0.55f;
    engine::Vector2 offset;
    // The anchored position of a tile anchored at cell (x, y).
    engine::Vector2 TilePosition(std::int32_t x, std::int32_t y) const;
};
inline constexpr float MINIATURE_CELL = 140.0f;
MiniatureLayout MiniatureLayoutFor(std::int32_t mapWidth, std::int32_t mapHeight);

}  // namespace chapter_rules
