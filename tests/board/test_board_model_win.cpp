/*
 * Pins down when a board counts as solved: board and target hold the same number of tiles, and
 * each cell agrees in size, item flag and picture, whatever the IDs or the order of the records. A
 * table runs each case through both the free function and the board's method. The two tests at the
 * end cover the step that fills in missing target pictures before comparison, which turns a target
 * that takes any picture into one that wants a particular picture.
 */
#include "board/BoardModel.h"
#include "board/TileData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TileData Tile(std::int32_t id, std::int32_t x, std::int32_t y, std::string picture,
              TileType type = TileType::Size_1x1, bool hasItem = true) {
    TileData tile(x, y, type, hasItem, std::move(picture));
    // The constructor used here takes no ID, so it is set afterwards.
    tile.ID = id;
    return tile;
}

// Board and target of a 3x1 row: a tall-free layout is enough for the rule.
const std::vector<TileData> kBoard = {Tile(1, 0, 0, "1-11-1"), Tile(2, 1, 0, "1-11-2"),
                                      Tile(3, 2, 0, "1-11-1")};

struct WinCase {
    const char* name;
    std::vector<TileData> board;
    std::vector<TileData> target;
    bool matches;
};

class WinRule : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinRule, ComparesCellsSizesItemsAndPicturesButNeverIDs) {
    const WinCase& c = GetParam();
    EXPECT_EQ(MatchesTarget(c.board, c.target), c.matches);
    // Both ways of asking must give the same verdict. The board is two rows high because
    // OneTileTooMany has a tile at Y 1.
    EXPECT_EQ(BoardModel(3, 2, c.board).Matches(c.target), c.matches);
}

// An empty picture is a wildcard on the target's side only: it takes any picture, while a board
// tile without one fails against a target that names one. Two empty lists do not match either, so
// a level without target tiles cannot count as won.
INSTANTIATE_TEST_SUITE_P(
    Board, WinRule,
    ::testing::Values(
        WinCase{"SameLayoutOtherIDs",
                kBoard,
                {Tile(10001, 0, 0, "1-11-1"), Tile(10002, 1, 0, "1-11-2"), Tile(10003, 2, 0, "1-11-1")},
                true},
        WinCase{"IdenticalPicturesSwapped",
                kBoard,
                {Tile(10003, 0, 0, "1-11-1"), Tile(10002, 1, 0, "1-11-2"), Tile(10001, 2, 0, "1-11-1")},
                true},
        WinCase{"TargetInAnotherOrder",
                kBoard,
                {Tile(10002, 1, 0, "1-11-2"), Tile(10003, 2, 0, "1-11-1"), Tile(10001, 0, 0, "1-11-1")},
                true},
        WinCase{"DifferentPicturesSwapped",
                kBoard,
                {Tile(10001, 0, 0, "1-11-2"), Tile(10002, 1, 0, "1-11-1"), Tile(10003, 2, 0, "1-11-1")},
                false},
        WinCase{"OneTileTooMany",
                {Tile(1, 0, 0, "1-11-1"), Tile(2, 1, 0, "1-11-2"), Tile(3, 2, 0, "1-11-1"),
                 Tile(4, 0, 1, "1-11-3")},
                {Tile(10001, 0, 0, "1-11-1"), Tile(10002, 1, 0, "1-11-2"), Tile(10003, 2, 0, "1-11-1")},
                false},
        WinCase{"OneTileTooFew",
                {Tile(1, 0, 0, "1-11-1")},
                {Tile(10001, 0, 0, "1-11-1"), Tile(10002, 1, 0, "1-11-2")},
                false},
        WinCase{"EmptyTargetNeverWins", {}, {}, false},
        WinCase{"OtherCell", {Tile(1, 0, 0, "1-11-1")}, {Tile(10001, 1, 0, "1-11-1")}, false},
        WinCase{"OtherSize",
                {Tile(1, 0, 0, "1-12-1", TileType::Size_1x2)},
                {Tile(10001, 0, 0, "1-12-1", TileType::Size_1x1)},
                false},
        WinCase{"ItemFlagDiffers",
                {Tile(1, 0, 0, "1-11-1")},
                {Tile(10001, 0, 0, "1-11-1", TileType::Size_1x1, false)},
                false},
        WinCase{"PicturesOfItemlessTilesIgnored",
                {Tile(1, 0, 0, "1-11-4", TileType::Size_1x1, false)},
                {Tile(10001, 0, 0, "2-11-2", TileType::Size_1x1, false)},
                true},
        WinCase{"EmptyTargetPictureTakesAny", {Tile(1, 0, 0, "2-11-3")}, {Tile(10001, 0, 0, "")}, true},
        WinCase{"EmptyBoardPictureDoesNotMatchAPicture",
                {Tile(1, 0, 0, "")},
                {Tile(10001, 0, 0, "1-11-1")},
                false},
        WinCase{"PicturesCompareCase", {Tile(1, 0, 0, "1-11-1a")}, {Tile(10001, 0, 0, "1-11-1A")}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WinRule, TargetAsShownEndsTheEmptyPictureWildcard) {
    const std::vector<TileData> board = {Tile(1, 0, 0, "2-11-3")};
    const std::vector<TileData> target = {Tile(10001, 0, 0, "")};
    ASSERT_TRUE(MatchesTarget(board, target));

    const std::vector<TileData> shown = TargetAsShown(target);
    // A target tile that has an item but no picture is given this one, so what used to match any
    // picture now matches "1-11-1" alone.
    EXPECT_EQ(shown[0].ItemImageID, "1-11-1");
    EXPECT_FALSE(MatchesTarget(board, shown));
    EXPECT_TRUE(MatchesTarget({Tile(1, 0, 0, "1-11-1")}, shown));
}

TEST(WinRule, TargetAsShownLeavesItemlessAndPicturedRecords) {
    const std::vector<TileData> target = {Tile(10001, 0, 0, "", TileType::Size_1x1, false),
                                          Tile(10002, 1, 0, "3-11-2")};
    // The first record keeps its empty picture because it has no item to show; the second already
    // names a picture, which must not be replaced.
    EXPECT_EQ(TargetAsShown(target), target);
}

}  // namespace
