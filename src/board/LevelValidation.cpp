/*
 * Looks for the first fault in a level and returns it as a sentence, with the empty string meaning
 * that none was found. The level check tests the board size before either layout, which keeps the
 * layout check's cell table at 64 entries or fewer. That table is sized straight from the given
 * width and height, so code that checks a layout directly should check the size first.
 */
#include "board/LevelValidation.h"

#include "board/LevelData.h"

#include <unordered_set>

std::string FindBoardSizeProblem(std::int32_t width, std::int32_t height) {
    if (width >= 1 && height >= 1 && width <= MAX_BOARD_SIDE && height <= MAX_BOARD_SIDE) return {};
    return "the board is " + std::to_string(width) + "x" + std::to_string(height) +
           " cells; boards of 1x1 to " + std::to_string(MAX_BOARD_SIDE) + "x" +
           std::to_string(MAX_BOARD_SIDE) + " cells can be played";
}

std::string FindLayoutProblem(std::int32_t width, std::int32_t height, const std::vector<TileData>& tiles) {
    std::unordered_set<std::int32_t> ids;
    // One slot per cell, row by row, pointing at the tile that covers it. A side of zero or less
    // gives an empty table, which is never indexed because the bounds test below rejects every
    // tile on such a board.
    std::vector<const TileData*> owner(
        width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0,
        nullptr);
    for (const TileData& tile : tiles) {
        const std::string id = std::to_string(tile.ID);
        if (!TileData::TypeDefaults.contains(tile.Type))
            return "tile " + id + " has the unknown type " + std::to_string(static_cast<int>(tile.Type));
        if (!ids.insert(tile.ID).second) return "the tile ID " + id + " is used twice";
        // In 64 bits: an anchor near the end of the 32-bit range must not wrap round to the board.
        const std::int64_t right = static_cast<std::int64_t>(tile.X) + tile.Width();
        const std::int64_t top = static_cast<std::int64_t>(tile.Y) + tile.Height();
        // The right and top ends are exclusive: on a board 4 wide, a two-cell tile at X 2 ends at
        // 4 and fits, while at X 3 it ends at 5 and is refused.
        if (tile.X < 0 || tile.Y < 0 || right > width || top > height)
            return "tile " + id + " at (" + std::to_string(tile.X) + ", " + std::to_string(tile.Y) +
                   ") does not lie wholly on the " + std::to_string(width) + "x" + std::to_string(height) +
                   " board";
        for (std::int32_t y = tile.Y; y < top; ++y) {
            for (std::int32_t x = tile.X; x < right; ++x) {
                const TileData*& cell = owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(x)];
                if (cell != nullptr)
                    return "tiles " + std::to_string(cell->ID) + " and " + id + " share the cell (" +
                           std::to_string(x) + ", " + std::to_string(y) + ")";
                cell = &tile;
            }
        }
    }
    return {};
}

std::string FindLevelProblem(const LevelData& level) {
    if (std::string problem = FindBoardSizeProblem(level.Width, level.Height); !problem.empty())
        return problem;
    if (std::string problem = FindLayoutProblem(level.Width, level.Height, level.Tiles); !problem.empty())
        return problem;
    // Each layout is checked with its own set of IDs, so a target record may reuse the ID of an
    // initial tile.
    if (std::string problem = FindLayoutProblem(level.Width, level.Height, level.TargetTiles);
        !problem.empty())
        return "target layout: " + problem;
    return {};
}
