/*
 * Builds a live board before each test and lets the test play it through queued pointer events
 * instead of direct calls to the drag code. SetUp installs a picture lookup, makes the board,
 * borrows its map and drag manager, and subscribes to two events whose names collect in `events`.
 * Press, MoveTo and Release go through Queue, which converts the point and steps one frame, so the
 * frame's effects can be checked as soon as the call returns. View, CellOf and Copies read tiles
 * back by ID, and ExpectRestingBoard checks the whole board after a move has settled.
 */
#pragma once

// A board on an overlay canvas, built from small tile templates made here (100 x 100 board units
// a cell), with pointer input injected as the window would deliver it and the board's events
// written down.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardComponents.h"
#include "board/LevelData.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileItemPictures.h"
#include "board/TileMap.h"
#include "core/EventCenter.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "support/BoardOnCanvas.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "test_records.h"

namespace boardtest {

using boardrecords::Level;

inline constexpr float kCell = 100;
// The container's bottom-left corner on the screen (pixels, origin bottom-left).
inline constexpr engine::Vector2 kBoardOrigin{100, 300};
// Used to flip y in WindowPoint. If it differed from the height of the test screen, every injected
// pointer would land off by the difference.
inline constexpr float kScreenHeight = 1920;

inline std::shared_ptr<const engine::Template> TileTemplate(const std::string& name, int cellsWide,
                                                            int cellsHigh, bool withItem = true) {
    return testsupport::BoardTileTemplate(name, cellsWide, cellsHigh, kCell, withItem);
}

// The constructor takes no ID, so it is set afterwards. The flag before the picture name follows
// from that name: Record(7, 1, 2) gives tile 7 at cell (1, 2) with the flag false.
inline TileData Record(std::int32_t id, std::int32_t x, std::int32_t y, TileType type = TileType::Size_1x1,
                       std::string picture = "") {
    TileData tile(x, y, type, !picture.empty(), picture);
    tile.ID = id;
    return tile;
}

// A picture for every ID but "none", named after the ID.
inline std::shared_ptr<const engine::Sprite> FakePicture(const std::string& imageID) {
    if (imageID == "none") return nullptr;
    // All fakes share the white texture, so only the sprite's name tells one picture from another.
    return engine::Sprite::Create(engine::Texture::White(), {}, {}, imageID);
}

class BoardFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the board is made, so that a lookup during its construction already gets a
        // fake. The setting is not tied to this fixture's lifetime, hence the reset in TearDown.
        TileItemPictures::SetLookup(FakePicture);
        const testsupport::BoardOnCanvas board = testsupport::MakeBoardOnCanvas(kCell, kBoardOrigin);
        boardObject = board.boardObject;
        container = board.container;
        map = board.map;
        drag = map->dragManager.get();
        // Both listeners capture `this`, so TearDown must remove them by the saved keys; one left
        // behind could push into a destroyed vector.
        mapMoveKey = EventCenter::Instance()->AddEventListener(E_EventType::E_MapMove,
                                                               [this] { events.push_back("E_MapMove"); });
        dragEndKey = EventCenter::Instance()->AddEventListener(E_EventType::E_DragEnd,
                                                               [this] { events.push_back("E_DragEnd"); });
    }

    void TearDown() override {
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_MapMove, mapMoveKey);
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_DragEnd, dragEndKey);
        TileItemPictures::SetLookup(nullptr);
    }

    // Screen pixels with the origin at the top-left, as the window reports a board-space point.
    static engine::Vector2 WindowPoint(engine::Vector2 boardPoint) {
        // With the origin at (100, 300), board point (50, 50) becomes x = 100 + 50 = 150 and y =
        // 1920 - (300 + 50) = 1570.
        return {kBoardOrigin.x + boardPoint.x, kScreenHeight - (kBoardOrigin.y + boardPoint.y)};
    }
    // One event per frame: the step comes right after queueing, so a press and a following move
    // are never handled in the same frame. `down` has a meaning for button events; moves leave it
    // false.
    void Queue(engine::InputEvent::Kind kind, engine::Vector2 boardPoint, bool down = false) {
        engine::InputEvent event;
        event.kind = kind;
        event.position = WindowPoint(boardPoint);
        event.down = down;
        rt->input().Queue(event);
        rt.Step();
    }
    void Press(engine::Vector2 p) { Queue(engine::InputEvent::Kind::PointerButton, p, true); }
    void MoveTo(engine::Vector2 p) { Queue(engine::InputEvent::Kind::PointerMove, p); }
    void Release(engine::Vector2 p) { Queue(engine::InputEvent::Kind::PointerButton, p, false); }
    // Press at `from`, move to `from + delta` in `steps` even steps, release there.
    void Drag(engine::Vector2 from, engine::Vector2 delta, int steps = 4) {
        // With delta (100, 0) and 4 steps the moves land 25, 50, 75 and 100 units from the start,
        // so the release happens where the last move ended. The whole drag takes six frames. With
        // 0 steps there is no move at all, only press and release.
        Press(from);
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
        Release(from + delta);
    }
    // The centre of a cell in board space (at SizeAdapt 1).
    static engine::Vector2 CellCentre(int x, int y) { return {(x + 0.5f) * kCell, (y + 0.5f) * kCell}; }

    // Null both for an unknown ID and for an entry whose view is gone.
    Tile* View(std::int32_t id) const {
        auto found = map->tileDict.find(id);
        return found == map->tileDict.end() ? nullptr : found->second.get();
    }
    // The ID must be on the board: View's result is used without a null check.
    TileCell CellOf(std::int32_t id) const {
        const TileData* data = View(id)->Data();
        return {data->X, data->Y};
    }
    // Empty for an ID without copies. Null entries are skipped, so a lost copy shows up as a
    // smaller count.
    std::vector<Tile*> Copies(std::int32_t id) const {
        std::vector<Tile*> copies;
        auto found = drag->cycleTileDict.find(id);
        if (found == drag->cycleTileDict.end()) return copies;
        for (const auto& copy : found->second)
            if (copy) copies.push_back(copy.get());
        return copies;
    }

    // Every real view at its cell, each with eight copies exactly one board length away, all opaque.
    void ExpectRestingBoard() const {
        // One board length in canvas units: 6 cells at SizeAdapt 1 make 600.
        const float width = kCell * map->SizeAdapt() * static_cast<float>(map->Width());
        const float height = kCell * map->SizeAdapt() * static_cast<float>(map->Height());
        for (const auto& [id, ref] : map->tileDict) {
            SCOPED_TRACE("tile " + std::to_string(id));
            Tile* tile = ref.get();
            // A failed ASSERT leaves this function only: the remaining tiles go unchecked, but the
            // calling test runs on.
            ASSERT_NE(tile, nullptr);
            const engine::Vector2 home = tile->rectTransform().anchoredPosition;
            EXPECT_EQ(home, map->GridToPixel({tile->Data()->X, tile->Data()->Y}));
            EXPECT_EQ(tile->uiImage->color.a, 1.0f);
            const std::vector<Tile*> copies = Copies(id);
            ASSERT_EQ(copies.size(), 8u);
            std::vector<engine::Vector2> offsets;
            for (Tile* copy : copies) {
                EXPECT_TRUE(copy->IsCycleTile());
                EXPECT_EQ(copy->uiImage->color.a, 1.0f);
                offsets.push_back(copy->rectTransform().anchoredPosition - home);
            }
            // The comparison is ordered: bottom row from left to right, then the two sides, then
            // the top row. Creating the copies in another order fails here even if their places
            // are right.
            const std::vector<engine::Vector2> ring = {{-width, -height}, {0, -height},   {width, -height},
                                                       {-width, 0},       {width, 0},     {-width, height},
                                                       {0, height},       {width, height}};
            EXPECT_EQ(offsets, ring);
        }
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // raw pointers below are borrowed; the fixture deletes none of them.
    testing_support::TestRuntime rt;
    engine::SceneObject* boardObject = nullptr;
    engine::SceneObject* container = nullptr;
    TileMap* map = nullptr;
    TileDragManager* drag = nullptr;
    std::vector<std::string> events;
    ListenerKey mapMoveKey;
    ListenerKey dragEndKey;
};

}  // namespace boardtest
