/*
 * Works out what the level chooser shows and where it moves, without changing the level manager.
 * The result of MaxUnlockedLevel is meant to be handed on as maxLevel to ShouldStoreUnlocked and
 * DisplayedState, so all buttons of a chapter share one limit. The swipe, slide and miniature
 * functions depend on their arguments alone.
 */
#include "screens/ChapterRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "progress/LevelManager.h"

namespace chapter_rules {
namespace {
// In chapter order. A raised CHAPTERS needs a name added here, as missing entries would be null
// pointers.
const std::array<const char*, CHAPTERS> kChapterNames = {"箱包", "衣帽", "盆栽", "杯具",
                                                         "水果", "甜点", "数码"};
}  // namespace

LevelButtonLook LookOf(LevelState state) {
    switch (state) {
        case LevelState::Unlocked:
            return {false, false, true, true};
        case LevelState::Skipped:
            return {false, true, true, true};
        case LevelState::Passed:
            return {true, false, true, true};
        case LevelState::Locked:
            break;
    }
    // Locked, or a number outside the enum, gets a look with everything off.
    return {};
}

std::int32_t MaxUnlockedLevel(const LevelManager& levels, std::int32_t chapterId) {
    // Chapter 1 has none before it to count. With 7 passes in the chapter before this gives 0;
    // with 8 the search below begins.
    if (chapterId != 1 && levels.GetChapterPassedLevelCount(chapterId - 1) < LEVELS_TO_OPEN) return 0;
    // Stops at the first gap: with 1 to 3 passed, 4 skipped and 5 passed, the answer is 4.
    for (std::int32_t level = 1; level <= LEVELS_PER_CHAPTER; ++level)
        if (levels.GetLevelState(chapterId, level) != LevelState::Passed) return level;
    return LEVELS_PER_CHAPTER;
}

bool ShouldStoreUnlocked(const LevelManager& levels, std::int32_t chapterId, std::int32_t levelId,
                         std::int32_t maxLevel) {
    // The catalogue test keeps a level number without data from being opened.
    return levelId <= maxLevel && levels.GetLevelState(chapterId, levelId) == LevelState::Locked &&
           levels.GetLevelData(chapterId, levelId) != nullptr;
}

LevelState DisplayedState(const LevelManager& levels, std::int32_t chapterId, std::int32_t levelId,
                          std::int32_t maxLevel) {
    // Uses the same test as the storing, so a button looks the same before and after the state is
    // stored.
    if (ShouldStoreUnlocked(levels, chapterId, levelId, maxLevel)) return LevelState::Unlocked;
    return levels.GetLevelState(chapterId, levelId);
}

std::string ChapterTitle(std::int32_t chapterIndex) {
    if (chapterIndex < 0 || chapterIndex >= CHAPTERS) return {};
    return fmt::format("{0}. {1}", chapterIndex + 1, kChapterNames[chapterIndex]);
}

std::string UnlockHint(std::int32_t previousChapterPassed) {
    return fmt::format("需要完成上一章节的{0}个关卡({1}/{2})", LEVELS_TO_OPEN, previousChapterPassed,
                       LEVELS_TO_OPEN);
}

std::int32_t ChapterIndexOfLastPlayed(std::int32_t lastPlayedChapter) {
    // Chapter 3 gives index 2, 0 gives 0 and 9 gives 6.
    return std::clamp(lastPlayedChapter, 1, CHAPTERS) - 1;
}

std::optional<ChapterMove> SwipeMove(std::int32_t current, float travel, float minDragDistance) {
    if (std::fabs(travel) < minDragDistance) return std::nullopt;
    // Dragging right goes back a chapter. At either end the limit leaves the target equal to the
    // current chapter, which the next test turns into no move.
    const ChapterMove move = travel > 0 ? ChapterMove{std::max(current - 1, 0), +1}
                                        : ChapterMove{std::min(current + 1, CHAPTERS - 1), -1};
    if (move.target == current) return std::nullopt;
    return move;
}

int DirectionTowards(std::int32_t current, std::int32_t target) {
    return target > current ? -1 : +1;
}

float SlideProgress(float elapsed, float duration) {
    // A duration of 0 or less counts as finished, which also avoids the division. A quarter of the
    // way gives 0.0625 * 2.5 = 0.156, a slow start.
    const float p = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    return p * p * (3 - 2 * p);
}

engine::Vector2 MiniatureLayout::TilePosition(std::int32_t x, std::int32_t y) const {
    return {offset.x + scale * static_cast<float>(x) * MINIATURE_CELL,
            offset.y + scale * static_cast<float>(y) * MINIATURE_CELL};
}

MiniatureLayout MiniatureLayoutFor(std::int32_t mapWidth, std::int32_t mapHeight) {
    MiniatureLayout layout;
    // Boards up to 3 by 3 keep the scale of 0.55. Larger ones shrink so that their longer side
    // takes the room of three cells: a 5 by 4 board gets 0.55 * 3 / 5 = 0.33.
    if (mapWidth > 3 || mapHeight > 3)
        layout.scale = 0.55f * 3 / static_cast<float>(std::max(mapWidth, mapHeight));
    // Half a scaled cell: 38.5 for a 2 by 3 board, moved sideways, and 23.1 for a 5 by 4 board,
    // moved upwards.
    const float half = MINIATURE_CELL / 2 * layout.scale;
    // A board taller than wide is centred sideways, a wider one upwards, in the square frame.
    if (mapHeight > 0 && mapWidth < mapHeight) layout.offset = {half, 0};
    if (mapHeight > 0 && mapWidth > mapHeight) layout.offset = {0, half};
    return layout;
}

}  // namespace chapter_rules
