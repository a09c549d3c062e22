#pragma once

// The heaviest frame of play, shared by bench_frame (time) and frame_probe
// (instructions): level 7-12 in the headless board scene with a 4-column band held mid-drag.
#include <stdexcept>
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
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIRect.h"

namespace benchsupport {

inline void Pointer(engine::App& app, engine::InputEvent::Kind kind, engine::Vector2 screenTopLeft,
                    bool down = false) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = screenTopLeft;
    e.down = down;
    engine::Runtime::Get().input().Queue(e);
    app.Step();
}

// Presses on the first tile of each column and drags it upwards until the band it takes is four
// columns wide; the press is held there, at `held` (screen pixels from the top-left). False when
// the level has no such band.
inline bool HoldFourColumnBand(engine::App& app, TileMap& map, engine::Vector2& held) {
    const float screenHeight = app.platform().ScreenSize().y;
    TileDragManager* drag = map.dragManager.get();
    if (!drag) return false;
    std::vector<Tile*> real;
    for (Tile* tile : map.gameObject()->GetComponentsInChildren<Tile>())
        if (!tile->IsCycleTile() && tile->Data()) real.push_back(tile);
    for (Tile* tile : real) {
        const engine::Rect r = tile->rectTransform().WorldRect();
        const engine::Vector2 at{r.x + r.width / 2, screenHeight - (r.y + r.height / 2)};
        Pointer(app, engine::InputEvent::Kind::PointerMove, at);
        Pointer(app, engine::InputEvent::Kind::PointerButton, at, true);
        for (int step = 1; step <= 6; ++step) {
            held = {at.x, at.y - 0.4f * r.height * static_cast<float>(step)};
            Pointer(app, engine::InputEvent::Kind::PointerMove, held);
        }
        if (drag->currentDraggingColumns.size() == 4) return true;
        Pointer(app, engine::InputEvent::Kind::PointerButton, at, false);
    }
    return false;
}

// The board scene at level 7-12 with the band held, headless at 1080x1920 or in the game's
// window; `error` says why when it cannot be made.
struct HeldBand {
    explicit HeldBand(std::string& error, bool headless = true) : app(Options(headless)) {
        if (!app.Init(error)) return;
        engine::SceneManager::LoadScene("board");
        for (int i = 0; i < 3; ++i) app.Step();
        TileMap* map = engine::FindObjectOfType<TileMap>();
        if (!map || !HoldFourColumnBand(app, *map, held)) {
            error = "level 7-12 shows no board with a 4-column band";
            return;
        }
        for (int i = 0; i < 5; ++i) app.Step();
    }

    static engine::AppOptions Options(bool headless) {
        RegisterGameComponents();
        RegisterGameScenes();
        ConfigureBoardScene({"7-12", "", ""});
        engine::AppOptions options;
        options.headless = headless;
        return options;
    }

    engine::App app;
    engine::Vector2 held;
};

}  // namespace benchsupport
