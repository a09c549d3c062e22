// The solver on scrambled boards like the shipped levels: tiles of every size, pictures repeated within
// a chapter's few, some empty cells. Meet-in-the-middle against the plain breadth-first baseline.

#include "board/BoardModel.h"
#include "board/Solver.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One test board: its size, how many random moves scramble it, and the seed that fixes every
// random choice. With distinctPictures the board is full of single cells with a different picture
// each; without it sizes are mixed, pictures repeat and some cells stay empty.
struct Scramble {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    int depth;
    bool distinctPictures;
    unsigned seed;
};

// The order matters: a benchmark's argument is an index into this table, and the breadth-first
// baseline takes the first three entries. A costly board put among those would be given to the
// baseline too.
const Scramble kScrambles[] = {
    {"3x3 distinct, 6 scrambled", 3, 3, 6, true, 1}, {"4x4 mixed, 6 scrambled", 4, 4, 6, false, 2},
    {"6x6 mixed, 6 scrambled", 6, 6, 6, false, 4},   {"5x5 mixed, 14 scrambled", 5, 5, 14, false, 2},
    {"6x6 mixed, 12 scrambled", 6, 6, 12, false, 7}, {"6x6 mixed, 12 scrambled", 6, 6, 12, false, 4},
    {"6x6 mixed, 12 scrambled", 6, 6, 12, false, 5}, {"6x6 distinct, 6 scrambled", 6, 6, 6, true, 7},
};

struct Problem {
    BoardModel start;
    std::vector<TileData> target;
};

// Lays out the solved board first, then scrambles a copy with legal moves, so that the target can
// be reached. Choices use the raw generator with a remainder, and std::mt19937 gives the same
// numbers everywhere, so a seed names one board. Adding, dropping or reordering a draw changes
// every board with mixed tiles.
Problem Make(const Scramble& scramble) {
    std::mt19937 random(scramble.seed);
    const std::int32_t width = scramble.width;
    const std::int32_t height = scramble.height;
    std::vector<bool> used(static_cast<std::size_t>(width * height), false);
    std::vector<TileData> target;
    const TileType types[] = {TileType::Size_1x1, TileType::Size_1x1, TileType::Size_1x1,
                              TileType::Size_1x2, TileType::Size_2x1, TileType::Size_2x2};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // A covered cell is skipped before any number is drawn. On mixed boards about one in
            // seven of the remaining cells is left empty.
            if (used[y * width + x] || (!scramble.distinctPictures && random() % 7 == 0)) continue;
            TileData tile(x, y, scramble.distinctPictures ? TileType::Size_1x1 : types[random() % 6], true,
                          "");
            tile.ID = 10000 + static_cast<std::int32_t>(target.size());
            // The bounds test comes first, and the loops run only while it holds, so used is not
            // read outside the board. A 2x2 tile at x 5 on a board 6 wide gives 5 + 2 = 7 and does
            // not fit.
            bool fits = x + tile.Width() <= width && y + tile.Height() <= height;
            for (std::int32_t dy = 0; fits && dy < tile.Height(); ++dy)
                for (std::int32_t dx = 0; dx < tile.Width(); ++dx)
                    fits = fits && !used[(y + dy) * width + x + dx];
            // A single cell fits here, since this cell was found unused. The type must change
            // before the cells are marked, because the marking loops read the tile's size again.
            if (!fits) tile.Type = TileType::Size_1x1;
            for (std::int32_t dy = 0; dy < tile.Height(); ++dy)
                for (std::int32_t dx = 0; dx < tile.Width(); ++dx) used[(y + dy) * width + x + dx] = true;
            // Single cells share five pictures and larger tiles two per size, so many tiles look
            // alike and several layouts can match the target. A wide tile with picture 2 gets
            // "1-21-2".
            const int pictures = tile.Type == TileType::Size_1x1 ? 5 : 2;
            const std::string number =
                std::to_string(scramble.distinctPictures ? target.size() + 1 : 1 + random() % pictures);
            tile.ItemImageID =
                "1-" + std::to_string(tile.Width()) + std::to_string(tile.Height()) + "-" + number;
            target.push_back(tile);
        }
    }
    BoardModel start(width, height, target);
    for (int moves = 0; moves < scramble.depth;) {
        const BoardAxis axis = random() % 2 == 0 ? BoardAxis::Row : BoardAxis::Column;
        const std::int32_t line =
            static_cast<std::int32_t>(random() % (axis == BoardAxis::Row ? height : width));
        std::vector<std::int32_t> distances = start.AllowedDistances(axis, line);
        // A line with fewer than two distances cannot be moved, so another is drawn and the move
        // is not counted.
        if (distances.size() < 2) continue;
        // The first distance is never picked: with 6 entries the index runs from 1 to 5. Later
        // moves may undo earlier ones, so depth is the number of moves made and not necessarily
        // the shortest solution.
        start.ApplyMove(axis, line, distances[1 + random() % (distances.size() - 1)]);
        ++moves;
    }
    return {start, target};
}

void BM_Solve(benchmark::State& state, SolveMethod method) {
    const Scramble& scramble = kScrambles[state.range(0)];
    const Problem problem = Make(scramble);
    state.SetLabel(scramble.name);
    SolveResult result;
    for (auto _ : state) {
        result = Solve(problem.start, problem.target,
                       {.maxDepth = scramble.depth, .method = method, .maxStates = 20'000'000});
    }
    // Checked before the counters are set, since a search that gave up has no move count to
    // report.
    if (result.status == SolveStatus::SearchLimitReached) {
        state.SkipWithError("gave up at 20M layouts");
        return;
    }
    state.counters["moves"] = result.OptimalMoves();
    state.counters["layouts"] = static_cast<double>(result.statesVisited);
}

void Cases(benchmark::internal::Benchmark* benchmark, int count) {
    for (int i = 0; i < count; ++i) benchmark->Arg(i);
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Solve, bidir, SolveMethod::Bidirectional)->Apply([](auto* b) {
    Cases(b, std::size(kScrambles));
});
// The baseline stops before the boards where it would keep tens of millions of layouts.
BENCHMARK_CAPTURE(BM_Solve, bfs, SolveMethod::BreadthFirst)->Apply([](auto* b) { Cases(b, 3); });

}  // namespace
