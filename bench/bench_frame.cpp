// The heaviest frame of play against its floor, both on the headless offscreen renderer:
//   BM_FloorScreenCopy    one full-screen 1080x1920 copy of a blended (half-transparent) texture;
//   BM_HeaviestBoardFrame one whole frame of level 7-12 with a 4-column band held mid-drag, so
//                         that wrapped copies come into view.
// bench/goals.sh divides the second by the first.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BoardScene.h"
#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "board/Tile.h"
#include "board/TileData.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIRect.h"

using namespace engine;

namespace {

bool StartHeadless(App& app, benchmark::State& state) {
    std::string error;
    if (app.Init(error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_FloorScreenCopy(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    App app(options);
    if (!StartHeadless(app, state)) return;
    std::vector<uint8_t> pixels(1080u * 1920u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i / 4 % 251);
        pixels[i + 1] = static_cast<uint8_t>(i / 4 / 1080 % 241);
        pixels[i + 2] = 160;
        pixels[i + 3] = 255;
    }
    const Texture screen(1080, 1920, std::move(pixels), "screen");
    IRenderer& renderer = *Renderers::Current();
    const Rect whole{0, 0, 1080, 1920};
    renderer.DrawTexture(screen, whole, whole, Color::White());  // the upload
    for (auto _ : state) renderer.DrawTexture(screen, whole, whole, Color::White());
}
BENCHMARK(BM_FloorScreenCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void Pointer(App& app, InputEvent::Kind kind, Vector2 screenTopLeft, bool down = false) {
    InputEvent e;
    e.kind = kind;
    e.position = screenTopLeft;
    e.down = down;
    Runtime::Get().input().Queue(e);
    app.Step();
}

// Presses on the first tile of each column and drags it upwards until the band it takes is four
// columns wide; the press is held there. False when the level has no such band.
bool HoldFourColumnBand(App& app, TileMap& map) {
    TileDragManager* drag = map.dragManager.get();
    if (!drag) return false;
    std::vector<Tile*> real;
    for (Tile* tile : map.gameObject()->GetComponentsInChildren<Tile>())
        if (!tile->IsCycleTile() && tile->Data()) real.push_back(tile);
    for (Tile* tile : real) {
        const Rect r = tile->rectTransform().WorldRect();
        const Vector2 at{r.x + r.width / 2, 1920 - (r.y + r.height / 2)};
        Pointer(app, InputEvent::Kind::PointerMove, at);
        Pointer(app, InputEvent::Kind::PointerButton, at, true);
        for (int step = 1; step <= 6; ++step)
            Pointer(app, InputEvent::Kind::PointerMove,
                    {at.x, at.y - 0.4f * r.height * static_cast<float>(step)});
        if (drag->currentDraggingColumns.size() == 4) return true;
        Pointer(app, InputEvent::Kind::PointerButton, at, false);
    }
    return false;
}

void BM_HeaviestBoardFrame(benchmark::State& state) {
    RegisterGameComponents();
    RegisterGameScenes();
    ConfigureBoardScene({"7-12", "", ""});
    AppOptions options;
    options.headless = true;
    App app(options);
    if (!StartHeadless(app, state)) return;
    SceneManager::LoadScene("board");
    for (int i = 0; i < 3; ++i) app.Step();
    TileMap* map = FindObjectOfType<TileMap>();
    if (!map || !HoldFourColumnBand(app, *map)) {
        state.SkipWithError("level 7-12 shows no board with a 4-column band");
        return;
    }
    for (int i = 0; i < 5; ++i) app.Step();
    for (auto _ : state) app.Step();
}
BENCHMARK(BM_HeaviestBoardFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
