/*
 * Checks how a board is built from level data, measured in units, restored and given a new skin.
 * The tests take the map, the drag object and the runtime from the fixture, build a small board
 * with CreateMap and compare tile records with the positions and pictures of their views. A record
 * and its view are separate things, so a test can move one and watch the other follow. The cyclic
 * copies are kept by the drag object and are rebuilt at their own moments, which is why real views
 * and copies are checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_tile_map_fixture.h"

namespace boardtest {
namespace {

using engine::LogLevel;
using engine::Vector2;

class TileMapTest : public BoardFixture {};

TEST_F(TileMapTest, SizeAdaptScalesTheCellsOfLargeBoards) {
    struct Case {
        int width, height;
        float sizeAdapt;
    };
    // The expected factors follow 3 / max(width, height), capped at 1: 5x5 gives 3/5 = 0.6, 2x6
    // gives 3/6 = 0.5, and 1x2 stays at 1 instead of growing. The 1x2 tile at the origin fits even
    // the narrowest of these boards.
    for (const Case& c : std::vector<Case>{{3, 3, 1}, {4, 2, 0.75f}, {5, 5, 0.6f}, {2, 6, 0.5f}, {1, 2, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(map->CreateMap(Level(c.width, c.height, {Record(1, 0, 0, TileType::Size_1x2)})));
        EXPECT_FLOAT_EQ(map->SizeAdapt(), c.sizeAdapt);
        EXPECT_EQ(map->GetScaledCellSize(), (Vector2{kCell * c.sizeAdapt, kCell * c.sizeAdapt}));
        // Tile views are scaled; the board's own rectangle keeps the unscaled cell.
        EXPECT_EQ(View(1)->rectTransform().sizeDelta, (Vector2{kCell, 2 * kCell} * c.sizeAdapt));
        // At 5x5 the rectangle is 500 units wide, while five scaled cells span 300.
        EXPECT_EQ(boardObject->rect().sizeDelta, (Vector2{kCell * c.width, kCell * c.height}));
    }
}

TEST_F(TileMapTest, ConvertsBetweenCellsAndBoardPositions) {
    ASSERT_TRUE(map->CreateMap(Level(4, 2, {})));  // SizeAdapt 0.75: cells of 75 units
    EXPECT_EQ(map->GridToPixel({2, 1}), (Vector2{150, 75}));
    // Cells outside the board are converted too, without clamping.
    EXPECT_EQ(map->GridToPixel({-1, 0}), (Vector2{-75, 0}));
    struct Case {
        Vector2 point;
        TileCell cell;
    };
    // The division by 75 must round down, not towards zero: -1 / 75 gives cell -1 and -76 / 75
    // gives cell -2. Truncation would put the points just left of the board into column 0. The
    // upper edge belongs to the next cell, so 74.9 is in cell 0 and 75 in cell 1.
    const std::vector<Case> cases = {
        {{-1, 10}, {-1, 0}}, {{0, 0}, {0, 0}},     {{74.9f, 74.9f}, {0, 0}},
        {{75, 75}, {1, 1}},  {{299, 149}, {3, 1}}, {{-76, -0.1f}, {-2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(map->PixelToGrid(c.point), c.cell);
    }
}

TEST_F(TileMapTest, CreateMapShowsCopiesOfTheLevelRecords) {
    LevelData level =
        Level(3, 3,
              {Record(1001, 0, 0, TileType::Size_1x1, "1-11-2"), Record(1003, 1, 0, TileType::Size_2x1),
               Record(1004, 0, 1, TileType::Size_1x2, "")});
    level.Tiles[2].HasItem = true;  // an item without a picture ID
    ASSERT_TRUE(map->CreateMap(level));

    EXPECT_EQ(map->Width(), 3);
    EXPECT_EQ(map->Height(), 3);
    EXPECT_EQ(map->tileDict.Keys(), (std::vector<std::int32_t>{1001, 1003, 1004}));
    EXPECT_EQ(View(1003)->gameObject()->name, "Tile_1003_Size_2x1");
    EXPECT_EQ(View(1003)->gameObject()->parent(), container);
    EXPECT_EQ(View(1003)->rectTransform().anchoredPosition, (Vector2{100, 0}));

    Tile* withPicture = View(1001);
    EXPECT_TRUE(withPicture->itemObject->activeSelf());
    ASSERT_NE(withPicture->itemImage->sprite, nullptr);
    EXPECT_EQ(withPicture->itemImage->sprite->name, "1-11-2");
    EXPECT_FALSE(View(1003)->itemObject->activeSelf()) << "no item";
    EXPECT_TRUE(View(1004)->itemObject->activeSelf());
    EXPECT_EQ(View(1004)->itemImage->sprite, nullptr) << "no picture ID: the template's own picture stays";

    // Column 0 holds tile 1001 at row 0 and the two-cell tile 1004 from row 1. Moved by 2 on three
    // rows, 1001 lands on row 2 and 1004 wraps to row (1 + 2) % 3 = 0, so the two still fit.
    ASSERT_TRUE(map->ApplyMove(BoardAxis::Column, 0, 2));
    EXPECT_EQ(level.Tiles[0].Y, 0) << "the level's records are never the board's";
    EXPECT_EQ(View(1001)->rectTransform().anchoredPosition, (Vector2{0, 200}));
}

// A broken level is not shown at all: a part of it would be a different puzzle.
TEST_F(TileMapTest, ABrokenLevelIsNotBuiltAndItsFaultIsLogged) {
    struct Case {
        const char* name;
        LevelData level;
        const char* fault;
    };
    TileData unknownType = Record(2, 1, 1);
    unknownType.Type = static_cast<TileType>(7);
    // Each level has one fault, so the expected message is unambiguous. In the overlap case the
    // 2x2 tile covers columns and rows 0 to 1 and meets tile 2 in (1, 1) alone. The wide tile at
    // column 2 would need column 3, and a level may not start with a tile wrapped round the edge.
    const std::vector<Case> cases = {
        {"unknown type", Level(3, 3, {Record(1, 0, 0), unknownType}), "tile 2 has the unknown type 7"},
        {"repeated ID", Level(3, 3, {Record(1, 0, 0), Record(1, 1, 1)}), "the tile ID 1 is used twice"},
        {"overlap", Level(3, 3, {Record(1, 0, 0, TileType::Size_2x2), Record(2, 1, 1)}),
         "tiles 1 and 2 share the cell (1, 1)"},
        {"wide tile across the edge at rest", Level(3, 3, {Record(1, 2, 0, TileType::Size_2x1)}),
         "tile 1 at (2, 0) does not lie wholly on the 3x3 board"},
        {"width at the end of the int range", Level(2147483647, 1, {Record(1, 0, 0)}),
         "the board is 2147483647x1 cells; boards of 1x1 to 8x8 cells can be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid board comes first, so that the refused level has something to clear: the old
        // puzzle must not stay on show. The log capture starts after it and sees the refusal
        // alone.
        ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(9, 2, 2)})));
        testsupport::LogCapture log;
        EXPECT_FALSE(map->CreateMap(c.level));
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("[TileMap] 关卡1-0无效，不创建棋盘: ") + c.fault))
            << testing::PrintToString(log.Described());
        EXPECT_TRUE(map->tileDict.empty());
        EXPECT_TRUE(map->CurrentTiles().empty());
        EXPECT_TRUE(drag->cycleTileDict.empty());
        rt.Step();  // the cleared views go at the end of the frame
        for (const auto& child : container->children()) EXPECT_FALSE(child->activeSelf()) << child->name;
    }
}

TEST_F(TileMapTest, CreateTileRefusesAnUnknownSizeOrAnIDOnTheBoard) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0)})));
    TileData unknownType = Record(2, 1, 1);
    unknownType.Type = static_cast<TileType>(7);
    testsupport::LogCapture log;
    EXPECT_EQ(map->CreateTile(unknownType), nullptr);
    // Cell (2, 2) is free, so the repeated ID is the reason for this refusal.
    EXPECT_EQ(map->CreateTile(Record(1, 2, 2)), nullptr);
    EXPECT_EQ(log.Described(),
              (std::vector<std::string>{"Error: [TileMap] 格子[ID:2]的类型7无效，没有对应的格子模板",
                                        "Error: [TileMap] 格子ID 1 重复，同一布局中的ID必须唯一"}));
    EXPECT_EQ(map->CurrentTiles().size(), 1u);
    EXPECT_EQ(CellOf(1), (TileCell{0, 0}));
}

TEST_F(TileMapTest, RestoreMapRebuildsFromSavedViewsAndIgnoresAnEmptySave) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0), Record(2, 1, 0, TileType::Size_2x1)})));
    map->RestoreMap({});
    EXPECT_EQ(map->tileDict.Keys(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Copies(1).size(), 8u) << "an empty save changes nothing";

    // The copied dictionary refers to the same tile views and does not freeze their records. The
    // move below therefore shows in it, and tile 1 is restored to row 2, not to row 0.
    TileDictionary saved = map->tileDict;
    ASSERT_TRUE(map->ApplyMove(BoardAxis::Column, 0, 2));
    map->RestoreMap(saved);
    ASSERT_EQ(map->tileDict.Keys(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_NE(View(1), saved.at(1).get()) << "new views";
    EXPECT_EQ(CellOf(1), (TileCell{0, 2})) << "from the saved views' records as they are now";
    EXPECT_TRUE(drag->cycleTileDict.empty()) << "the copies come with the next drag";

    // Cell (1, 0) lies under tile 2, and the press is enough to build the copies again.
    Press(CellCentre(1, 0));
    EXPECT_EQ(Copies(2).size(), 8u);
}

TEST_F(TileMapTest, ATemplateWithoutItemHolderShowsNoPicture) {
    // The template has to be replaced before CreateMap, which makes the views from it.
    map->Tile1x1Prefab = TileTemplate("Plain1x1", 1, 1, false);
    ASSERT_TRUE(map->CreateMap(Level(2, 2, {Record(5, 1, 1, TileType::Size_1x1, "1-11-1")})));
    EXPECT_FALSE(View(5)->itemObject);
    EXPECT_EQ(View(5)->itemImage, nullptr);
    // The record keeps its picture ID although the view has nowhere to show it.
    EXPECT_EQ(View(5)->Data()->ItemImageID, "1-11-1");
}

TEST_F(TileMapTest, AnimatedMoveGlidesWithSmoothStepAndEndsExactly) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0)})));
    Tile* tile = View(1);
    tile->moveAnimationDuration = 0.15f;
    rt.Step();                                          // frames of 1/60 s from here on
    ASSERT_TRUE(map->ApplyMove(BoardAxis::Row, 0, 2));  // the record moves, the view snaps
    // Puts the view back at the start without touching the record, so UpdatePosition has a
    // distance to glide.
    tile->SetVisualPosition(0, 0);
    tile->UpdatePosition(true);  // 200 units in 0.15 s
    // The first step runs at once with the elapsed time of one frame.
    const float t = (1.0f / 60) / 0.15f;
    // t is about 0.111, so the eased share is 0.0123 * 2.778 = 0.0343 and the view stands near 6.9
    // units. A linear glide would already be at 22.
    EXPECT_NEAR(tile->rectTransform().anchoredPosition.x, 200 * (t * t * (3 - 2 * t)), 0.01f);
    EXPECT_TRUE(tile->currentMoveAnimation.IsRunning());
    // Twelve frames are 0.2 s, past the 0.15 s duration. The end position is compared exactly, so
    // the last step must land on the target without a rounding rest.
    rt.Step(12);
    EXPECT_EQ(tile->rectTransform().anchoredPosition, (Vector2{200, 0}));
    EXPECT_FALSE(tile->currentMoveAnimation.IsRunning());
}

TEST_F(TileMapTest, SkinChangeReachesRealViewsAndRebuiltCopies) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0), Record(2, 0, 1, TileType::Size_1x2)})));
    auto skin = engine::Sprite::Create(engine::Texture::White(), {}, {}, "skin_1x1");
    map->UpdateTileSprites(skin, nullptr, nullptr, nullptr);
    EXPECT_EQ(View(1)->uiImage->sprite, skin);
    EXPECT_EQ(View(2)->uiImage->sprite, nullptr) << "no sprite given for that size";
    EXPECT_EQ(Copies(1).front()->uiImage->sprite, nullptr) << "copies wait for the rebuild";
    // Until this call the copies keep the old picture, so a skin change needs both steps.
    drag->RebuildCyclicMapWithNewSkin();
    for (Tile* copy : Copies(1)) EXPECT_EQ(copy->uiImage->sprite, skin);
    ExpectRestingBoard();
}

TEST_F(TileMapTest, OnDataChangedRunsAfterEveryFinishedDrag) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0)})));
    int changes = 0;
    map->onDataChanged = [&changes] { ++changes; };
    // Five units are a twentieth of a cell and 100 are a whole one; both drags count as finished
    // and report once.
    Drag(CellCentre(0, 0), {5, 0});
    Drag(CellCentre(0, 0), {100, 0});
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace boardtest
