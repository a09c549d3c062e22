/*
 * Checks the text form of board moves and that the solver's answer still wins after a trip through
 * that text. Single moves and lists go through the format and parse functions, and malformed text
 * has to come back as no value. A small level is then built by mixing up its own target, solved,
 * written as text, read back and replayed on a BoardModel. The last test covers tiles that tie
 * several lines together.
 */
#include "board/BoardModel.h"
#include "board/BoardMove.h"
#include "board/LevelData.h"
#include "board/Solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MoveText {
    BoardMove move;
    const char* text;
};

class MoveTextRoundTrip : public ::testing::TestWithParam<MoveText> {};

// Checks both directions against a fixed text, so a mistake made alike in writing and reading
// would still show.
TEST_P(MoveTextRoundTrip, FormatsAndReadsBack) {
    EXPECT_EQ(FormatBoardMove(GetParam().move), GetParam().text);
    EXPECT_EQ(ParseBoardMove(GetParam().text), GetParam().move);
}

INSTANTIATE_TEST_SUITE_P(Solver, MoveTextRoundTrip,
                         ::testing::Values(MoveText{{BoardAxis::Row, 1, 2}, "R1+2"},
                                           MoveText{{BoardAxis::Column, 0, -1}, "C0-1"},
                                           MoveText{{BoardAxis::Row, 5, -3}, "R5-3"},
                                           MoveText{{BoardAxis::Column, 12, 11}, "C12+11"}));

class MoveTextRejected : public ::testing::TestWithParam<const char*> {};

TEST_P(MoveTextRejected, ReadsAsNothing) {
    EXPECT_FALSE(ParseBoardMove(GetParam()));
}

// Among these are a shift of zero, a lower-case axis, a doubled sign, text left over after a whole
// move and a line number too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(Solver, MoveTextRejected,
                         ::testing::Values("", "R", "R1", "R1+", "R+1", "R1+0", "R1-0", "X1+1", "r1+1",
                                           "R1 +1", "R1+2x", "R-1+1", "R1++1", "C0-1,", "R99999999999+1"));

TEST(MoveList, FormatsWithBlanksAndReadsBlanksOrCommas) {
    std::vector<BoardMove> moves{{BoardAxis::Row, 1, 2}, {BoardAxis::Column, 0, -1}, {BoardAxis::Row, 2, 1}};
    EXPECT_EQ(FormatBoardMoves(moves), "R1+2 C0-1 R2+1");
    EXPECT_EQ(ParseBoardMoves("R1+2 C0-1 R2+1"), moves);
    EXPECT_EQ(ParseBoardMoves("  R1+2,C0-1 ,\tR2+1\n"), moves);
    // Empty text is a valid list of no moves, which differs from the missing value that bad text
    // gives.
    EXPECT_EQ(ParseBoardMoves(""), std::vector<BoardMove>{});
    EXPECT_EQ(FormatBoardMoves({}), "");
    // One bad move rejects the whole list; the good R1+2 before it is not handed back.
    EXPECT_FALSE(ParseBoardMoves("R1+2 C0-x"));
}

LevelData ThreeByTwoLevel() {
    LevelData level;
    level.ChapterID = 2;
    level.LevelID = 4;
    level.Width = 3;
    level.Height = 2;
    std::int32_t id = 1000;
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            // Numbers the pictures from 1 along the rows: cell (2, 1) gives 1 + 3 + 2 = 6.
            TileData tile(x, y, TileType::Size_1x1, true, "2-11-" + std::to_string(1 + y * 3 + x));
            tile.ID = id++;
            level.TargetTiles.push_back(tile);
        }
    }
    // Raises the IDs from 1000-1005 to 11000-11005. The mixed tiles are made from these records
    // afterwards.
    for (TileData& tile : level.TargetTiles) tile.ID += 10000;
    BoardModel scrambled(3, 2, level.TargetTiles);
    // R0+1 and then C1-1 undo this, which is the two-move answer expected below.
    scrambled.ApplyMoves(*ParseBoardMoves("C1+1 R0-1"));
    level.Tiles = scrambled.Tiles();
    return level;
}

TEST(MoveList, ReplayingTheSolversAnswerWinsTheLevel) {
    LevelData level = ThreeByTwoLevel();
    SolveResult result = SolveLevel(level);
    ASSERT_TRUE(result.Solved());
    EXPECT_EQ(result.OptimalMoves(), 2);

    std::optional<std::vector<BoardMove>> replayed = ParseBoardMoves(FormatBoardMoves(result.moves));
    ASSERT_TRUE(replayed);
    BoardModel board = BoardModel::FromLevel(level);
    // The board must not match yet, or the match after the replay would prove nothing.
    EXPECT_FALSE(board.Matches(level.TargetTiles));
    ASSERT_EQ(board.ApplyMoves(*replayed), 2u);
    EXPECT_TRUE(board.Matches(level.TargetTiles));
}

TEST(MoveList, AnyLineOfATiedBandNamesTheSameMove) {
    LevelData level = ThreeByTwoLevel();
    // The tall tile covers rows 0 and 1, so neither row can move without the other. Either move
    // text therefore takes it to X 1 and the single tile to X 2.
    level.Tiles = {TileData(0, 0, TileType::Size_1x2, true, "2-12-1"),
                   TileData(1, 0, TileType::Size_1x1, true, "a")};
    BoardModel byRow0 = BoardModel::FromLevel(level);
    BoardModel byRow1 = BoardModel::FromLevel(level);
    ASSERT_TRUE(byRow0.ApplyMove(*ParseBoardMove("R0+1")));
    ASSERT_TRUE(byRow1.ApplyMove(*ParseBoardMove("R1+1")));
    EXPECT_EQ(byRow0.Tiles(), byRow1.Tiles());
}

}  // namespace
