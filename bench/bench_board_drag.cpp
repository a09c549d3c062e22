// What a drag costs on the largest board, 6 x 6 with 36 tiles and their 288 wrapped copies:
// one frame of a row drag (the band's 6 tiles and 48 copies follow the pointer), and one release
// that moves the band (records, copies rebuilt, every view snapped, events).
#include <benchmark/benchmark.h>

#include "support/SixBySixBoard.h"

namespace {

using benchsupport::SixBySixBoard;

// The container sits at the screen's origin, so screen points are board points; cells show 50 units.
void BM_DragFrame6x6(benchmark::State& state) {
    SixBySixBoard board;
    board.drag->HandleDragStart({25, 25});
    board.drag->HandleDragging({60, 25});
    float x = 60;
    for (auto _ : state) {
        x = x > 200 ? 60 : x + 7;
        board.drag->HandleDragging({x, 25});
        benchmark::DoNotOptimize(board.drag->rowOffset);
    }
    state.counters["group"] = static_cast<double>(board.drag->currentSlidingGroup.size());
}
BENCHMARK(BM_DragFrame6x6);

// Each iteration drags row 0 one shown cell to the right and lets go, then runs the frame that
// removes the copies the release replaced.
void BM_Release6x6(benchmark::State& state) {
    SixBySixBoard board;
    for (auto _ : state) benchsupport::ReleaseOneCellRight(board);
    state.counters["copies"] = static_cast<double>(board.drag->cycleTileDict.size() * 8);
}
BENCHMARK(BM_Release6x6)->Unit(benchmark::kMillisecond);

}  // namespace
