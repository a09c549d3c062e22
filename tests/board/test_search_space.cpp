// The solver searches a packed form of the board for speed; its moves must be the board's own.
#include "board/BoardModel.h"
#include "board/BoardSearchSpace.h"
#include "board/TileData.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Cells = BoardSearchSpace::Cells;
// (axis, the band's lowest line, distance modulo the axis size)
using MoveKey = std::tuple<BoardAxis, std::int32_t, std::int32_t>;

// Tiles of every size dropped at random free places; a few pictures, so that classes repeat.
std::vector<TileData> RandomLayout(std::mt19937& random, std::int32_t width, std::int32_t height) {
    // One flag per cell, row after row: cell (x, y) is at y * width + x.
    std::vector<bool> taken(static_cast<std::size_t>(width * height), false);
    std::vector<TileData> tiles;
    // There are as many attempts as cells. Those that land badly are dropped and not repeated, so
    // layouts can keep the gaps that moves have to cope with.
    const std::int32_t attempts = width * height;
    for (std::int32_t i = 0; i < attempts; ++i) {
        const auto type = static_cast<TileType>(std::uniform_int_distribution<int>(0, 3)(random));
        TileData tile(std::uniform_int_distribution<std::int32_t>(0, width - 1)(random),
                      std::uniform_int_distribution<std::int32_t>(0, height - 1)(random), type,
                      std::uniform_int_distribution<int>(0, 3)(random) != 0,
                      "p" + std::to_string(std::uniform_int_distribution<int>(0, 2)(random)));
        // Numbered by attempt, so IDs are unique but can have gaps: if the second attempt fails,
        // the tiles are 1, 3 and so on.
        tile.ID = i + 1;
        // Must come before the cells are read. Past the right edge the index would land in the
        // next row, and past the top it would leave the vector.
        if (tile.X + tile.Width() > width || tile.Y + tile.Height() > height) continue;
        bool free = true;
        for (std::int32_t y = tile.Y; y < tile.Y + tile.Height(); ++y)
            for (std::int32_t x = tile.X; x < tile.X + tile.Width(); ++x)
                free = free && !taken[static_cast<std::size_t>(y * width + x)];
        if (!free) continue;
        // Marked only once the whole footprint is known to be free, so a rejected tile leaves no
        // cells taken.
        for (std::int32_t y = tile.Y; y < tile.Y + tile.Height(); ++y)
            for (std::int32_t x = tile.X; x < tile.X + tile.Width(); ++x)
                taken[static_cast<std::size_t>(y * width + x)] = true;
        tiles.push_back(tile);
    }
    return tiles;
}

// Every move that carries a tile, by the board's rules, and the layout it leads to.
std::map<MoveKey, Cells> ModelMoves(const BoardModel& board, const BoardSearchSpace& space) {
    std::map<MoveKey, Cells> moves;
    for (BoardAxis axis : {BoardAxis::Row, BoardAxis::Column}) {
        const std::int32_t lines = axis == BoardAxis::Row ? board.Height() : board.Width();
        for (std::int32_t line = 0; line < lines; ++line) {
            if (board.GetBandTileIndices(axis, line).empty()) continue;
            // Tiles that span several lines tie them into one band. Naming the band by its lowest
            // line gives its lines a common key.
            const std::int32_t lowest = *board.GetConnectedLines(axis, line).begin();
            for (std::int32_t distance : board.AllowedDistances(axis, line)) {
                if (distance == 0) continue;
                // A fresh copy for each distance, because ApplyMove changes the board and the
                // distances are measured from the original layout.
                BoardModel moved = board;
                EXPECT_TRUE(moved.ApplyMove(axis, line, distance));
                // Distances that differ by the axis size are the same move: on an axis of 4, -1
                // and +3 both become 3.
                const MoveKey key{axis, lowest, BoardModel::WrapAnchor(0, distance, board.AxisSize(axis))};
                const Cells next = space.Encode(moved.Tiles());
                // emplace keeps the first layout stored under a key. A later line or distance with
                // the same key must have led to the same cells.
                auto [at, added] = moves.emplace(key, next);
                EXPECT_TRUE(added || at->second == next) << "lines of one band must move alike";
            }
        }
    }
    return moves;
}

TEST(SearchSpace, NextLayoutsAreTheBoardModelsForRandomLayouts) {
    // The fixed seed gives the same boards on each run with the same standard library, so a
    // failing trial can be repeated.
    std::mt19937 random(20261224);
    for (int trial = 0; trial < 400; ++trial) {
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(1, 8)(random);
        const std::int32_t height = std::uniform_int_distribution<std::int32_t>(1, 8)(random);
        const BoardModel board(width, height, RandomLayout(random, width, height));
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(width) + "x" +
                     std::to_string(height) + ", " + std::to_string(board.Tiles().size()) + " tiles");
        // The layouts are compared in packed form, so the board model's results must be encoded by
        // this same space: its encoding is built from this board's tiles.
        const BoardSearchSpace space(width, height, board.Tiles());

        std::map<MoveKey, Cells> searched;
        space.ForEachMove(space.Encode(board.Tiles()), BoardSearchSpace::NO_MOVE,
                          [&](BoardSearchSpace::MoveCode code, const Cells& next) {
                              const BoardMove move = space.ToBoardMove(code);
                              const MoveKey key{
                                  move.axis, move.line,
                                  BoardModel::WrapAnchor(0, move.distance, board.AxisSize(move.axis))};
                              // A key may turn up once. A second time would mean that the search
                              // tries one band twice, or one distance in two forms.
                              EXPECT_TRUE(searched.emplace(key, next).second) << FormatBoardMove(move);
                              // The move the solver reports is one the board allows, with the same result.
                              BoardModel replayed = board;
                              // Replays the reported move on the full board, which checks
                              // ToBoardMove as well as the packed result.
                              EXPECT_TRUE(replayed.ApplyMove(move)) << FormatBoardMove(move);
                              EXPECT_EQ(space.Encode(replayed.Tiles()), next) << FormatBoardMove(move);
                              return true;
                          });
        // Comparing whole maps catches errors in both directions: a move the search leaves out and
        // a move the board does not know.
        EXPECT_EQ(searched, ModelMoves(board, space));
    }
}

}  // namespace
