// Runs the built tidyshop-solve, which the build puts in its root folder, one above the tests.

#include "board/BoardModel.h"
#include "board/LevelData.h"
#include "engine/io/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the pipe could not be opened or the command did not end by a normal
// exit, so it can't be mistaken for one of the tool's own codes 0, 1 and 2.
struct ToolRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Resolves the running test binary instead of the working directory, so the tests can be started
// from anywhere. The first parent_path drops the binary's name and the second its folder:
// build/tests/x gives build/tidyshop-solve.
fs::path SolverPath() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tidyshop-solve";
}

// The arguments go to the shell as they are, so callers must pass each path through Quoted.
ToolRun RunSolver(const std::string& arguments) {
    ToolRun run;
    const std::string command = "'" + SolverPath().string() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    // Reads until the tool closes its output, and appends by count because fread puts no
    // terminator in the buffer.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), read);
    // pclose waits for the command and returns a wait status, not the exit code, which has to be
    // unpacked from it.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// Single quotes keep spaces in a path from splitting the argument. Nothing is escaped, so the path
// must not hold a single quote itself.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class SolverTool : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so a missing tool is reported once
    // instead of as a string of wrong outputs.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(SolverPath())) << "tidyshop-solve is not built: " << SolverPath();
    }

    // Level C-L: a 3x3 board of nine pictures two moves from its target. Writes the level file and,
    // unless told not to, its target file beside it.
    fs::path WriteLevel(std::int32_t chapter, std::int32_t levelNumber, std::int32_t stepLimit,
                        bool withTargetFile = true) {
        LevelData target;
        target.ChapterID = chapter;
        target.LevelID = levelNumber;
        target.Width = 3;
        target.Height = 3;
        target.StepLimit = 0;
        // Fills the board row by row, each tile with its own picture: i = 5 lands at X 2, Y 1 with
        // ID 11005 and picture 1-11-6. As no two pictures are alike, swapped tiles can't pass for
        // a solution.
        for (std::int32_t i = 0; i < 9; ++i) {
            TileData tile(i % 3, i / 3, TileType::Size_1x1, true, "1-11-" + std::to_string(i + 1));
            tile.ID = 11000 + i;
            target.TargetTiles.push_back(tile);
        }
        LevelData level = target;
        level.StepLimit = stepLimit;
        // The level's layout is made from the target by two moves, so undoing them solves it. The
        // tests count on the optimum being exactly 2.
        BoardModel board(3, 3, target.TargetTiles);
        board.ApplyMoves(*ParseBoardMoves("R0+1 C0+1"));
        level.Tiles = board.Tiles();
        // The copied target tiles are dropped, so the level can get its target only from the
        // separate file.
        level.TargetTiles.clear();

        const std::string suffix = std::to_string(chapter) + "_" + std::to_string(levelNumber) + ".json";
        engine::File::WriteAllTextAtomic(dir / ("Level" + suffix), level.ToLevelFileText());
        if (withTargetFile)
            engine::File::WriteAllTextAtomic(dir / ("Target" + suffix), target.ToLevelFileText());
        return dir / ("Level" + suffix);
    }

    testsupport::TempDir dir;
};

TEST_F(SolverTool, PrintsEachLevelWithItsOptimalMoves) {
    fs::path level = WriteLevel(1, 2, 5);
    ToolRun run = RunSolver(Quoted(level) + " " + Quoted(dir / "Target1_2.json"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("level 1-2: board 3x3, 9 tiles, optimal 2 moves: "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("step limit 5, "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" ms, "), std::string::npos) << run.output;
}

// Neither target is named on the command line; each has to be found from its own level's file. The
// option comes after the files here, and before them in the --max-depth tests.
TEST_F(SolverTool, FindsTheTargetBesideALevelGivenAlone) {
    fs::path first = WriteLevel(3, 7, 5);
    fs::path second = WriteLevel(3, 8, 5);
    ToolRun run = RunSolver(Quoted(first) + " " + Quoted(second) + " --method bfs");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("level 3-7: board 3x3, 9 tiles, optimal 2 moves"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("level 3-8: board 3x3, 9 tiles, optimal 2 moves"), std::string::npos)
        << run.output;
}

TEST_F(SolverTool, ExitsOneWhenTheStepLimitIsTooShort) {
    ToolRun run = RunSolver(Quoted(WriteLevel(1, 3, 1)));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("level 1-3: board 3x3, 9 tiles, not solvable within 1 moves"),
              std::string::npos)
        << run.output;
}

// A depth of 4 lets the search find the 2-move answer, but the level allows 1 move, so the exit
// code is still 1.
TEST_F(SolverTool, MaxDepthReachesPastTheStepLimitButStillFails) {
    ToolRun run = RunSolver("--max-depth 4 " + Quoted(WriteLevel(1, 3, 1)));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("optimal 2 moves: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("more than its step limit"), std::string::npos) << run.output;
}

// The level is written with step limit 0, which the tool reports as 15. The depth of 1 is what
// stops the search short of the 2 moves needed.
TEST_F(SolverTool, ExitsOneWhenMaxDepthIsTooShallow) {
    ToolRun run = RunSolver("--max-depth 1 " + Quoted(WriteLevel(1, 4, 0)));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("not solvable within 1 moves (step limit 15,"), std::string::npos)
        << run.output;
}

// A target file that was neither named nor found gives exit code 1, unlike a named or broken one,
// which gives 2.
TEST_F(SolverTool, ExitsOneWithoutATargetLayout) {
    ToolRun run = RunSolver(Quoted(WriteLevel(1, 5, 5, false)));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no target layout to match"), std::string::npos) << run.output;
}

TEST_F(SolverTool, ExitsTwoNamingAFileItCannotRead) {
    fs::path good = WriteLevel(1, 6, 5);
    ToolRun missing = RunSolver(Quoted(dir / "Level9_9.json") + " " + Quoted(good));
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("cannot read level file '" + (dir / "Level9_9.json").string() + "'"),
              std::string::npos)
        << missing.output;
    EXPECT_NE(missing.output.find("level 1-6:"), std::string::npos) << "the other levels still run";

    // Overwrites the target file WriteLevel put beside the good level, so naming the level alone
    // now leads the tool to the broken JSON.
    engine::File::WriteAllTextAtomic(dir / "Target1_6.json", "{ not json");
    ToolRun broken = RunSolver(Quoted(good));
    EXPECT_EQ(broken.exitCode, 2) << broken.output;
    EXPECT_NE(broken.output.find("cannot read target file '" + (dir / "Target1_6.json").string() + "'"),
              std::string::npos)
        << broken.output;

    ToolRun missingTarget = RunSolver(Quoted(good) + " " + Quoted(dir / "Target5_5.json"));
    EXPECT_EQ(missingTarget.exitCode, 2) << missingTarget.output;
}

// The level file does exist beside the target, yet the tool looks only among the arguments before
// it: a level finds its target, not the other way round.
TEST_F(SolverTool, ExitsTwoOnATargetWithoutItsLevel) {
    WriteLevel(1, 7, 5);
    ToolRun run = RunSolver(Quoted(dir / "Target1_7.json"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("has no level file before it"), std::string::npos) << run.output;
}

TEST_F(SolverTool, ExitsTwoOnALayoutThatCannotStand) {
    LevelData level;
    level.Width = 2;
    level.Height = 2;
    // The tile is two cells wide and starts at X 1, so it would cover X 1 and 2, while the last
    // column of a board 2 wide is X 1.
    level.Tiles = {TileData(1, 0, TileType::Size_2x1, true, "a")};
    engine::File::WriteAllTextAtomic(dir / "Level1_8.json", level.ToLevelFileText());
    ToolRun run = RunSolver(Quoted(dir / "Level1_8.json"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("does not lie wholly on the 2x2 board"), std::string::npos) << run.output;
}

}  // namespace
