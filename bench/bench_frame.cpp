// The heaviest frame of play against its floor:
//   BM_FloorScreenCopy    one full-screen 1080x1920 blended copy of a texture opaque but for one pixel,
//                         by a bare SDL software renderer beside the game's headless one;
//   BM_HeaviestBoardFrame one whole frame of level 7-12 with a 4-column band held mid-drag, so
//                         that wrapped copies come into view.
// bench/goals.sh divides the second by the first (and frame_probe counts both in instructions).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"
#include "floor/ScreenCopy.h"
#include "support/HeldBand.h"

using namespace engine;

namespace {

void BM_FloorScreenCopy(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    App app(options);
    std::string error;
    if (!app.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    benchfloor::ScreenCopy copy;
    if (!copy.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state) copy.Copy();
}
BENCHMARK(BM_FloorScreenCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_HeaviestBoardFrame(benchmark::State& state) {
    std::optional<benchsupport::HeldBand> board;
    std::string error;
    board.emplace(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) board->app.Step();
}
BENCHMARK(BM_HeaviestBoardFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
