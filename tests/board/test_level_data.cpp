/*
 * Pins down the level file format and the tile record behind it. Level texts go through
 * FromLevelFileText and back through ToLevelFileText, with missing keys, wrong types and unknown
 * type numbers tried on the way in. The tile tests follow the ID counter, the footprint and
 * default picture of the types, and the repair of a bad type. That counter is shared by all tiles
 * in the process, so tests that depend on an ID either reset the counter first or set the ID by
 * hand.
 */
#include "board/LevelData.h"
#include "board/TileData.h"
#include "engine/data/Record.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using engine::LogLevel;

namespace {

// A level file as the editor writes it.
const char* const kLevelFile = R"({
    "ChapterID": 2,
    "LevelID": 11,
    "Width": 4,
    "Height": 3,
    "StepLimit": 12,
    "Tiles": [
        {
            "ID": 1000,
            "X": 0,
            "Y": 0,
            "Type": 2,
            "HasItem": true,
            "ItemImageID": "2-21-1"
        },
        {
            "ID": 1001,
            "X": 3,
            "Y": 1,
            "Type": 1,
            "HasItem": false,
            "ItemImageID": ""
        }
    ],
    "TargetTiles": []
}
)";

// The ID is written after construction, because the constructor takes the next one from the shared
// counter. Expected tiles therefore do not depend on which tests ran before.
TileData Tile(std::int32_t id, std::int32_t x, std::int32_t y, TileType type, bool hasItem,
              std::string image) {
    TileData tile(x, y, type, hasItem, std::move(image));
    tile.ID = id;
    return tile;
}

}  // namespace

TEST(LevelFile, ReadsAndWritesTheEditorsFormat) {
    LevelData level = LevelData::FromLevelFileText(kLevelFile);
    EXPECT_EQ(level.ChapterID, 2);
    EXPECT_EQ(level.LevelID, 11);
    EXPECT_EQ(level.Width, 4);
    EXPECT_EQ(level.Height, 3);
    EXPECT_EQ(level.StepLimit, 12);
    // Types are stored as numbers: 2 reads as Size_2x1 and 1 as Size_1x2.
    EXPECT_EQ(level.Tiles, (std::vector<TileData>{Tile(1000, 0, 0, TileType::Size_2x1, true, "2-21-1"),
                                                  Tile(1001, 3, 1, TileType::Size_1x2, false, "")}));
    EXPECT_TRUE(level.TargetTiles.empty());

    // Compares the whole text, so key order, indentation, the empty list on one line and the final
    // line break all have to survive the round trip.
    EXPECT_EQ(level.ToLevelFileText(), kLevelFile);
}

// A key that is absent leaves the field as a new record has it, and an empty object gives a level
// equal to a default one.
TEST(LevelFile, MissingKeysKeepDefaults) {
    LevelData level =
        LevelData::FromLevelFileText(R"({"ChapterID":3,"LevelID":2,"Tiles":[{"ID":1,"HasItem":true}]})");
    EXPECT_EQ(level.Width, 0);
    EXPECT_EQ(level.StepLimit, 15);
    EXPECT_TRUE(level.TargetTiles.empty());  // no target: the board never matches
    ASSERT_EQ(level.Tiles.size(), 1u);
    EXPECT_EQ(level.Tiles[0].ID, 1);
    EXPECT_EQ(level.Tiles[0].X, 0);
    EXPECT_EQ(level.Tiles[0].Type, TileType::Size_1x1);
    EXPECT_TRUE(level.Tiles[0].HasItem);
    EXPECT_EQ(level.Tiles[0].ItemImageID, "");

    LevelData defaults;
    EXPECT_EQ(defaults.ChapterID, 1);
    EXPECT_EQ(defaults.LevelID, 0);
    EXPECT_EQ(LevelData::FromLevelFileText("{}"), defaults);
}

// A type given by name is refused, since the file stores numbers. The error's path counts from 0,
// so the second tile is Tiles[1]. Text that breaks off before the closing brace raises the same
// exception class.
TEST(LevelFile, WrongTypesAreParseErrors) {
    try {
        LevelData::FromLevelFileText(R"({"Tiles":[{"ID":1},{"Type":"Size_2x2"}]})");
        FAIL() << "no error";
    } catch (const engine::JsonError& e) {
        EXPECT_EQ(e.path(), "Tiles[1].Type");
    }
    EXPECT_THROW(LevelData::FromLevelFileText("{\"Width\": 4"), engine::JsonError);
}

// Reading does not reject or replace the number 9; the repair is a separate step, so a caller can
// still see what the file held.
TEST(LevelFile, UnknownTypeNumbersAreKeptForValidateType) {
    LevelData level = LevelData::FromLevelFileText(R"({"Tiles":[{"ID":7,"Type":9}]})");
    ASSERT_EQ(level.Tiles.size(), 1u);
    EXPECT_EQ(static_cast<int>(level.Tiles[0].Type), 9);
}

TEST(LevelData, FullLevelID) {
    LevelData level;
    level.ChapterID = 2;
    level.LevelID = 11;
    EXPECT_EQ(level.GetFullLevelID(), "2-11");
}

TEST(TileData, IDsComeFromTheCounter) {
    // After a reset the highest ID counts as 999, so the next tile gets 1000. Without this the
    // numbers below would depend on the tiles made earlier.
    TileData::ResetIDCounter();
    EXPECT_EQ(TileData::GetCurrentMaxID(), 999);
    TileData first;
    TileData second(1, 2, TileType::Size_2x2, true, "1-22-1");
    EXPECT_EQ(first.ID, 1000);
    EXPECT_EQ(second.ID, 1001);
    EXPECT_EQ(TileData::GetCurrentMaxID(), 1001);

    TileData copy(second);
    TileData assigned;  // takes 1002
    // The assignment replaces 1002 with 1001, but the counter does not go back, so 1002 stays used
    // up.
    assigned = second;
    EXPECT_EQ(copy, second);
    EXPECT_EQ(assigned.ID, 1001);
    EXPECT_EQ(TileData::GetCurrentMaxID(), 1002);  // copying took no ID

    // A copy made through a new record keeps the source ID but still uses up one.
    const TileData throughNew = TileData::CopyThroughNewRecord(second);
    EXPECT_EQ(throughNew, second);
    EXPECT_EQ(TileData::GetCurrentMaxID(), 1003);

    TileData::ResetIDCounter();
    EXPECT_EQ(TileData().ID, 1000);
}

TEST(TileData, FootprintNamesAndDefaultPictures) {
    struct Case {
        TileType type;
        int width;
        int height;
        const char* name;
        int chapter;
        const char* picture;
    };
    // A default picture is named chapter, width and height, then 1: a 2x1 tile in chapter 2 gives
    // 2-21-1. The unknown type 9 counts as one cell and leaves the middle part empty, which gives
    // 5--1.
    const Case cases[] = {
        {TileType::Size_1x1, 1, 1, "Size_1x1", 1, "1-11-1"},
        {TileType::Size_1x2, 1, 2, "Size_1x2", 3, "3-12-1"},
        {TileType::Size_2x1, 2, 1, "Size_2x1", 2, "2-21-1"},
        {TileType::Size_2x2, 2, 2, "Size_2x2", 7, "7-22-1"},
        {static_cast<TileType>(9), 1, 1, "Unknown", 5, "5--1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileData tile(0, 0, c.type, false, "");
        EXPECT_EQ(tile.Width(), c.width);
        EXPECT_EQ(tile.Height(), c.height);
        EXPECT_EQ(tile.TypeName(), c.name);
        EXPECT_EQ(tile.GetDefaultItemImageID(c.chapter), c.picture);
    }
    // The table holds the four real sizes in this order and no entry for an unknown type.
    EXPECT_EQ(TileData::TypeDefaults.Keys(), (std::vector<TileType>{TileType::Size_1x1, TileType::Size_1x2,
                                                                    TileType::Size_2x1, TileType::Size_2x2}));
}

TEST(TileData, ValidateTypeResetsUnknownTypesWithAWarning) {
    // The capture must exist before ValidateType runs, or the warning would not be collected.
    testsupport::LogCapture capture;
    TileData good(0, 0, TileType::Size_2x2, false, "");
    good.ValidateType();
    EXPECT_EQ(good.Type, TileType::Size_2x2);
    EXPECT_TRUE(capture.Lines().empty());

    TileData bad(0, 0, static_cast<TileType>(-1), false, "");
    // The warning quotes the ID, so a fixed one keeps the expected text the same in any test
    // order.
    bad.ID = 1005;
    bad.ValidateType();
    EXPECT_EQ(bad.Type, TileType::Size_1x1);
    EXPECT_EQ(capture.Described(),
              std::vector<std::string>{"Warning: 格子[ID:1005]类型无效，重置为默认1x1格子"});
}
