// The heaviest frame of play against its floor, both on the headless offscreen renderer:
//   BM_FloorScreenCopy    one full-screen 1080x1920 blended copy of a texture opaque but for one pixel;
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
    const Texture screen = benchsupport::ScreenTexture();
    IRenderer& renderer = *Renderers::Current();
    const Rect whole{0, 0, 1080, 1920};
    renderer.DrawTexture(screen, whole, whole, Color::White());  // the upload
    renderer.EndFrame();
    // The renderer hands what a frame drew to SDL at its end: without a clear, the end of a
    // frame is the copy.
    for (auto _ : state) {
        renderer.DrawTexture(screen, whole, whole, Color::White());
        renderer.EndFrame();
    }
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
