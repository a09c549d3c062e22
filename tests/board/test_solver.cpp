/*
 * Checks that the solver finds shortest answers and says correctly why it has none. Most tests
 * take a target layout, scramble it with legal moves to get a start, solve back with both search
 * methods and replay the answer on a BoardModel. Small hand-made boards have known answers; random
 * ones are judged by agreement between the methods and, where cheap enough, by a slow search
 * written here on the board model alone. The rest cover unreachable targets, boards that are
 * refused, the state limit and the settings read from a level.
 */
#include "board/BoardModel.h"
#include "board/LevelData.h"
#include "board/Solver.h"
#include "board/TileData.h"

#include <gtest/gtest.h>

#include <climits>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Takes the picture as an argument, since a match depends on what a tile shows and tests need to
// repeat or vary pictures freely.
TileData Tile(std::int32_t id, std::int32_t x, std::int32_t y, std::string picture,
              TileType type = TileType::Size_1x1) {
    TileData tile(x, y, type, true, std::move(picture));
    tile.ID = id;
    return tile;
}

// 3x3, nine different pictures, numbered from the bottom-left.
std::vector<TileData> NinePictures() {
    std::vector<TileData> tiles;
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            tiles.push_back(Tile(1 + y * 3 + x, x, y, "1-11-" + std::to_string(1 + y * 3 + x)));
    return tiles;
}

// A tall tile ties rows 1 and 2.
std::vector<TileData> TiedRows() {
    return {Tile(1, 0, 0, "1-11-1"), Tile(2, 1, 0, "1-11-2"),
            Tile(3, 2, 0, "1-11-3"), Tile(4, 0, 1, "1-12-1", TileType::Size_1x2),
            Tile(5, 1, 1, "1-11-4"), Tile(6, 2, 1, "1-11-5"),
            Tile(7, 1, 2, "1-11-6"), Tile(8, 2, 2, "1-11-7")};
}

// The tiles of row 0 keep their own IDs but look the same, so layouts that differ by a shift of
// that row count as equal for a match.
std::vector<TileData> RowOfSamePicture() {
    std::vector<TileData> tiles = NinePictures();
    for (TileData& tile : tiles)
        if (tile.Y == 0) tile.ItemImageID = "1-11-9";
    return tiles;
}

// Gives the target IDs that do not occur in the start, so a solver that compared IDs would find no
// match.
std::vector<TileData> WithIDsRaised(std::vector<TileData> tiles) {
    for (TileData& tile : tiles) tile.ID += 10000;
    return tiles;
}

struct KnownCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::vector<TileData> target;
    const char* scramble;  // applied to the target to give the start
    std::int32_t optimum;
    const char* answer;  // when only one shortest answer exists
};

class KnownOptimum : public ::testing::TestWithParam<KnownCase> {};

// The scramble runs from the target to the start, so the solver has to find the way back.
TEST_P(KnownOptimum, BothMethodsFindIt) {
    const KnownCase& c = GetParam();
    BoardModel start(c.width, c.height, c.target);
    std::optional<std::vector<BoardMove>> scramble = ParseBoardMoves(c.scramble);
    ASSERT_TRUE(scramble);
    // ApplyMoves returns how many moves it carried out. Fewer than given would mean that the
    // scramble holds an illegal move and the start is not the intended one.
    ASSERT_EQ(start.ApplyMoves(*scramble), scramble->size());
    const std::vector<TileData> target = WithIDsRaised(c.target);

    for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst}) {
        SCOPED_TRACE(std::string(SolveMethodName(method)));
        SolveResult result = Solve(start, target, {.maxDepth = 10, .method = method});
        // Asserted first, because the moves checked below mean something only for a solved board.
        ASSERT_EQ(result.status, SolveStatus::Solved);
        EXPECT_EQ(result.OptimalMoves(), c.optimum);
        // A null answer marks a case with several equally short solutions, where the length is
        // checked but not the moves. The empty string is a real expectation: no moves at all.
        if (c.answer != nullptr) {
            EXPECT_EQ(FormatBoardMoves(result.moves), c.answer);
        }
        // The length alone does not prove the answer, so the moves are played on a copy and must
        // be legal as well as reach the target.
        BoardModel replay = start;
        ASSERT_EQ(replay.ApplyMoves(result.moves), result.moves.size());
        EXPECT_TRUE(replay.Matches(target));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solver, KnownOptimum,
    ::testing::Values(KnownCase{"AlreadySolved", 3, 3, NinePictures(), "", 0, ""},
                      KnownCase{"OneRowMove", 3, 3, NinePictures(), "R1+1", 1, "R1-1"},
                      KnownCase{"OneColumnMove", 3, 3, NinePictures(), "C2-1", 1, "C2+1"},
                      // Each move changes one row or one column; here cells of row 0 and of column 0 differ.
                      KnownCase{"RowThenColumn", 3, 3, NinePictures(), "R0+1 C0+1", 2, nullptr},
                      // Dragging row 2 carries row 1 with it; the answer names the band by its lowest row.
                      KnownCase{"BandTiedByATallTile", 3, 3, TiedRows(), "R2+1", 1, "R1-1"},
                      KnownCase{"TiedBandAndColumn", 3, 3, TiedRows(), "C2+1 R1+1", 2, nullptr},
                      // Row 0 shows one picture three times, so shifting it changes nothing the rule sees.
                      KnownCase{"RepeatedPicturesShortenTheAnswer", 3, 3, RowOfSamePicture(), "R0+1 C0+1", 1,
                                "C0-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three columns, two rows. The start:      The target:
//   row 1:  c  W W                            b  c  d
//   row 0:  b  a  d                           W W  a
// Were a wide tile allowed to stand on the seam, R1+1 C0+1 R0+1 would do it in three moves; the first
// of them would leave W across the seam, so the shortest answer takes four.
BoardModel SeamStart() {
    return BoardModel(3, 2,
                      {Tile(1, 0, 0, "b"), Tile(2, 1, 0, "a"), Tile(3, 2, 0, "d"), Tile(4, 0, 1, "c"),
                       Tile(5, 1, 1, "W", TileType::Size_2x1)});
}

std::vector<TileData> SeamTarget() {
    return {Tile(10005, 0, 0, "W", TileType::Size_2x1), Tile(10002, 2, 0, "a"), Tile(10001, 0, 1, "b"),
            Tile(10004, 1, 1, "c"), Tile(10003, 2, 1, "d")};
}

TEST(Solver, SeamBlockedDistanceLengthensTheAnswer) {
    BoardModel start = SeamStart();
    // W covers columns 1 and 2 of row 1. One step to the right would put it on columns 2 and 0,
    // across the seam.
    EXPECT_FALSE(start.IsDistanceAllowed(BoardAxis::Row, 1, 1));
    for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst}) {
        SCOPED_TRACE(std::string(SolveMethodName(method)));
        SolveResult result = Solve(start, SeamTarget(), {.maxDepth = 10, .method = method});
        ASSERT_EQ(result.status, SolveStatus::Solved);
        EXPECT_EQ(result.OptimalMoves(), 4);
        BoardModel replay = start;
        ASSERT_EQ(replay.ApplyMoves(result.moves), 4u);
        EXPECT_TRUE(replay.Matches(SeamTarget()));

        // One move below the optimum. NotSolvable then means not within this depth, and
        // `exhausted` stays false because layouts were left untried.
        SolveResult tooShallow = Solve(start, SeamTarget(), {.maxDepth = 3, .method = method});
        EXPECT_EQ(tooShallow.status, SolveStatus::NotSolvable);
        EXPECT_FALSE(tooShallow.exhausted);
        EXPECT_TRUE(tooShallow.moves.empty());
    }
}

// A random layout with tiles of every size, some repeated pictures and some empty cells.
std::vector<TileData> RandomLayout(std::mt19937& random, std::int32_t width, std::int32_t height,
                                   bool distinctPictures = false) {
    std::vector<TileData> tiles;
    std::vector<bool> used(static_cast<std::size_t>(width * height), false);
    // Half of the entries are 1x1, which leaves room for moves; large tiles tie lines together and
    // block distances.
    const TileType types[] = {TileType::Size_1x1, TileType::Size_1x1, TileType::Size_1x1,
                              TileType::Size_1x2, TileType::Size_2x1, TileType::Size_2x2};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // A cell covered by an earlier tile is skipped before a number is drawn. Of the free
            // cells, about one in six stays empty.
            if (used[y * width + x] || random() % 6 == 0) continue;
            // Numbered by the tiles placed so far, so the IDs run from 1 without gaps.
            TileData tile = Tile(static_cast<std::int32_t>(tiles.size() + 1), x, y, "");
            tile.Type = types[random() % 6];
            // Captures the tile by reference, so it judges the type set on the line above. The
            // bounds are tested before `used` is read, as an index past the edge would point to a
            // wrong cell.
            auto fits = [&] {
                if (x + tile.Width() > width || y + tile.Height() > height) return false;
                for (std::int32_t dy = 0; dy < tile.Height(); ++dy)
                    for (std::int32_t dx = 0; dx < tile.Width(); ++dx)
                        if (used[(y + dy) * width + x + dx]) return false;
                return true;
            };
            // A 1x1 tile always fits here, because the anchor cell itself was found free.
            if (!fits()) tile.Type = TileType::Size_1x1;
            for (std::int32_t dy = 0; dy < tile.Height(); ++dy)
                for (std::int32_t dx = 0; dx < tile.Width(); ++dx) used[(y + dy) * width + x + dx] = true;
            // Distinct pictures make tiles tell apart and answers longer; with three to choose
            // from, tiles can stand in for one another and shorten them.
            const std::size_t picture = distinctPictures ? tiles.size() + 1 : 1 + random() % 3;
            // Built after the fallback to 1x1, so the name carries the final size: a wide tile
            // with picture 3 is 1-21-3.
            tile.ItemImageID = "1-" + std::to_string(tile.Width()) + std::to_string(tile.Height()) + "-" +
                               std::to_string(picture);
            // About one tile in eight has no item, to cover tiles that show no picture.
            tile.HasItem = random() % 8 != 0;
            tiles.push_back(tile);
        }
    }
    return tiles;
}

// Scrambles the caller's board in place and returns the moves made. Lines that cannot move are
// drawn again and not counted, so the board must have at least one line that can.
std::vector<BoardMove> RandomMoves(std::mt19937& random, BoardModel& board, int count) {
    std::vector<BoardMove> moves;
    while (static_cast<int>(moves.size()) < count) {
        BoardAxis axis = random() % 2 == 0 ? BoardAxis::Row : BoardAxis::Column;
        std::int32_t line =
            static_cast<std::int32_t>(random() % (axis == BoardAxis::Row ? board.Height() : board.Width()));
        std::vector<std::int32_t> distances = board.AllowedDistances(axis, line);
        // With fewer than two entries the remainder below would be taken by zero or by a wrapped
        // size.
        if (distances.size() < 2) continue;
        // Entry 0 is passed over; the index runs from 1 to the last one.
        BoardMove move{axis, line, distances[1 + random() % (distances.size() - 1)]};
        // Applied at once, so the next distances are those of the layout just reached, and the
        // list can be replayed in order.
        board.ApplyMove(move);
        moves.push_back(move);
    }
    return moves;
}

// The shortest answer found with nothing but the board model's own rules, for checking the solver's
// search form against them: a breadth-first search over layouts told apart only by what the win
// rule sees.
std::int32_t ReferenceOptimum(const BoardModel& start, const std::vector<TileData>& target,
                              std::int32_t maxDepth) {
    // Describes a layout by position, type and picture, without IDs. The set sorts the parts, so
    // the order of the tiles does not matter, and a tile without an item adds no picture.
    auto key = [](const BoardModel& board) {
        std::set<std::string> cells;
        for (const TileData& tile : board.Tiles())
            cells.insert(std::to_string(tile.X) + "," + std::to_string(tile.Y) + "," +
                         std::to_string(static_cast<int>(tile.Type)) +
                         (tile.HasItem ? "," + tile.ItemImageID : ""));
        std::string text;
        for (const std::string& cell : cells) text += cell + ";";
        return text;
    };
    // The start counts as seen, so moves that lead back to it are not followed.
    std::set<std::string> seen{key(start)};
    std::vector<BoardModel> level{start};
    for (std::int32_t depth = 0; depth <= maxDepth; ++depth) {
        // The whole level is tested before it is expanded, so the first match is at the smallest
        // depth. A start that already matches gives 0.
        for (const BoardModel& board : level)
            if (board.Matches(target)) return depth;
        std::vector<BoardModel> next;
        for (const BoardModel& board : level) {
            for (BoardAxis axis : {BoardAxis::Row, BoardAxis::Column}) {
                const std::int32_t lines = axis == BoardAxis::Row ? board.Height() : board.Width();
                for (std::int32_t line = 0; line < lines; ++line) {
                    if (*board.GetConnectedLines(axis, line).begin() != line) continue;  // band seen already
                    // -d moves as far as size - d, so the positive distances are every move there is.
                    for (std::int32_t distance : board.AllowedDistances(axis, line)) {
                        BoardModel moved = board;
                        // The order of the tests matters: a layout is noted as seen only after a
                        // positive distance has been applied successfully.
                        if (distance > 0 && moved.ApplyMove(axis, line, distance) &&
                            seen.insert(key(moved)).second)
                            next.push_back(std::move(moved));
                    }
                }
            }
        }
        level = std::move(next);
    }
    // No match within maxDepth. The value cannot be taken for an answer, as depths start at 0.
    return -1;
}

TEST(Solver, BidirectionalAgreesWithBreadthFirstOnScrambledBoards) {
    std::mt19937 random(20240611);
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}, {2, 5}};
    for (int round = 0; round < 40; ++round) {
        auto [width, height] = sizes[round % 5];
        // The five sizes and the two picture modes alternate independently, so the 40 rounds try
        // each pairing four times.
        std::vector<TileData> target = RandomLayout(random, width, height, round % 2 == 1);
        BoardModel start(width, height, target);
        // Boards of 16 cells have many more layouts, so their scramble is shorter to keep the
        // search small.
        const int depth = width * height >= 16 ? 4 : 6;
        std::vector<BoardMove> scramble = RandomMoves(random, start, depth);
        SCOPED_TRACE("round " + std::to_string(round) + ", scramble " + FormatBoardMoves(scramble));

        // The scramble's own length is enough as a limit, because undoing its moves in reverse
        // order is an answer of that length.
        SolveResult fast = Solve(start, target, {.maxDepth = depth, .method = SolveMethod::Bidirectional});
        SolveResult plain = Solve(start, target, {.maxDepth = depth, .method = SolveMethod::BreadthFirst});
        ASSERT_EQ(fast.status, SolveStatus::Solved);
        ASSERT_EQ(plain.status, SolveStatus::Solved);
        EXPECT_EQ(fast.OptimalMoves(), plain.OptimalMoves());
        // The optimum can be below the scramble length, since random moves can cancel or merge:
        // R0+1 followed by R0+1 is one move.
        EXPECT_LE(fast.OptimalMoves(), depth);
        // The model-only search is slow, so it checks the smaller cases.
        if (plain.statesVisited <= 500) {
            EXPECT_EQ(fast.OptimalMoves(), ReferenceOptimum(start, target, depth));
        }
        // Both answers are replayed, as the methods may pick different moves of the same length.
        for (const SolveResult* result : {&fast, &plain}) {
            BoardModel replay = start;
            ASSERT_EQ(replay.ApplyMoves(result->moves), result->moves.size());
            EXPECT_TRUE(replay.Matches(target));
        }

        // One move fewer than the optimum is never enough.
        if (fast.OptimalMoves() > 0) {
            SolveResult shallow = Solve(start, target, {.maxDepth = fast.OptimalMoves() - 1});
            EXPECT_EQ(shallow.status, SolveStatus::NotSolvable);
        }
    }
}

// A target tile with an empty picture accepts any picture, so several tiles may be able to fill
// its place. Both methods have to settle on the same length all the same.
TEST(Solver, WildcardTargetsAgreeBetweenMethods) {
    std::mt19937 random(7);
    for (int round = 0; round < 10; ++round) {
        std::vector<TileData> target = RandomLayout(random, 3, 3);
        // About a third of the target tiles give up their picture.
        for (TileData& tile : target)
            if (random() % 3 == 0) tile.ItemImageID.clear();
        std::vector<TileData> tiles = target;
        // The start needs real pictures in those places. Numbers 4 and 5 do not occur among the 1
        // to 3 of the random layout, so these tiles cannot pass for a target tile that names its
        // picture.
        for (TileData& tile : tiles)
            if (tile.ItemImageID.empty()) tile.ItemImageID = "1-11-" + std::to_string(4 + random() % 2);
        BoardModel start(3, 3, tiles);
        // The returned moves are not needed; the call is made for its effect on `start`.
        RandomMoves(random, start, 5);
        SolveResult fast = Solve(start, target, {.maxDepth = 5});
        SolveResult plain = Solve(start, target, {.maxDepth = 5, .method = SolveMethod::BreadthFirst});
        ASSERT_EQ(fast.status, SolveStatus::Solved) << "round " << round;
        ASSERT_EQ(plain.status, SolveStatus::Solved) << "round " << round;
        EXPECT_EQ(fast.OptimalMoves(), plain.OptimalMoves()) << "round " << round;
    }
}

// The tiles have only four rotations of a, b, c, d to reach, and a, c, b, d is none of them. The
// search runs out of layouts long before depth 20, so `exhausted` must be true: no greater depth
// would help.
TEST(Solver, ProvesATargetOutOfReach) {
    // Moves of a single row keep its tiles in cyclic order.
    BoardModel start(4, 1, {Tile(1, 0, 0, "a"), Tile(2, 1, 0, "b"), Tile(3, 2, 0, "c"), Tile(4, 3, 0, "d")});
    std::vector<TileData> target = {Tile(11, 0, 0, "a"), Tile(12, 1, 0, "c"), Tile(13, 2, 0, "b"),
                                    Tile(14, 3, 0, "d")};
    for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst}) {
        SolveResult result = Solve(start, target, {.maxDepth = 20, .method = method});
        EXPECT_EQ(result.status, SolveStatus::NotSolvable);
        EXPECT_TRUE(result.exhausted);
    }
}

TEST(Solver, TargetsNoLayoutCanMatch) {
    BoardModel start(3, 1, {Tile(1, 0, 0, "a"), Tile(2, 1, 0, "b")});
    // In order: no tiles at all, one tile too few, a picture the board lacks, two tiles on one
    // cell, and a wide tile that sticks out past column 2. These are final results, so `exhausted`
    // is expected along with NotSolvable.
    const std::vector<std::vector<TileData>> targets = {
        {},
        {Tile(11, 0, 0, "a")},
        {Tile(11, 0, 0, "a"), Tile(12, 1, 0, "z")},
        {Tile(11, 0, 0, "a"), Tile(12, 0, 0, "b")},
        {Tile(11, 0, 0, "a"), Tile(12, 2, 0, "b", TileType::Size_2x1)},
    };
    for (const std::vector<TileData>& target : targets) {
        for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst}) {
            SolveResult result = Solve(start, target, {.method = method});
            EXPECT_EQ(result.status, SolveStatus::NotSolvable) << target.size();
            EXPECT_TRUE(result.exhausted);
        }
    }
}

// A board that breaks the layout rules gets its own status with the reason as text, so it cannot
// be mistaken for a puzzle without an answer. The 2x2 tile at (0, 0) reaches (1, 1), where the
// second tile stands.
TEST(Solver, RefusesABoardItCannotStandOn) {
    SolveResult overlap =
        Solve(BoardModel(3, 3, {Tile(1, 0, 0, "a", TileType::Size_2x2), Tile(2, 1, 1, "b")}),
              {Tile(11, 0, 0, "a")});
    EXPECT_EQ(overlap.status, SolveStatus::InvalidBoard);
    EXPECT_EQ(overlap.problem, "tiles 1 and 2 share the cell (1, 1)");

    SolveResult tooLarge = Solve(BoardModel(9, 2, {Tile(1, 0, 0, "a")}), {Tile(11, 1, 0, "a")});
    EXPECT_EQ(tooLarge.status, SolveStatus::InvalidBoard);
    EXPECT_EQ(tooLarge.problem, "the board is 9x2 cells; boards of 1x1 to 8x8 cells can be played");
}

// A target record anchored at the end of the int range once sent the search's cell index far off.
TEST(Solver, TargetRecordsFarOffTheBoardNeverMatch) {
    const BoardModel start(3, 3, {Tile(1, 0, 0, "a")});
    // For the wide tile at INT_MAX - 1 the anchor itself is in range, but adding its width of 2
    // passes the end of the int range.
    for (const TileData& far : {Tile(11, INT_MAX, 0, "a"), Tile(11, 0, INT_MAX, "a"),
                                Tile(11, INT_MAX - 1, 0, "a", TileType::Size_2x1)}) {
        for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst}) {
            SolveResult result = Solve(start, {far}, {.maxDepth = 4, .method = method});
            EXPECT_EQ(result.status, SolveStatus::NotSolvable) << far.X << ", " << far.Y;
        }
    }

    LevelData level;
    level.Width = level.Height = 3;
    level.Tiles = {Tile(1, 0, 0, "a")};
    level.TargetTiles = {Tile(11, INT_MAX, 0, "a")};
    // SolveLevel checks the level's records, target included, and refuses them; Solve, given the
    // same target directly, just reports that nothing matches.
    SolveResult refused = SolveLevel(level);
    EXPECT_EQ(refused.status, SolveStatus::InvalidBoard);
    EXPECT_NE(refused.problem.find("target layout"), std::string::npos) << refused.problem;
}

TEST(Solver, GivesUpAtTheStateLimit) {
    // Sixteen different pictures make all tiles distinct, so few layouts coincide and the limit of
    // 50 is used up early.
    std::vector<TileData> target;
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            target.push_back(Tile(1 + y * 4 + x, x, y, std::to_string(y * 4 + x)));
    BoardModel start(4, 4, target);
    ASSERT_EQ(start.ApplyMoves(*ParseBoardMoves("R0+1 C0+1 R1+1 C1+1")), 4u);
    for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst}) {
        SolveResult result = Solve(start, target, {.maxDepth = 20, .method = method, .maxStates = 50});
        // Running out of states proves nothing about the target, so the status differs from
        // NotSolvable and no partial answer is returned.
        EXPECT_EQ(result.status, SolveStatus::SearchLimitReached);
        EXPECT_TRUE(result.moves.empty());
    }
}

TEST(Solver, SolveLevelMatchesTheTargetAsShown) {
    LevelData level;
    level.Width = 2;
    level.Height = 1;
    level.Tiles = {Tile(1, 0, 0, "2-11-3"), Tile(2, 1, 0, "2-11-4")};
    // The first target tile has an item but no picture, which the two calls below treat
    // differently.
    level.TargetTiles = {Tile(10001, 0, 0, ""), Tile(10002, 1, 0, "2-11-4")};
    // Taken as stored, the empty picture takes the 2-11-3 tile; the player sees 1-11-1 there instead.
    EXPECT_EQ(Solve(BoardModel::FromLevel(level), level.TargetTiles).status, SolveStatus::Solved);
    // SolveLevel puts the default picture, 1-11-1, in the place of the empty one. The board has no
    // tile with it, so the target is out of reach for good.
    SolveResult shown = SolveLevel(level);
    EXPECT_EQ(shown.status, SolveStatus::NotSolvable);
    EXPECT_TRUE(shown.exhausted);

    // Now the start has the picture the player is shown, in the wrong column: 2-11-4 on the left
    // and 1-11-1 on the right. One step of row 0 swaps them, and on a width of 2 the steps +1 and
    // -1 are the same move, reported as +1.
    level.Tiles[0].ItemImageID = "1-11-1";
    std::swap(level.Tiles[0].X, level.Tiles[1].X);
    SolveResult moved = SolveLevel(level);
    ASSERT_EQ(moved.status, SolveStatus::Solved);
    EXPECT_EQ(FormatBoardMoves(moved.moves), "R0+1");
}

TEST(Solver, LevelStepLimitFallsBackTo15) {
    LevelData level;
    // Positive limits are kept, down to the smallest, 1. Zero and negative values give 15, which
    // is also what a level without a stored limit has.
    for (auto [stored, limit] : {std::pair{7, 7}, std::pair{1, 1}, std::pair{0, 15}, std::pair{-3, 15}}) {
        level.StepLimit = stored;
        EXPECT_EQ(LevelStepLimit(level), limit);
    }
}

TEST(Solver, MethodNamesRoundTrip) {
    for (SolveMethod method : {SolveMethod::Bidirectional, SolveMethod::BreadthFirst})
        EXPECT_EQ(ParseSolveMethod(SolveMethodName(method)), method);
    // An unknown name gives an empty result instead of some default method.
    EXPECT_FALSE(ParseSolveMethod("ida"));
}

}  // namespace
