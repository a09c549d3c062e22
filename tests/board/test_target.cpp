/*
 * Checks how TargetMapManager draws a level's target layout and how it decides that the board
 * matches it. The fixture hands the manager the level in `current` through a static source, and
 * the board itself comes from the map of BoardFixture. A match therefore needs both: a map built
 * from the level's tiles and a source that returns the level with its target tiles. Building the
 * target view can change those target records, so whether CreateTargetMap runs before or after a
 * check can change the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/TargetMapManager.h"
#include "test_tile_map_fixture.h"

namespace boardtest {
namespace {

using engine::Vector2;

// Builds a template of 50 units per cell, so 2 by 1 cells give a size of 100 x 50. The nested Item
// and Picture children are the path by which the picture test looks up the image.
std::shared_ptr<const engine::Template> TargetTemplate(const std::string& name, int cellsWide,
                                                       int cellsHigh) {
    const std::string text = R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [)" +
                             std::to_string(cellsWide * 50) + ", " + std::to_string(cellsHigh * 50) +
                             R"(]}, "components": [{"type": "Image"}], "children": [{"name": "Item",
                             "children": [{"name": "Picture", "components": [{"type": "Image"}]}]}]})";
    return engine::Template::Parse(name, text, "test:" + name);
}

class TargetTest : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        targetObject = engine::SceneObject::Create("Target", boardObject->parent());
        target = targetObject->AddComponent<TargetMapManager>();
        target->Target1x1Prefab = TargetTemplate("Target1x1", 1, 1);
        target->Target1x2Prefab = TargetTemplate("Target1x2", 1, 2);
        target->Target2x1Prefab = TargetTemplate("Target2x1", 2, 1);
        target->Target2x2Prefab = TargetTemplate("Target2x2", 2, 2);
        // The source returns the address of `current`, not a copy, so a test can assign a new
        // level later without setting the source again.
        TargetMapManager::SetCurrentLevelSource([this]() -> const LevelData* { return &current; });
    }
    void TearDown() override {
        // The source is static and its lambda holds this fixture, so it must be cleared before the
        // fixture goes, or the next caller would read a dead object.
        TargetMapManager::SetCurrentLevelSource(nullptr);
        BoardFixture::TearDown();
    }

    // Plays `current`: the board from its initial layout.
    bool Matches(std::vector<TileData> board, std::vector<TileData> targetTiles) {
        // `current` is replaced first because the check reads the target tiles from it, while the
        // map is built from its board tiles. A board that can't be built also gives false.
        current = Level(3, 3, std::move(board), std::move(targetTiles));
        if (!map->CreateMap(current)) return false;
        return target->CheckMapMatchesTarget(map);
    }

    engine::SceneObject* targetObject = nullptr;
    TargetMapManager* target = nullptr;
    LevelData current;
};

// The expected scale is 3 divided by the longer side, so 4x2 gives 0.75 and 6x6 gives 0.5. A side
// shorter than 3 cells is shifted by half the missing cells, scaled: for 4x2 the height lacks one
// cell, and 25 * 0.75 = 18.75. Longer sides get no shift.
TEST_F(TargetTest, TargetTilesAreScaledAndCentredInTheirPicture) {
    struct Case {
        int width, height;
        float scale;
        Vector2 offset;  // of the cell (0, 0)
    };
    // The base unit is 50 x 50.
    const std::vector<Case> cases = {
        {3, 2, 1, {0, 25}},         {2, 3, 1, {25, 0}},   {3, 3, 1, {0, 0}},
        {4, 2, 0.75f, {0, 18.75f}}, {6, 6, 0.5f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LevelData level = Level(c.width, c.height, {},
                                {Record(10001, 0, 0), Record(10002, 1, 1, TileType::Size_2x1, "1-21-1")});
        target->CreateTargetMap(level);
        EXPECT_EQ(target->width, c.width);
        EXPECT_FLOAT_EQ(target->sizeAdapt, c.scale);
        ASSERT_EQ(target->targetTileDict.Keys(), (std::vector<std::int32_t>{10001, 10002}));
        engine::UIRect& first = target->targetTileDict.at(10001)->rect();
        engine::UIRect& second = target->targetTileDict.at(10002)->rect();
        EXPECT_EQ(first.anchoredPosition, c.offset);
        // The second tile lies at cell (1, 1), one scaled cell from the first on both axes: for
        // 4x2 that is (0 + 37.5, 18.75 + 37.5) = (37.5, 56.25).
        EXPECT_EQ(second.anchoredPosition, (c.offset + Vector2{50 * c.scale, 50 * c.scale}));
        EXPECT_EQ(second.localScale, (engine::Vector3{c.scale, c.scale, 1}));
        EXPECT_EQ(second.sizeDelta, (Vector2{100, 50}))
            << "the template keeps its size; the scale shrinks it";
        // With the pivot at (0, 0) the position places the tile's corner, so tiles of different
        // sizes line up on the same cell grid.
        EXPECT_EQ(first.pivot, (Vector2{0, 0}));
    }
}

TEST_F(TargetTest, TargetTilesShowTheirPictures) {
    LevelData level = Level(3, 3, {},
                            {Record(10001, 0, 0, TileType::Size_1x1, "2-11-3"), Record(10002, 1, 0),
                             Record(10003, 2, 0, TileType::Size_1x1, "")});
    // An item without a picture ID is the case that calls for the fallback, so the flag is set by
    // hand on the record with the empty picture.
    level.TargetTiles[2].HasItem = true;
    target->CreateTargetMap(level);
    auto picture = [&](std::int32_t id) {
        return target->targetTileDict.at(id)->FindChild("Item/Picture")->GetComponent<engine::Image>();
    };
    EXPECT_EQ(picture(10001)->sprite->name, "2-11-3");
    EXPECT_FALSE(target->targetTileDict.at(10002)->FindChild("Item")->activeSelf()) << "no item";
    EXPECT_EQ(picture(10003)->sprite->name, "1-11-1") << "the fallback picture";
    EXPECT_EQ(level.TargetTiles[2].ItemImageID, "1-11-1") << "written into the level's target record";

    TileData unknown = Record(10009, 2, 2);
    // No template belongs to this value, so no tile may be made and the ID must not enter the
    // dictionary.
    unknown.Type = static_cast<TileType>(5);
    target->CreateTargetTile(unknown);
    EXPECT_FALSE(target->targetTileDict.contains(10009));

    target->ClearTargetMap();
    EXPECT_TRUE(target->targetTileDict.empty());
    // Clearing empties the dictionary at once, but the scene objects go only at the end of the
    // frame, so a step must run before the children are counted.
    rt.Step();
    EXPECT_EQ(targetObject->childCount(), 0u);
}

TEST_F(TargetTest, TheWinRuleComparesCellsSizesAndPictures) {
    const TileData a = Record(1, 0, 0, TileType::Size_1x1, "1-11-1");
    const TileData b = Record(2, 1, 0, TileType::Size_1x1, "1-11-1");
    const TileData tall = Record(3, 2, 0, TileType::Size_1x2, "1-12-1");
    const TileData plain = Record(4, 0, 2);
    // Moves a board record to a target cell and raises its ID by 10000, so board and target never
    // share an ID and a match can't rest on IDs.
    auto at = [](TileData tile, std::int32_t x, std::int32_t y) {
        tile.X = x;
        tile.Y = y;
        tile.ID += 10000;
        return tile;
    };
    auto withPicture = [](TileData tile, std::string picture) {
        tile.ItemImageID = std::move(picture);
        return tile;
    };
    struct Case {
        const char* name;
        std::vector<TileData> board, target;
        bool matches;
    };
    // Each row gives the board, the target and the expected answer. Tiles are matched by cell, so
    // a and b may trade places because their pictures are equal. The count must agree both ways,
    // and picture IDs are compared to the last character, as the trailing space shows.
    const std::vector<Case> cases = {
        {"the same layout", {a, tall, plain}, {at(a, 0, 0), at(tall, 2, 0), at(plain, 0, 2)}, true},
        {"two identical pictures swapped", {a, b}, {at(b, 0, 0), at(a, 1, 0)}, true},
        {"an empty target is never won", {a}, {}, false},
        {"one tile too many", {a, b}, {at(a, 0, 0)}, false},
        {"one tile too few", {a}, {at(a, 0, 0), at(b, 1, 0)}, false},
        {"another cell", {a}, {at(a, 1, 0)}, false},
        {"another size", {a}, {at(tall, 0, 0)}, false},
        {"another picture", {a}, {withPicture(at(a, 0, 0), "1-11-2")}, false},
        {"pictures compare exactly", {a}, {withPicture(at(a, 0, 0), "1-11-1 ")}, false},
        {"an empty target picture takes any", {a}, {withPicture(at(a, 0, 0), "")}, true},
        {"without items pictures do not count", {plain}, {withPicture(at(plain, 0, 2), "9-99-9")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Matches(c.board, c.target), c.matches);
    }
}

// An empty target picture matches any picture only until the view is built. CreateTargetMap then
// writes 1-11-1 into the record in `current`, so the unchanged board with 2-11-3 stops matching.
TEST_F(TargetTest, BuildingTheTargetViewFixesTheWildcardPicture) {
    TileData onBoard = Record(1, 1, 1, TileType::Size_1x1, "2-11-3");
    TileData wildcard = Record(10001, 1, 1, TileType::Size_1x1, "");
    wildcard.HasItem = true;
    EXPECT_TRUE(Matches({onBoard}, {wildcard})) << "before the target view is built";
    target->CreateTargetMap(current);
    EXPECT_EQ(current.TargetTiles[0].ItemImageID, "1-11-1");
    EXPECT_FALSE(target->CheckMapMatchesTarget(map)) << "after it, only 1-11-1 matches there";
    // Only the board's picture is changed, in a copy. The check still takes its target from
    // `current`, whose record now holds 1-11-1, so the two agree again.
    LevelData shown = current;
    shown.Tiles[0].ItemImageID = "1-11-1";
    ASSERT_TRUE(map->CreateMap(shown));
    EXPECT_TRUE(target->CheckMapMatchesTarget(map));
}

TEST_F(TargetTest, NoCurrentLevelOrNoBoardIsNoWin) {
    // Starts from a won board, so the two refusals below can come only from the missing map and
    // the missing source.
    ASSERT_TRUE(Matches({Record(1, 0, 0)}, {Record(10001, 0, 0)}));
    EXPECT_FALSE(target->CheckMapMatchesTarget(nullptr));
    TargetMapManager::SetCurrentLevelSource(nullptr);
    EXPECT_FALSE(target->CheckMapMatchesTarget(map));
}

TEST_F(TargetTest, ARepeatedTargetIDAddsNoTileOnRestart) {
    LevelData level = Level(3, 3, {}, {Record(10001, 0, 0), Record(10001, 1, 0), Record(10002, 2, 0)});
    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart);
        // A fresh capture for each round makes every rebuild log the repeated ID anew, instead of
        // passing on the message of the first.
        testsupport::LogCapture log;
        target->CreateTargetMap(level);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, "[TargetMapManager] 目标格子ID 10001 重复，跳过该格子"));
        rt.Step();  // the cleared tiles go at the end of the frame
        EXPECT_EQ(targetObject->children().size(), 2u) << "one tile per ID, none left behind";
    }
}

TEST_F(TargetTest, ALevelSourcePutInPlaceHandsBackTheOneItReplaced) {
    LevelData other = Level(3, 3, {}, {Record(10001, 2, 2)});
    // The new source points at a local level, so the earlier one must be put back before `other`
    // goes out of scope.
    auto previous = TargetMapManager::SetCurrentLevelSource([&]() -> const LevelData* { return &other; });
    EXPECT_EQ(TargetMapManager::CurrentLevel(), &other);
    TargetMapManager::SetCurrentLevelSource(std::move(previous));
    EXPECT_EQ(TargetMapManager::CurrentLevel(), &current);
}

TEST_F(TargetTest, TheBoardMatchesOnceTheDragPutsItRight) {
    current = Level(3, 3, {Record(1, 2, 0, TileType::Size_1x1, "1-11-1"), Record(2, 0, 1)},
                    {Record(10001, 0, 0, TileType::Size_1x1, "1-11-1"), Record(10002, 0, 1)});
    ASSERT_TRUE(map->CreateMap(current));
    target->CreateTargetMap(current);
    std::vector<bool> answers;
    // The check runs from the drag-end event, so it must already see the board as the drag left
    // it. The event centre is shared and the listener refers to local `answers`, which is why it
    // is removed by its key at the end.
    auto key = EventCenter::Instance()->AddEventListener(
        E_EventType::E_DragEnd, [&] { answers.push_back(target->CheckMapMatchesTarget(map)); });
    Drag(CellCentre(2, 0), {-30, 0});  // snaps back
    // One cell to the right of X 2 on a board 3 wide wraps round to X 0, where the target wants
    // the tile. The first drag is too short to move it, but still ends with an event, hence the
    // leading false.
    Drag(CellCentre(2, 0), {80, 0});   // across the seam to X 0
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EventCenter::Instance()->RemoveEventListener(E_EventType::E_DragEnd, key);
}

}  // namespace
}  // namespace boardtest
