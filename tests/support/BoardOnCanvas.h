#pragma once

// A board on an overlay canvas, built from small tile templates made here, for the board tests
// and the soak. Header-only: the users link the board.

#include <memory>
#include <string>

#include "board/BoardComponents.h"
#include "board/TileMap.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace testsupport {

// A tile template of cellsWide x cellsHigh cells of `cell` units, with an image and, when asked,
// the item holder "Item".
inline std::shared_ptr<const engine::Template> BoardTileTemplate(const std::string& name, int cellsWide,
                                                                 int cellsHigh, float cell,
                                                                 bool withItem = true) {
    const std::string size =
        "[" + std::to_string(cellsWide * cell) + ", " + std::to_string(cellsHigh * cell) + "]";
    std::string text = R"({"name": ")" + name + R"(", "rect": {"sizeDelta": )" + size +
                       R"(}, "components": [{"type": "Image"}, {"type": "Tile")";
    if (withItem) {
        text +=
            R"(, "fields": {"itemObject": "Item"}}], "children": [{"name": "Item", "rect": {"sizeDelta": [80, 80]},
                   "components": [{"type": "Image"}]}]})";
    } else {
        text += "}]}";
    }
    return engine::Template::Parse(name, text, "test:" + name);
}

struct BoardOnCanvas {
    engine::SceneObject* boardObject = nullptr;
    engine::SceneObject* container = nullptr;
    TileMap* map = nullptr;
};

// The board object and its tile container are anchored and pivoted at their bottom-left corners;
// the board's corner sits at `origin` on the canvas.
inline BoardOnCanvas MakeBoardOnCanvas(float cell, engine::Vector2 origin = {}) {
    RegisterBoardComponents();
    BoardOnCanvas board;
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    board.boardObject = engine::SceneObject::Create("Board", canvas);
    engine::UIRect& rect = board.boardObject->rect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = origin;
    board.container = engine::SceneObject::Create("TileMapContainer", board.boardObject);
    board.container->rect().anchorMin = board.container->rect().anchorMax =
        board.container->rect().pivot = {0, 0};
    board.map = board.boardObject->AddComponent<TileMap>();
    board.map->Tile1x1Prefab = BoardTileTemplate("Tile1x1", 1, 1, cell);
    board.map->Tile1x2Prefab = BoardTileTemplate("Tile1x2", 1, 2, cell);
    board.map->Tile2x1Prefab = BoardTileTemplate("Tile2x1", 2, 1, cell);
    board.map->Tile2x2Prefab = BoardTileTemplate("Tile2x2", 2, 2, cell);
    board.map->TileMapContainer = board.container;
    return board;
}

}  // namespace testsupport
