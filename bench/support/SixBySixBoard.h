#pragma once

// The largest board, 6 x 6 with 36 1x1 tiles and their 288 wrapped copies, for the drag
// benchmarks and the release probe. The container sits at the screen's origin, so screen points
// are board points; cells show 50 units.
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

namespace benchsupport {

inline std::shared_ptr<const engine::Template> TileTemplate(const std::string& name) {
    return engine::Template::Parse(name, R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [100, 100]},
        "components": [{"type": "Image"}, {"type": "Tile", "fields": {"itemObject": "Item"}}],
        "children": [{"name": "Item", "rect": {"sizeDelta": [80, 80]}, "components": [{"type": "Image"}]}]})",
                                   "bench");
}

struct SixBySixBoard {
    SixBySixBoard() : runtime(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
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

// Drags row 0 one shown cell to the right and lets go, then runs the frame that removes what the
// release replaced.
inline void ReleaseOneCellRight(SixBySixBoard& board) {
    board.drag->HandleDragStart({25, 25});
    board.drag->HandleDragging({75, 25});
    board.drag->HandleDragEnd();
    board.runtime.Frame();
}

}  // namespace benchsupport
