// The board rules as the drag manager asks them on a full 6x6 board.

#include "board/BoardModel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// 36 single-cell tiles.
BoardModel FullBoard() {
    std::vector<TileData> tiles;
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            TileData tile(x, y, TileType::Size_1x1, true, "1-11-" + std::to_string(1 + (x + y) % 5));
            tile.ID = 1000 + y * 6 + x;
            tiles.push_back(tile);
        }
    }
    return BoardModel(6, 6, std::move(tiles));
}

// Tiles of every size, with rows 1-3 tied by tall tiles and wide tiles limiting the distances.
BoardModel MixedBoard() {
    std::vector<TileData> tiles;
    // Tiles are numbered from 1000 in the order they are added, because the ID is taken from the
    // list's size before the push. Moving an add line therefore changes the IDs of the tiles after
    // it.
    auto add = [&](std::int32_t x, std::int32_t y, TileType type) {
        TileData tile(x, y, type, true, "1-11-1");
        tile.ID = 1000 + static_cast<std::int32_t>(tiles.size());
        tiles.push_back(tile);
    };
    add(0, 0, TileType::Size_2x1);
    add(2, 0, TileType::Size_1x1);
    add(3, 0, TileType::Size_2x1);
    add(5, 0, TileType::Size_1x1);
    add(0, 1, TileType::Size_1x2);
    add(1, 1, TileType::Size_2x2);
    add(3, 1, TileType::Size_1x1);
    add(4, 1, TileType::Size_2x1);
    add(3, 2, TileType::Size_1x2);
    add(4, 2, TileType::Size_1x1);
    add(5, 2, TileType::Size_1x1);
    // Row 3 is left with two empty cells: this tile, the wide one at (1, 3) and the lower half of
    // the tall one at (3, 2) fill x 0 to 3, and nothing is added at x 4 or 5.
    add(0, 3, TileType::Size_1x1);
    add(1, 3, TileType::Size_2x1);
    for (std::int32_t x = 0; x < 6; ++x) add(x, 4, TileType::Size_1x1);
    add(0, 5, TileType::Size_2x1);
    add(2, 5, TileType::Size_2x1);
    add(4, 5, TileType::Size_2x1);
    return BoardModel(6, 6, std::move(tiles));
}

// Asks about all six lines of one axis per iteration, so that tied and free lines are averaged.
// The argument picks the axis, 0 for rows and 1 for columns, and items are counted per line asked.
void BM_AllowedDistances(benchmark::State& state) {
    const BoardModel board = MixedBoard();
    const BoardAxis axis = state.range(0) == 0 ? BoardAxis::Row : BoardAxis::Column;
    for (auto _ : state) {
        for (std::int32_t line = 0; line < 6; ++line)
            benchmark::DoNotOptimize(board.AllowedDistances(axis, line));
    }
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_AllowedDistances)->Arg(0)->Arg(1)->ArgName("column");

void BM_NearestAllowedDistance(benchmark::State& state) {
    const BoardModel board = MixedBoard();
    // Row 2 is tied to rows 1 and 3, and 1.4 falls between two whole distances, so the answer has
    // to be searched for.
    for (auto _ : state) benchmark::DoNotOptimize(board.NearestAllowedDistance(BoardAxis::Row, 2, 1.4));
}
BENCHMARK(BM_NearestAllowedDistance);

void BM_GetConnectedRows(benchmark::State& state) {
    const BoardModel board = MixedBoard();
    // Row 2 is the middle of the tied band: the tall tiles starting in row 1 lead up from it, and
    // the one at (3, 2) leads down to row 3.
    for (auto _ : state) benchmark::DoNotOptimize(board.GetConnectedRows(2));
}
BENCHMARK(BM_GetConnectedRows);

void BM_ApplyMove(benchmark::State& state) {
    // Unlike the other boards here this one is not const: a move changes it, and each iteration
    // goes on from the layout the last one left.
    BoardModel board = FullBoard();
    const BoardAxis axis = state.range(0) == 0 ? BoardAxis::Row : BoardAxis::Column;
    for (auto _ : state) benchmark::DoNotOptimize(board.ApplyMove(axis, 3, 1));
}
BENCHMARK(BM_ApplyMove)->Arg(0)->Arg(1)->ArgName("column");

void BM_MatchesTarget(benchmark::State& state) {
    const BoardModel board = FullBoard();
    // The target is a copy of the board's own tiles, so the comparison meets no difference that
    // could end it early.
    const std::vector<TileData> target = board.Tiles();
    for (auto _ : state) benchmark::DoNotOptimize(board.Matches(target));
}
BENCHMARK(BM_MatchesTarget);

}  // namespace
