/*
 * Drives the board with pointer and touch input and checks where the tiles land, which events are
 * reported and what the drag leaves behind. A test builds a level with CreateMap, presses, moves
 * and releases, then compares the cells and the recorded events. The rules held here are that a
 * drag picks a row or column once it is long enough, carries the whole connected band with eight
 * copies of each tile, and snaps on release to a distance the band allows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_tile_map_fixture.h"

namespace boardtest {
namespace {

using engine::Vector2;

// The order counts: a drag that changes the board reports the move first and the end second, while
// one that leaves it as it was reports only the end.
const std::vector<std::string> kMoved = {"E_MapMove", "E_DragEnd"};
const std::vector<std::string> kNotMoved = {"E_DragEnd"};

class DragTest : public BoardFixture {};

TEST_F(DragTest, OnlyAPressOnARealTileStartsADrag) {
    // Row 0: tile 1 at X 0 and tile 3 at X 2; a tall tile 2 over (1, 1) and (1, 2).
    ASSERT_TRUE(
        map->CreateMap(Level(3, 3, {Record(1, 0, 0), Record(2, 1, 1, TileType::Size_1x2), Record(3, 2, 0)})));
    struct Case {
        const char* name;
        Vector2 point;
        std::int32_t selected;  // 0: no drag
    };
    // With cells of 100 units, tile 3 at X 2 has a copy at X -1, centred on (-50, 50), and tile 1
    // has one at Y 3, centred on (50, 350). Both points show a tile but lie outside the board, so
    // neither may start a drag.
    const std::vector<Case> cases = {
        {"a tile", CellCentre(0, 0), 1},
        {"an empty cell", CellCentre(2, 2), 0},
        {"tile 3's copy left of the board", {-50, 50}, 0},
        {"tile 1's copy above the board", {50, 350}, 0},
        {"the lower cell of a tall tile", CellCentre(1, 1), 2},
        {"the upper cell of a tall tile", CellCentre(1, 2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.point);
        EXPECT_EQ(drag->isDragging, c.selected != 0);
        if (c.selected) {
            ASSERT_TRUE(drag->selectedTile);
            EXPECT_EQ(drag->selectedTile->Data()->ID, c.selected);
            // 20 units are past the 15 that decide the axis, so this makes it a row drag.
            MoveTo(c.point + Vector2{20, 0});
            if (c.selected == 2) {
                // Whichever cell was touched, the row drag starts at the tile's bottom row.
                EXPECT_EQ(drag->lastDraggedRowY, 1);
                // The tall tile covers rows 1 and 2, so the two can only move together.
                EXPECT_EQ(drag->currentDraggingRows, (std::set<std::int32_t>{1, 2}));
            }
        }
        Release(c.point);
        EXPECT_FALSE(drag->isDragging);
    }
}

TEST_F(DragTest, FifteenUnitsDecideTheAxisAndDiagonalsGoToColumns) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 1, 1)})));
    struct Case {
        Vector2 delta;
        // 0 while undecided, 1 along a row, 2 along a column.
        std::int32_t direction;
    };
    // The length of the whole movement counts, not its larger part: (10, 10) is about 14.1 long
    // and decides nothing, (11, -11) is about 15.6 and (12, 9) exactly 15, so both do. With equal
    // parts, as in (15, 15), the column wins.
    const std::vector<Case> cases = {
        {{14, 0}, 0},  {{10, 10}, 0}, {{0, -14.9f}, 0}, {{11, -11}, 2}, {{-11, 11}, 2}, {{15, 0}, 1},
        {{-15, 0}, 1}, {{0, 15}, 2},  {{12, 9}, 1},     {{9, -12}, 2},  {{15, 15}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta.x) + "," + std::to_string(c.delta.y));
        events.clear();
        Press(CellCentre(1, 1));
        MoveTo(CellCentre(1, 1) + c.delta);
        EXPECT_EQ(drag->dragDirection, c.direction);
        // Only the chosen axis gets its starting line; the other one stays at -1, as both do while
        // the drag is undecided.
        EXPECT_EQ(drag->lastDraggedRowY, c.direction == 1 ? 1 : -1);
        EXPECT_EQ(drag->lastDraggedColX, c.direction == 2 ? 1 : -1);
        Release(CellCentre(1, 1) + c.delta);
        EXPECT_EQ(CellOf(1), (TileCell{1, 1})) << "short drags never move";
        EXPECT_EQ(events, kNotMoved);
    }
}

TEST_F(DragTest, ReleaseSnapsToTheNearestAllowedDistance) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<TileData> tiles;
        TileCell press;
        Vector2 delta;
        // Compared in this order: 0 first, then by growing size, with the positive one first where
        // both signs are allowed.
        std::vector<std::int32_t> distances;  // of the pressed tile's band along the drag
        std::map<std::int32_t, TileCell> after;
        std::vector<std::string> events;
        // The tile that refused the player's distance when the band sprang back; -1 for none.
        std::int32_t refusedBy;
    };
    // A wide tile may not lie across the board's edge. From X 0 on a board 3 wide it can go +1, to
    // X 1 and 2, or -2, which wraps to the same place; -1 and +2 would put it over X 2 and X 0.
    // wideLast is the mirror image and allows -1 and +2.
    const std::vector<TileData> wideFirst = {Record(1, 0, 0, TileType::Size_2x1), Record(2, 2, 0)};
    const std::vector<TileData> wideLast = {Record(1, 0, 0), Record(2, 1, 0, TileType::Size_2x1)};
    // Row 1 is full of single tiles, so every distance is allowed; tile 4 in row 0 must stay where
    // it is.
    const std::vector<TileData> row = {Record(1, 0, 1), Record(2, 1, 1), Record(3, 2, 1), Record(4, 0, 0)};
    // The nearest allowed distance wins. At -0.8 cells, 0 is 0.8 away and -2 is 1.2, so the band
    // springs back; at -1.4, 0 is 1.4 away and -2 only 0.6, so it goes on to -2. On the 4-wide
    // board 1.3 cells become 2, since 1 would push the second wide tile over the edge.
    const std::vector<Case> cases = {
        {"-0.8 cells with a wide tile first",
         3,
         1,
         wideFirst,
         {2, 0},
         {-80, 0},
         {0, 1, -2},
         {{1, {0, 0}}, {2, {2, 0}}},
         kNotMoved,
         1},
        {"-1.4 cells with a wide tile first",
         3,
         1,
         wideFirst,
         {2, 0},
         {-140, 0},
         {0, 1, -2},
         {{1, {1, 0}}, {2, {0, 0}}},
         kMoved,
         -1},
        {"+1.0 cells with a wide tile last: 0 wins the tie with +2",
         3,
         1,
         wideLast,
         {0, 0},
         {100, 0},
         {0, -1, 2},
         {{1, {0, 0}}, {2, {1, 0}}},
         kNotMoved,
         2},
        {"+1.2 cells with a wide tile last",
         3,
         1,
         wideLast,
         {0, 0},
         {120, 0},
         {0, -1, 2},
         {{1, {2, 0}}, {2, {0, 0}}},
         kMoved,
         -1},
        {"-1 cell: the tile at X 0 wraps to X 2",
         3,
         2,
         row,
         {1, 1},
         {-100, 0},
         {0, 1, -1, 2, -2},
         {{1, {2, 1}}, {2, {0, 1}}, {3, {1, 1}}, {4, {0, 0}}},
         kMoved,
         -1},
        {"a board one column wide never moves its rows",
         1,
         3,
         {Record(1, 0, 1)},
         {0, 1},
         {60, 0},
         {0},
         {{1, {0, 1}}},
         kNotMoved,
         -1},
        {"two wide tiles on a 4-wide board move by 2 only",
         4,
         1,
         {Record(1, 0, 0, TileType::Size_2x1), Record(2, 2, 0, TileType::Size_2x1)},
         {0, 0},
         {130, 0},
         {0, 2, -2},
         {{1, {2, 0}}, {2, {0, 0}}},
         kMoved,
         -1},
        {"a column band moves up and wraps",
         3,
         3,
         {Record(1, 1, 2), Record(2, 1, 0, TileType::Size_1x2)},
         {1, 0},
         {0, 100},
         {0, 1, -2},
         {{1, {1, 0}}, {2, {1, 1}}},
         kMoved,
         -1},
    };
    std::vector<std::int32_t> refusals;
    drag->onMoveRefused = [&refusals](std::int32_t id) { refusals.push_back(id); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        refusals.clear();
        ASSERT_TRUE(map->CreateMap(Level(c.width, c.height, c.tiles)));
        const bool isRow = c.delta.x != 0;
        // Positive distances mean right for a row and up for a column; each case moves along one
        // axis only.
        const MoveDirection direction = isRow ? MoveDirection::Right : MoveDirection::Up;
        EXPECT_EQ(drag->GetValidMovementDistances(direction, isRow ? c.press.y : c.press.x), c.distances);
        Drag(CellCentre(c.press.x, c.press.y), c.delta);
        for (const auto& [id, cell] : c.after) EXPECT_EQ(CellOf(id), cell) << "tile " << id;
        EXPECT_EQ(events, c.events);
        // A refusal is reported only when the band springs back. At -1.4 cells the distance -1 is
        // blocked as well, but the band moves by -2 and no tile is named.
        if (c.refusedBy < 0) {
            EXPECT_TRUE(refusals.empty());
        } else {
            EXPECT_EQ(refusals, std::vector<std::int32_t>{c.refusedBy});
            // The blocking tile flashes red and is back in its colour once the flash is over.
            const engine::Color flashing = map->tileDict.at(c.refusedBy)->uiImage->color;
            EXPECT_LT(flashing.g, 0.5f);
            rt.Step(60);
            EXPECT_EQ(map->tileDict.at(c.refusedBy)->uiImage->color.g, 1.0f);
        }
        ExpectRestingBoard();
    }
}

TEST_F(DragTest, ADragCarriesTheBandAcrossTheSeamWithItsCopies) {
    ASSERT_TRUE(
        map->CreateMap(Level(3, 3, {Record(1, 0, 1), Record(2, 1, 1), Record(3, 2, 1), Record(4, 1, 0)})));
    std::map<std::int32_t, TileCell> cellsAtMapMove;
    // The cells are read inside the listener, because a check after the release could not tell
    // whether the tiles were updated before or after the event.
    auto key = EventCenter::Instance()->AddEventListener(E_EventType::E_MapMove, [&] {
        for (std::int32_t id : {1, 2, 3}) cellsAtMapMove[id] = CellOf(id);
    });

    Press(CellCentre(2, 1));
    // The first move is over 15 units long and fixes the row. Distances count from the press, so
    // after the second one the band stands 60 units to the right, not 90.
    MoveTo(CellCentre(2, 1) + Vector2{30, 2});
    MoveTo(CellCentre(2, 1) + Vector2{60, 4});
    ASSERT_EQ(drag->dragDirection, 1);
    // The group follows the pointer along the row only; tile 3's copy left of the board comes in.
    EXPECT_EQ(View(3)->rectTransform().anchoredPosition, (Vector2{260, 100}));
    Tile* incoming = nullptr;
    for (Tile* copy : Copies(3))
        if (copy->Data()->X == -1 && copy->Data()->Y == 1) incoming = copy;
    ASSERT_NE(incoming, nullptr);
    // Column -1 starts at -100 and the band has moved by 60, which gives -40. The 4 units the
    // pointer rose are ignored, so y stays 100.
    EXPECT_EQ(incoming->rectTransform().anchoredPosition, (Vector2{-40, 100}));
    EXPECT_EQ(View(4)->rectTransform().anchoredPosition, (Vector2{100, 0})) << "row 0 stays";
    // The three tiles of row 1 and eight copies of each, 27 in all; tile 4 in row 0 is not part of
    // the band.
    EXPECT_EQ(drag->currentSlidingGroup.size(), 3u + 3u * 8u);
    EXPECT_TRUE(events.empty()) << "nothing is reported before the release";

    MoveTo(CellCentre(2, 1) + Vector2{95, 4});
    Release(CellCentre(2, 1) + Vector2{95, 4});
    // 95 units are nearest to one cell, so each tile of the row goes one to the right and tile 3
    // wraps from X 2 to X 0.
    EXPECT_EQ(CellOf(1), (TileCell{1, 1}));
    EXPECT_EQ(CellOf(2), (TileCell{2, 1}));
    EXPECT_EQ(CellOf(3), (TileCell{0, 1}));
    EXPECT_EQ(events, kMoved);
    EXPECT_EQ(cellsAtMapMove[3], (TileCell{0, 1})) << "the board is fully updated before the events";
    EXPECT_TRUE(drag->currentSlidingGroup.empty());
    EXPECT_FALSE(drag->isDragging);
    ExpectRestingBoard();
    // The listener refers to a local map, so it has to be removed before the test returns.
    EventCenter::Instance()->RemoveEventListener(E_EventType::E_MapMove, key);
}

TEST_F(DragTest, AReleaseMovesTheExistingCopiesInsteadOfMakingThemAnew) {
    ASSERT_TRUE(map->CreateMap(Level(3, 2, {Record(1, 0, 0), Record(2, 1, 0), Record(3, 0, 1)})));
    // The sets hold the addresses of the copies, so they are equal afterwards only if the same
    // objects are still in use; comparing cells alone would not show a copy that had been
    // replaced.
    std::set<Tile*> before;
    for (std::int32_t id : {1, 2, 3})
        for (Tile* copy : Copies(id)) before.insert(copy);
    const std::size_t objects = container->childCount();
    // The counters also include the work done by CreateMap, so the test compares differences.
    const int refreshes = drag->CopyRefreshesSeen();
    const int snaps = drag->SnapsSeen();

    Drag(CellCentre(0, 0), {100, 0});
    rt.Step();
    EXPECT_EQ(events, kMoved);
    EXPECT_EQ(drag->CopyRefreshesSeen() - refreshes, 1) << "the copies are brought up to date once";
    EXPECT_EQ(drag->SnapsSeen() - snaps, 1) << "and every view snaps once";
    EXPECT_EQ(CellOf(1), (TileCell{1, 0}));
    std::set<Tile*> after;
    for (std::int32_t id : {1, 2, 3})
        for (Tile* copy : Copies(id)) after.insert(copy);
    EXPECT_EQ(after, before);
    EXPECT_EQ(container->childCount(), objects) << "nothing made, nothing destroyed";
    ExpectRestingBoard();
}

TEST_F(DragTest, TheFirstTouchDragsLikeTheMouse) {
    ASSERT_TRUE(map->CreateMap(Level(2, 3, {Record(1, 0, 0), Record(2, 0, 2), Record(3, 1, 1)})));
    Queue(engine::InputEvent::Kind::TouchBegan, CellCentre(0, 0));
    Queue(engine::InputEvent::Kind::TouchMoved, CellCentre(0, 0) + Vector2{0, -40});
    Queue(engine::InputEvent::Kind::TouchMoved, CellCentre(0, 0) + Vector2{0, -90});
    EXPECT_EQ(drag->dragDirection, 2);
    rt.Step();  // a touch that stands still changes nothing
    EXPECT_TRUE(drag->isDragging);
    Queue(engine::InputEvent::Kind::TouchEnded, CellCentre(0, 0) + Vector2{0, -90});
    // 90 units down snap to one cell: tile 1 wraps from Y 0 to Y 2 and tile 2 goes from Y 2 to Y
    // 1. Tile 3 stands in the other column and stays.
    EXPECT_EQ(CellOf(1), (TileCell{0, 2}));
    EXPECT_EQ(CellOf(2), (TileCell{0, 1}));
    EXPECT_EQ(CellOf(3), (TileCell{1, 1}));
    EXPECT_EQ(events, kMoved);
}

TEST_F(DragTest, SnapsInScaledCellsOnLargeBoards) {
    // 6 x 6: SizeAdapt 0.5, so a cell shows 50 units wide.
    ASSERT_TRUE(map->CreateMap(Level(6, 6, {Record(1, 0, 0), Record(2, 5, 5)})));
    // (25, 25) is the centre of cell (0, 0) at this scale. The 1.2 cells snap to 1, and tile 2 in
    // row 5 is not touched.
    Drag({25, 25}, {60, 0});  // 1.2 shown cells
    EXPECT_EQ(CellOf(1), (TileCell{1, 0}));
    EXPECT_EQ(events, kMoved);
    ExpectRestingBoard();
}

// Where a tile's view shows it along a row, in whole shown cells round the board.
std::int32_t ShownColumn(const TileMap& map, const Tile& view) {
    const float cell = map.GetScaledCellSize().x;
    const auto column =
        static_cast<std::int32_t>(std::lround(view.rectTransform().anchoredPosition.x / cell));
    // % keeps the sign of its left side, so the width is added before the second one: on a board 3
    // wide, column -1 gives -1, then 2, and column 4 gives 1, then 4, then 1.
    return ((column % map.Width()) + map.Width()) % map.Width();
}

TEST_F(DragTest, ALongDragLandsWhereTheBandIsShown) {
    struct Case {
        int size;
        float cells;  // pointer travel in shown cells
        bool moves;
    };
    // Travel that rounds to a whole board width brings the tiles back to their own cells, so 2.9
    // cells on a board 3 wide move nothing, while 2.4 round to 2 and do. Going further changes
    // nothing: 5 cells on a board 4 wide also end where they began, not one cell on, so the band
    // has to stop after one width.
    const std::vector<Case> cases = {
        {3, 2.9f, false}, {3, 3.0f, false}, {3, 3.1f, false}, {3, -2.9f, false}, {3, 2.4f, true},
        {4, 3.9f, false}, {4, 4.0f, false}, {4, 4.2f, false}, {4, -3.4f, true},  {4, 5.0f, false},
        {6, 5.9f, false}, {6, 6.0f, false}, {6, 6.1f, false}, {6, 7.0f, false},  {6, -5.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " wide, " + std::to_string(c.cells) + " cells");
        events.clear();
        std::vector<TileData> row;
        for (int x = 0; x + 1 < c.size; ++x) row.push_back(Record(x + 1, x, 0));  // one cell left empty
        ASSERT_TRUE(map->CreateMap(Level(c.size, c.size, row)));
        const float cell = map->GetScaledCellSize().x;
        const Vector2 from{cell * 0.5f, cell * 0.5f};
        Press(from);
        // Eight equal steps up to the full travel, so the drag passes through the positions in
        // between as a hand would.
        for (int i = 1; i <= 8; ++i) MoveTo(from + Vector2{c.cells * cell * static_cast<float>(i) / 8, 0});
        std::map<std::int32_t, std::int32_t> shown;
        // Read before the release, because the views are at rest afterwards and would no longer
        // show where the player saw the band.
        for (const TileData& tile : row) shown[tile.ID] = ShownColumn(*map, *View(tile.ID));
        Release(from + Vector2{c.cells * cell, 0});
        for (const TileData& tile : row) EXPECT_EQ(CellOf(tile.ID).x, shown[tile.ID]) << "tile " << tile.ID;
        EXPECT_EQ(events, c.moves ? kMoved : kNotMoved);
        ExpectRestingBoard();
    }
}

// Every cell of a dragged band shows a tile or a copy, however far the pointer goes.
TEST_F(DragTest, NoCellOfTheBandIsEverEmptyDuringADrag) {
    for (int size : {3, 4, 6}) {
        SCOPED_TRACE(std::to_string(size) + " wide");
        std::vector<TileData> row;
        for (int x = 0; x < size; ++x) row.push_back(Record(x + 1, x, 0));
        ASSERT_TRUE(map->CreateMap(Level(size, size, row)));
        const float cell = map->GetScaledCellSize().x;
        const Vector2 from{cell * 0.5f, cell * 0.5f};
        Press(from);
        // Goes from one and a half boards to the left to the same distance right, beyond the
        // single board of copies on each side. For a board 4 wide that is -6 to 6 cells in 49
        // moves; quarters are exact in a float, so the last one is included.
        for (float travel = -1.5f * static_cast<float>(size); travel <= 1.5f * static_cast<float>(size);
             travel += 0.25f) {
            MoveTo(from + Vector2{travel * cell, 0});
            for (int x = 0; x < size; ++x) {
                const Vector2 centre{(static_cast<float>(x) + 0.5f) * cell, cell * 0.5f};
                bool covered = false;
                for (const auto& member : drag->currentSlidingGroup) {
                    const Vector2 corner = member->rectTransform().anchoredPosition;
                    const Vector2 extent = member->rectTransform().sizeDelta;
                    // The left and lower edges belong to a tile and the right and upper ones do
                    // not, so at half a cell of travel, where a centre lies on the seam of two
                    // tiles, one of them still counts as covering it.
                    covered = covered || (corner.x <= centre.x && centre.x < corner.x + extent.x &&
                                          corner.y <= centre.y && centre.y < corner.y + extent.y);
                }
                EXPECT_TRUE(covered) << "cell " << x << " empty at " << travel << " cells of travel";
            }
        }
        Release(from);
    }
}

TEST_F(DragTest, TheEditorsBoardMovesTilesWithoutEvents) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0)})));
    drag->SetEditorMode(true);
    Drag(CellCentre(0, 0), {100, 0});
    EXPECT_EQ(CellOf(1), (TileCell{1, 0}));
    // 5 units are too short to pick an axis. On the game's board such a drag still reports
    // E_DragEnd; in editor mode neither this one nor the real move before it reports anything.
    Drag(CellCentre(1, 0), {5, 0});
    EXPECT_TRUE(events.empty());
    ExpectRestingBoard();
}

TEST_F(DragTest, NoInputIsReadWhileDragIsDisabled) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0)})));
    map->SetDragEnabled(false);
    Drag(CellCentre(0, 0), {100, 0});
    EXPECT_EQ(CellOf(1), (TileCell{0, 0}));
    EXPECT_TRUE(events.empty());
    map->SetDragEnabled(true);
    // The same drag as before now moves the tile, which shows that only the switch had held it
    // back.
    Drag(CellCentre(0, 0), {100, 0});
    EXPECT_EQ(CellOf(1), (TileCell{1, 0}));
}

TEST_F(DragTest, TheSlidingGroupIsTheWholeBandThenItsCopies) {
    // Rows 1 and 2 tied by a tall tile, rows 2 and 3 by a big tile; row 0 holds only flat tiles.
    ASSERT_TRUE(
        map->CreateMap(Level(4, 4,
                             {Record(1, 0, 1, TileType::Size_1x2), Record(2, 1, 2, TileType::Size_2x2),
                              Record(3, 3, 1), Record(4, 0, 0, TileType::Size_2x1), Record(5, 3, 0)})));
    for (int row : {1, 2, 3}) {
        SCOPED_TRACE(row);
        // The ties pass on: tile 1 joins rows 1 and 2, tile 2 joins rows 2 and 3, so starting from
        // any of the three gives them all.
        EXPECT_EQ(drag->GetConnectedRows(row), (std::set<std::int32_t>{1, 2, 3}));
    }
    EXPECT_EQ(drag->GetConnectedRows(0), (std::set<std::int32_t>{0}));
    // Tile 4 joins columns 0 and 1 and tile 2 joins columns 1 and 2; no tile reaches from there
    // into column 3.
    EXPECT_EQ(drag->GetConnectedColumns(0), (std::set<std::int32_t>{0, 1, 2})) << "through the wide tiles";

    auto& group = drag->GetSlidingGroup(true, 2);
    std::vector<std::int32_t> ids;
    for (auto& member : group) ids.push_back(member->Data()->ID);
    // The tiles themselves come first, then eight copies of tile 1, eight of tile 2 and eight of
    // tile 3. Tiles 4 and 5 stand in row 0, outside the band.
    std::vector<std::int32_t> expected = {1, 2, 3};
    for (std::int32_t id : {1, 2, 3}) expected.insert(expected.end(), 8, id);
    EXPECT_EQ(ids, expected);
    drag->ClearSlidingGroup();
    EXPECT_TRUE(drag->originalTileColors.empty());
}

TEST_F(DragTest, ResetStateDropsTheDragTheCopiesAndTheGrid) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0), Record(2, 2, 2)})));
    map->CreateGridVisuals();
    Press(CellCentre(0, 0));
    MoveTo(CellCentre(0, 0) + Vector2{40, 0});
    // Switched off first, so that the check below proves that ResetState turns dragging on again.
    drag->dragEnabled = false;
    drag->ResetState();
    EXPECT_FALSE(drag->isDragging);
    EXPECT_EQ(drag->dragDirection, 0);
    EXPECT_EQ(drag->lastDraggedRowY, -1);
    EXPECT_TRUE(drag->cycleTileDict.empty());
    EXPECT_FALSE(drag->gridVisual);
    EXPECT_TRUE(drag->dragEnabled);
    EXPECT_EQ(View(1)->rectTransform().anchoredPosition, (Vector2{0, 0}));
    EXPECT_EQ(View(1)->uiImage->color, engine::Color::White());
    // The release of the dropped drag still arrives, and must not report even an E_DragEnd.
    Release(CellCentre(0, 0) + Vector2{40, 0});
    EXPECT_TRUE(events.empty()) << "the reset drag is gone";
    Press(CellCentre(2, 2));
    EXPECT_EQ(Copies(1).size(), 8u) << "copies come back with the next drag";
}

// A click whose press and release arrive within one frame (a quick mouse, a slow frame) is over
// at once: the next press elsewhere, even one the board does not own, never drags its band.
TEST_F(DragTest, APressAndReleaseInOneFrameLeaveNoDragOpen) {
    ASSERT_TRUE(map->CreateMap(Level(3, 1, {Record(1, 0, 0), Record(2, 1, 0), Record(3, 2, 0)})));
    events.clear();
    // Both events are queued before the one Step, so the board meets the press and the release in
    // the same frame.
    for (bool down : {true, false}) {
        engine::InputEvent event;
        event.kind = engine::InputEvent::Kind::PointerButton;
        event.position = WindowPoint(CellCentre(0, 0));
        event.down = down;
        rt->input().Queue(event);
    }
    rt.Step();
    EXPECT_FALSE(drag->isDragging) << "the release came in the same frame";
    EXPECT_EQ(events, std::vector<std::string>{"E_DragEnd"});

    events.clear();
    // The press lies 400 units above the only row and hits no tile. Had the first drag stayed
    // open, this movement of one cell would carry the row along and report a move.
    Drag(CellCentre(1, 0) + Vector2{0, 400}, {100, 0});  // pressed beside the board, then along it
    EXPECT_TRUE(events.empty()) << "nothing moved";
    EXPECT_EQ(CellOf(1), (TileCell{0, 0}));
}

}  // namespace
}  // namespace boardtest
