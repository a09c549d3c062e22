/*
 * Checks the board's movement rules on small hand-built boards, with no scene or input. The line
 * named in a move grows into a band: the rows or columns that must travel together because a tile
 * lies over two of them. From the band follow the distances a drag may take, the distance a
 * release snaps to and the tiles' new anchors, and the tests go through them in that order. The
 * rules that only answer questions are run from tables, where a case struct carries a board and
 * the expected answer; single tests cover the moves that change a board.
 */
#include "board/BoardModel.h"
#include "board/TileData.h"

#include <gtest/gtest.h>

#include "test_records.h"

#include <set>
#include <string>
#include <vector>

namespace {

using namespace boardrecords;

// Rows 1 and 2 tied by a tall tile, rows 2 and 3 by a 2x2 tile; row 0 holds a 1x1 and a wide tile.
BoardModel TiedBoard() {
    // The columns are tied as well: the wide tile lies over columns 1 and 2 and the 2x2 tile over
    // 2 and 3, so columns 1 to 3 form one band and column 0 stands alone. Keep the order of the
    // list, since the tests below address these tiles by index.
    return BoardModel(4, 4, {Tile(1, 0, 0), Tile(2, 1, 0, Wide), Tile(3, 0, 1, Tall), Tile(4, 2, 2, Big)});
}

struct BandCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique within the suite and
    // free of spaces and punctuation.
    const char* name;
    BoardModel board;
    BoardAxis axis;
    std::int32_t start;
    // Includes the start line itself, even when no tile lies on it.
    std::set<std::int32_t> band;
};

class BandClosure : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandClosure, TakesInEveryLineTiedToTheStart) {
    const BandCase& c = GetParam();
    EXPECT_EQ(c.board.GetConnectedLines(c.axis, c.start), c.band);
    // The getters named after one axis must agree with the general one, so a case also asks the
    // getter of its own axis.
    if (c.axis == BoardAxis::Row) {
        EXPECT_EQ(c.board.GetConnectedRows(c.start), c.band);
    } else {
        EXPECT_EQ(c.board.GetConnectedColumns(c.start), c.band);
    }
}

// Tall tiles climbing like stairs tie every row of a five-row board.
BoardModel Stairs() {
    // Tile n covers rows n-1 and n, so a search from row 4 reaches row 0 only by following tiles
    // 4, 3, 2 and 1 in turn. A search that stopped after the start line's own tiles would return
    // {3, 4}.
    return BoardModel(5, 5,
                      {Tile(1, 0, 0, Tall), Tile(2, 1, 1, Tall), Tile(3, 2, 2, Tall), Tile(4, 3, 3, Tall)});
}

// The same band must come out whichever of its lines the search begins at, hence three starts on
// the tied rows. In the last case the tall tile covers rows 0 and 1, so nothing ties row 2 and it
// is its own band.
INSTANTIATE_TEST_SUITE_P(
    Board, BandClosure,
    ::testing::Values(BandCase{"TallThenBigFromRow1", TiedBoard(), BoardAxis::Row, 1, {1, 2, 3}},
                      BandCase{"TallThenBigFromRow2", TiedBoard(), BoardAxis::Row, 2, {1, 2, 3}},
                      BandCase{"TallThenBigFromRow3", TiedBoard(), BoardAxis::Row, 3, {1, 2, 3}},
                      BandCase{"RowOfFlatTilesAlone", TiedBoard(), BoardAxis::Row, 0, {0}},
                      BandCase{"ColumnOfNarrowTilesAlone", TiedBoard(), BoardAxis::Column, 0, {0}},
                      BandCase{"WideThenBigColumns", TiedBoard(), BoardAxis::Column, 1, {1, 2, 3}},
                      BandCase{"ChainOfTallTilesFromTop", Stairs(), BoardAxis::Row, 4, {0, 1, 2, 3, 4}},
                      BandCase{"ChainOfTallTilesFromBottom", Stairs(), BoardAxis::Row, 0, {0, 1, 2, 3, 4}},
                      BandCase{"ChainDoesNotTieColumns", Stairs(), BoardAxis::Column, 2, {2}},
                      BandCase{"EmptyBoard", BoardModel(3, 3, {}), BoardAxis::Row, 1, {1}},
                      BandCase{"EmptyRow", BoardModel(3, 3, {Tile(1, 0, 0, Tall)}), BoardAxis::Row, 2, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardModel, BandTilesAreEveryTileOnTheBandInTileOrder) {
    BoardModel board = TiedBoard();
    // These are positions in the tile list, counted from 0, and not IDs: row 3 grows to rows 1 to
    // 3, which hold tiles 3 and 4 at indices 2 and 3. The parentheses keep the commas in the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(board.GetBandTileIndices(BoardAxis::Row, 3), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(board.GetBandTileIndices(BoardAxis::Row, 0), (std::vector<std::size_t>{0, 1}));
    // Column 3 grows to columns 1 to 3 and so takes in the wide tile at index 1, which does not
    // touch column 3 itself.
    EXPECT_EQ(board.GetBandTileIndices(BoardAxis::Column, 3), (std::vector<std::size_t>{1, 3}));
}

struct DistanceCase {
    const char* name;
    BoardModel board;
    BoardAxis axis;
    std::int32_t line;
    // Compared with its order: 0, then +1, -1, +2, -2 and so on, blocked ones left out. The order
    // matters because a tie in snapping goes to the earlier entry.
    std::vector<std::int32_t> distances;
};

class AllowedDistances : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(AllowedDistances, ListsZeroThenPlusMinusWithoutSeamCrossings) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(c.board.AllowedDistances(c.axis, c.line), c.distances);
    // Runs past the longest band in the table, 4 cells, so that full lengths are tried too: 3 on a
    // three-cell row would bring the tiles back to where they were, yet it is not listed and must
    // be refused.
    for (std::int32_t distance = -5; distance <= 5; ++distance) {
        bool listed = std::find(c.distances.begin(), c.distances.end(), distance) != c.distances.end();
        EXPECT_EQ(c.board.IsDistanceAllowed(c.axis, c.line, distance), listed) << "distance " << distance;
    }
}

// A distance is left out when the board's edge would cut a tile in two. In WideTileAtTheLeft the
// wide tile starts at X 0 of 3 cells: +1 gives X 1 and fits, +2 gives X 2 and is cut, -1 wraps to
// X 2 and is cut, -2 wraps to X 1 and fits. That leaves 0, 1, -2.
INSTANTIATE_TEST_SUITE_P(
    Board, AllowedDistances,
    ::testing::Values(
        DistanceCase{"OnlyFlatTiles",
                     BoardModel(4, 1, {Tile(1, 0, 0), Tile(2, 1, 0), Tile(3, 3, 0)}),
                     BoardAxis::Row,
                     0,
                     {0, 1, -1, 2, -2, 3, -3}},
        DistanceCase{"WideTileAtTheLeft",
                     BoardModel(3, 1, {Tile(1, 0, 0, Wide), Tile(2, 2, 0)}),
                     BoardAxis::Row,
                     0,
                     {0, 1, -2}},
        DistanceCase{"WideTileAtTheRight",
                     BoardModel(3, 1, {Tile(1, 0, 0), Tile(2, 1, 0, Wide)}),
                     BoardAxis::Row,
                     0,
                     {0, -1, 2}},
        DistanceCase{"TwoWideTiles",
                     BoardModel(4, 1, {Tile(1, 0, 0, Wide), Tile(2, 2, 0, Wide)}),
                     BoardAxis::Row,
                     0,
                     {0, 2, -2}},
        DistanceCase{
            "OneColumnBoard", BoardModel(1, 3, {Tile(1, 0, 0), Tile(2, 0, 1)}), BoardAxis::Row, 1, {0}},
        DistanceCase{"TallTileInAColumn",
                     BoardModel(2, 3, {Tile(1, 0, 0, Tall), Tile(2, 0, 2)}),
                     BoardAxis::Column,
                     0,
                     {0, 1, -2}},
        DistanceCase{"TallTileAcrossARowMove",
                     BoardModel(3, 3, {Tile(1, 0, 0, Tall), Tile(2, 1, 0)}),
                     BoardAxis::Row,
                     0,
                     {0, 1, -1, 2, -2}},
        // The tall tile ties rows 0 and 1, so the wide tile in row 1 limits a drag of row 0.
        DistanceCase{"WideTileOnATiedRow",
                     BoardModel(3, 2, {Tile(1, 0, 0, Tall), Tile(2, 1, 1, Wide)}),
                     BoardAxis::Row,
                     0,
                     {0, -1, 2}},
        DistanceCase{"BigTileLimitsBothAxes",
                     BoardModel(3, 3, {Tile(1, 1, 1, Big)}),
                     BoardAxis::Column,
                     2,
                     {0, -1, 2}},
        DistanceCase{"OtherBandsDoNotLimit",
                     BoardModel(3, 2, {Tile(1, 0, 1, Wide), Tile(2, 0, 0)}),
                     BoardAxis::Row,
                     0,
                     {0, 1, -1, 2, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NearestCase {
    const char* name;
    BoardModel board;
    // Travel in cells, fractions included, along row 0.
    double offset;
    std::int32_t distance;
};

class NearestAllowedDistance : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestAllowedDistance, TiesGoToTheEarlierListEntry) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(c.board.NearestAllowedDistance(BoardAxis::Row, 0, c.offset), c.distance);
}

// Single cells block nothing, so the list runs 0, 1, -1, 2, -2, 3, -3 and the result depends on
// rounding alone.
BoardModel FreeRow() {
    return BoardModel(4, 1, {Tile(1, 0, 0), Tile(2, 1, 0), Tile(3, 2, 0), Tile(4, 3, 0)});
}
// [0, -1, +2]
BoardModel WideRight() {
    // +1 would put the wide tile at X 2, half over the edge; -1 gives X 0, and +2 wraps to X 0 as
    // well.
    return BoardModel(3, 1, {Tile(1, 0, 0), Tile(2, 1, 0, Wide)});
}
// [0, +1, -2]
BoardModel WideLeft() {
    return BoardModel(3, 1, {Tile(1, 0, 0, Wide), Tile(2, 2, 0)});
}

// On four cells 10.0 counts as 10 - 2 * 4 = 2. On WideRight 1.2 lies 0.8 from 2 and 1.2 from 0, so
// it takes 2; -1 would put the tiles in the same cells, but the answer keeps the direction of the
// drag. 2.8 is just 0.2 short of the full length 3, which looks like home, so it takes 0 and not
// 2.
INSTANTIATE_TEST_SUITE_P(Board, NearestAllowedDistance,
                         ::testing::Values(NearestCase{"HalfRightStays", FreeRow(), 0.5, 0},
                                           NearestCase{"HalfLeftStays", FreeRow(), -0.5, 0},
                                           NearestCase{"OneAndAHalfTakesOne", FreeRow(), 1.5, 1},
                                           NearestCase{"MinusOneAndAHalfTakesMinusOne", FreeRow(), -1.5, -1},
                                           NearestCase{"FarDragCountsRoundTheWrap", FreeRow(), 10.0, 2},
                                           NearestCase{"TieWithBlockedNeighbourStays", WideRight(), 1.0, 0},
                                           NearestCase{"PastTheTieJumpsTwo", WideRight(), 1.2, 2},
                                           NearestCase{"ShortLeftDragStays", WideLeft(), -0.8, 0},
                                           NearestCase{"LongLeftDragJumpsTwo", WideLeft(), -1.4, -2},
                                           NearestCase{"AlmostAWholeLengthLooksHome", WideRight(), 2.8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A band shown a whole length round looks as it did at rest, so the release snaps modulo the length.
struct WrapSnapCase {
    std::int32_t size;
    double offset;
    std::int32_t distance;
};

// The cases have no names, so GoogleTest numbers them and the failure message has to give size and
// offset.
class ReleaseSnap : public ::testing::TestWithParam<WrapSnapCase> {};

TEST_P(ReleaseSnap, TakesTheShownOffsetModuloTheBandLength) {
    const WrapSnapCase& c = GetParam();
    std::vector<TileData> row;
    // A row full of single cells allows each distance shorter than the row, which leaves only the
    // wrap to be tested.
    for (std::int32_t x = 0; x < c.size; ++x) row.push_back(Tile(x + 1, x, 0));
    const BoardModel board(c.size, 1, row);
    EXPECT_EQ(board.NearestAllowedDistance(BoardAxis::Row, 0, c.offset), c.distance)
        << c.size << " cells, offset " << c.offset;
}

// With 4 cells, 3.4 has not come round yet and snaps to 3, while 4.6 is 0.6 past a full turn and
// snaps to 1.
INSTANTIATE_TEST_SUITE_P(
    Board, ReleaseSnap,
    ::testing::Values(WrapSnapCase{3, 2.9, 0}, WrapSnapCase{3, 3.0, 0}, WrapSnapCase{3, 3.1, 0},
                      WrapSnapCase{3, -2.9, 0}, WrapSnapCase{3, -3.1, 0}, WrapSnapCase{3, 2.4, 2},
                      WrapSnapCase{3, -2.4, -2}, WrapSnapCase{4, 3.9, 0}, WrapSnapCase{4, 4.0, 0},
                      WrapSnapCase{4, 4.2, 0}, WrapSnapCase{4, 3.4, 3}, WrapSnapCase{4, 4.6, 1},
                      WrapSnapCase{6, 5.9, 0}, WrapSnapCase{6, 6.0, 0}, WrapSnapCase{6, 6.1, 0},
                      WrapSnapCase{6, -6.0, 0}, WrapSnapCase{6, 5.4, 5}, WrapSnapCase{6, 7.0, 1}));

TEST(BoardModel, MoveJumpsTheWideTileOverTheSeam) {
    BoardModel board = WideRight();
    ASSERT_TRUE(board.ApplyMove(BoardAxis::Row, 0, 2));
    EXPECT_EQ(board.Tiles()[0].X, 2);
    // 1 + 2 = 3 wraps to 0, so the wide tile lands whole at the left edge.
    EXPECT_EQ(board.Tiles()[1].X, 0);
}

TEST(BoardModel, MoveLeftWrapsTheFirstColumnToTheLast) {
    BoardModel board(3, 2, {Tile(1, 0, 0), Tile(2, 1, 0), Tile(3, 2, 0), Tile(4, 0, 1)});
    ASSERT_TRUE(board.ApplyMove(BoardAxis::Row, 0, -1));
    std::vector<std::int32_t> xs;
    for (const TileData& tile : board.Tiles()) xs.push_back(tile.X);
    // Tile 1 goes from 0 to -1, which wraps to 2. The last 0 is tile 4 on row 1, outside the band.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{2, 0, 1, 0}));
    for (const TileData& tile : board.Tiles()) EXPECT_EQ(tile.Y, tile.ID == 4 ? 1 : 0);
}

TEST(BoardModel, MoveCarriesTheWholeBandAndNothingElse) {
    BoardModel board = TiedBoard();
    EXPECT_FALSE(board.ApplyMove(BoardAxis::Row, 3, 1));  // the 2x2 tile would stand on the seam
    // Row 3 is named but rows 1 to 3 move, so the tall tile travels too although it does not reach
    // row 3.
    ASSERT_TRUE(board.ApplyMove(BoardAxis::Row, 3, -1));
    EXPECT_EQ(board.Tiles()[0].X, 0);  // row 0 stays
    EXPECT_EQ(board.Tiles()[1].X, 1);
    EXPECT_EQ(board.Tiles()[2].X, 3);  // the tall tile of rows 1-2
    EXPECT_EQ(board.Tiles()[3].X, 1);  // the 2x2 tile of rows 2-3
}

TEST(BoardModel, ColumnMoveWrapsUpwards) {
    BoardModel board(2, 3, {Tile(1, 0, 0, Tall), Tile(2, 0, 2), Tile(3, 1, 2)});
    // Uses the overload that takes a BoardMove. The tall tile goes from 0 to -2, wraps to 1 and
    // covers rows 1 and 2; the tile in column 1 keeps its place.
    ASSERT_TRUE(board.ApplyMove({BoardAxis::Column, 0, -2}));
    EXPECT_EQ(board.Tiles()[0].Y, 1);
    EXPECT_EQ(board.Tiles()[1].Y, 0);
    EXPECT_EQ(board.Tiles()[2].Y, 2);
}

TEST(BoardModel, RefusesADistanceThatCrossesTheSeam) {
    BoardModel board = WideLeft();
    const std::vector<TileData> before = board.Tiles();
    EXPECT_FALSE(board.ApplyMove(BoardAxis::Row, 0, -1));
    EXPECT_FALSE(board.ApplyMove(BoardAxis::Row, 0, 3));  // a full length is never offered
    // Distance 0 counts as an applied move although it changes nothing.
    EXPECT_TRUE(board.ApplyMove(BoardAxis::Row, 0, 0));
    EXPECT_EQ(board.Tiles(), before);
}

TEST(BoardModel, ApplyMovesStopsAtTheFirstRefusedMove) {
    BoardModel board = WideLeft();
    std::vector<BoardMove> moves{{BoardAxis::Row, 0, 1}, {BoardAxis::Row, 0, 1}, {BoardAxis::Row, 0, 2}};
    // The first move puts the wide tile at X 1; a second +1 would put it at X 2, across the seam,
    // and is refused. The +2 after it would be legal from X 1 and wrap the tile to 0, so the X of
    // 1 below shows that it was not tried.
    EXPECT_EQ(board.ApplyMoves(moves), 1u);
    EXPECT_EQ(board.Tiles()[0].X, 1);
}

TEST(BoardModel, WrapAnchorIsNeverNegative) {
    // In C++ -1 % 3 is -1, so a plain remainder is not enough and the length must be added to
    // reach 2.
    EXPECT_EQ(BoardModel::WrapAnchor(0, -1, 3), 2);
    EXPECT_EQ(BoardModel::WrapAnchor(2, 5, 3), 1);
    EXPECT_EQ(BoardModel::WrapAnchor(1, -7, 3), 0);
    EXPECT_EQ(BoardModel::WrapAnchor(4, 0, 6), 4);
}

}  // namespace
