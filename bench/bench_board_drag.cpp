// What a drag costs on the largest board, 6 x 6 with 36 tiles and their 288 wrapped copies:
// one frame of a row drag (the band's 6 tiles and 48 copies follow the pointer), and one release
// that moves the band (records, copies rebuilt three times over, every view snapped, events).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/BoardComponents.h"
#include "board/LevelData.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace {

std::shared_ptr<const engine::Template> TileTemplate(const std::string& name) {
    return engine::Template::Parse(name, R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [100, 100]},
        "components": [{"type": "Image"}, {"type": "Tile", "fields": {"itemObject": "Item"}}],
        "children": [{"name": "Item", "rect": {"sizeDelta": [80, 80]}, "components": [{"type": "Image"}]}]})",
                                   "bench");
}

struct Board {
    Board() : runtime(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        RegisterBoardComponents();
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* object = engine::SceneObject::Create("Board", canvas);
        object->rect().anchorMin = object->rect().anchorMax = object->rect().pivot = {0, 0};
        engine::SceneObject* container = engine::SceneObject::Create("TileMapContainer", object);
        container->rect().anchorMin = container->rect().anchorMax = container->rect().pivot = {0, 0};
        map = object->AddComponent<TileMap>();
        map->Tile1x1Prefab = TileTemplate("Tile1x1");
        map->TileMapContainer = container;
        LevelData level;
        level.Width = level.Height = 6;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) level.Tiles.emplace_back(x, y, TileType::Size_1x1, true, "1-11-1");
        map->CreateMap(level);
        drag = map->dragManager.get();
    }

    engine::Runtime runtime;
    TileMap* map = nullptr;
    TileDragManager* drag = nullptr;
};

// The container sits at the screen's origin, so screen points are board points; cells show 50 units.
void BM_DragFrame6x6(benchmark::State& state) {
    Board board;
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
    Board board;
    for (auto _ : state) {
        board.drag->HandleDragStart({25, 25});
        board.drag->HandleDragging({75, 25});
        board.drag->HandleDragEnd();
        board.runtime.Frame();
    }
    state.counters["copies"] = static_cast<double>(board.drag->cycleTileDict.size() * 8);
}
BENCHMARK(BM_Release6x6)->Unit(benchmark::kMillisecond);

}  // namespace
