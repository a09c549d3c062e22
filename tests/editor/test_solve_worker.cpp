#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "board/test_tile_map_fixture.h"
#include "editor/LevelSolveWorker.h"

namespace {

using boardtest::Record;

// Waits (in real time: the worker is a thread) for the newest request's report.
std::optional<LevelSolveReport> AwaitReport(LevelSolveWorker& worker) {
    // Gives up after at least 3000 x 5 ms = 15 s and returns nothing, so a stuck worker fails the
    // test instead of hanging it.
    for (int i = 0; i < 3000; ++i) {
        if (auto report = worker.TakeFinished()) return report;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// One row of three tiles whose target is the row moved one to the right.
LevelData OneMoveLevel() {
    // The tile in column 2 goes to column 0: a move shifts a whole row and wraps round, which
    // makes this one move. Target IDs are the tile IDs plus 10000.
    LevelData level = boardtest::Level(
        3, 1, {Record(1, 0, 0, TileType::Size_1x1, "a"), Record(2, 1, 0), Record(3, 2, 0)},
        {Record(10001, 1, 0, TileType::Size_1x1, "a"), Record(10002, 2, 0), Record(10003, 0, 0)});
    level.StepLimit = 5;
    return level;
}

// An 8x8 board of distinct pictures whose target no short move list reaches: a long search.
LevelData HeavyLevel() {
    LevelData level;
    level.Width = level.Height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::string picture = std::to_string(y * 8 + x);
            level.Tiles.push_back(Record(y * 8 + x + 1, x, y, TileType::Size_1x1, picture));
            // x and y change places, so picture 1 goes from (1, 0) to (0, 1). As no picture occurs
            // twice, no tile can stand in for another.
            level.TargetTiles.push_back(Record(10000 + y * 8 + x + 1, y, x, TileType::Size_1x1, picture));
        }
    return level;
}

TEST(LevelSolveWorker, ReportsTheOptimumOfTheLevelAsPlayed) {
    LevelSolveWorker worker;
    worker.Request(OneMoveLevel());
    auto report = AwaitReport(worker);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->Solved());
    EXPECT_EQ(report->result.OptimalMoves(), 1);
    EXPECT_EQ(SolveDisplayText(*report), "最少 1 步");
    EXPECT_FALSE(report->StepLimitBelowOptimum());
    EXPECT_FALSE(worker.TakeFinished()) << "each report is handed out once";
}

// A level without a target yet needs no search: its report is there at once, whenever the frame
// asks (a headless run draws the same frame every time), and it supersedes a search still running.
TEST(LevelSolveWorker, ALevelWithoutATargetIsReportedAtOnce) {
    LevelSolveWorker worker;
    worker.Request(HeavyLevel());
    LevelData untargeted = OneMoveLevel();
    untargeted.TargetTiles.clear();
    const auto generation = worker.Request(untargeted);
    EXPECT_FALSE(worker.Busy());
    auto report = worker.TakeFinished();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->generation, generation);
    EXPECT_EQ(SolveDisplayText(*report), "还没有目标布局");
    EXPECT_FALSE(worker.TakeFinished()) << "handed out once";

    worker.Request(OneMoveLevel());  // a target again: searched as before
    report = AwaitReport(worker);
    ASSERT_TRUE(report);
    EXPECT_EQ(SolveDisplayText(*report), "最少 1 步");
}

TEST(LevelSolveWorker, ANewerChangeCancelsTheSearchStillRunningForAnOlderOne) {
    LevelSolveWorker worker;
    const auto heavy = worker.Request(HeavyLevel());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the heavy search is under way
    // The heavy search must still be running here; had it ended, there would be nothing to cancel
    // and the count below would be 0.
    EXPECT_TRUE(worker.Busy());
    const auto light = worker.Request(OneMoveLevel());
    EXPECT_GT(light, heavy);
    // Started after the second request, so it measures the stop of the old search plus the light
    // one.
    const auto started = std::chrono::steady_clock::now();
    auto report = AwaitReport(worker);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->generation, light) << "only the newest state's answer is shown";
    EXPECT_TRUE(report->Solved());
    EXPECT_EQ(worker.CancelledCount(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
        << "the cancelled search stops instead of running to its limit";
    EXPECT_FALSE(worker.Busy());
}

TEST(LevelSolveWorker, DisplayTextSaysWhatTheSearchFound) {
    LevelSolveReport report;
    // Reports are filled by hand here, without a worker. A missing target decides the text before
    // the status is looked at.
    report.hasTarget = false;
    EXPECT_EQ(SolveDisplayText(report), "还没有目标布局");

    report.hasTarget = true;
    report.searchDepth = 20;
    report.result.status = SolveStatus::NotSolvable;
    EXPECT_EQ(SolveDisplayText(report), "无法在 20 步内完成");
    report.result.status = SolveStatus::InvalidBoard;
    report.result.problem = "tiles 1 and 2 share the cell (0, 0)";
    EXPECT_EQ(SolveDisplayText(report), "布局有误：tiles 1 and 2 share the cell (0, 0)");

    report.result.status = SolveStatus::Solved;
    // Only the number of moves matters: three moves against a limit of 2 put the limit below the
    // optimum.
    report.result.moves = {BoardMove{}, BoardMove{}, BoardMove{}};
    report.stepLimit = 2;
    EXPECT_EQ(SolveDisplayText(report), "最少 3 步");
    EXPECT_TRUE(report.StepLimitBelowOptimum());
}

TEST(LevelSolveWorker, SearchesPastAStepLimitBelowTheOptimum) {
    // Two rows of distinct pictures, each to be moved one to the right: two moves, whatever the limit.
    LevelData level;
    level.Width = 3;
    level.Height = 2;
    level.StepLimit = 1;
    const char* pictures[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            level.Tiles.push_back(Record(y * 3 + x + 1, x, y, TileType::Size_1x1, pictures[y][x]));
            // Column 2 wraps to (2 + 1) % 3 = 0. Each row needs a shift of its own, hence two
            // moves against a limit of 1.
            level.TargetTiles.push_back(
                Record(10000 + y * 3 + x + 1, (x + 1) % 3, y, TileType::Size_1x1, pictures[y][x]));
        }
    LevelSolveWorker worker;
    worker.Request(level);
    auto report = AwaitReport(worker);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->Solved());
    EXPECT_EQ(report->result.OptimalMoves(), 2);
    // The limit of 1 does not shorten the search; the minimum depth applies, so the real optimum
    // is found and can be compared with the limit.
    EXPECT_EQ(report->searchDepth, LevelSolveWorker::MIN_SEARCH_DEPTH);
    EXPECT_TRUE(report->StepLimitBelowOptimum());
}

}  // namespace
