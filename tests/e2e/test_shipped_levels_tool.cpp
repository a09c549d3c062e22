// Runs the level generator of the build (tidyshop-levelgen) on small configs: a seed reproduces its
// files byte for byte, its levels prove, and it refuses what it cannot make or win.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board/LevelData.h"
#include "engine/io/FileSystem.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ToolRun;

// The result carries the exit code and the error text, which the tests compare with the expected
// refusals.
ToolRun RunLevelgen(const std::vector<std::string>& args, const fs::path& scratch) {
    return testsupport::RunBuiltProgram("tidyshop-levelgen", args, scratch);
}

std::string Pictures() {
    return (fs::path(TIDY_SOURCE_DIR) / "content" / "items" / "pictures.json").string();
}

// Two chapters of two levels: single-cell tiles, then every footprint.
constexpr const char* SMALL_CONFIG = R"({
    "seed": 11, "maxShortfall": 1, "attempts": 100, "goldPerLevel": 5,
    "chapters": [
        {"chapter": 1, "slack": 3, "gold": 40, "levels": [
            {"board": "3x3", "tiles": {"1x1": 7}, "scramble": 3, "count": 2}]},
        {"chapter": 4, "slack": 1, "gold": 90, "levels": [
            {"board": "4x4", "tiles": {"1x1": 4, "1x2": 1, "2x1": 1, "2x2": 1}, "scramble": 4},
            {"board": "5x4", "tiles": {"1x1": 8, "1x2": 2, "2x1": 2}, "scramble": 5}]}
    ]})";

// Maps file names to contents, so comparing two results compares the set of names and every byte.
// An unreadable file counts as empty.
std::map<std::string, std::string> ReadFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = engine::File::ReadAllText(entry.path()).value_or("");
    return files;
}

// Level name to optimal count, from a solutions file.
std::map<std::string, int> OptimalCounts(const fs::path& solutions) {
    std::map<std::string, int> counts;
    // value() throws if the tool wrote no solutions file, which fails the test at this point.
    const auto root = nlohmann::json::parse(engine::File::ReadAllText(solutions).value());
    for (const auto& entry : root.at("levels"))
        counts[entry.at("level").get<std::string>()] = entry.at("optimal").get<int>();
    return counts;
}

// Gives each test a temporary folder of its own with the small config in it. Generate writes a
// level folder and a solutions file there, and Prove reads such a folder back, so a test can
// change files between the two.
class LevelgenTool : public ::testing::Test {
  protected:
    void SetUp() override { engine::File::WriteAllTextAtomic(dir / "config.json", SMALL_CONFIG); }

    ToolRun Generate(const std::string& outName, std::vector<std::string> extra = {}) {
        // The solutions file is placed beside the output folder and not in it, so ReadFolder sees
        // nothing but the level files and the gold table.
        std::vector<std::string> args{"generate",
                                      "--config",
                                      (dir / "config.json").string(),
                                      "--pictures",
                                      Pictures(),
                                      "--out-dir",
                                      (dir / outName).string(),
                                      "--solutions",
                                      (dir / (outName + ".solutions.json")).string()};
        // Extra arguments come last; --seed 12 takes the place of the seed 11 in the config.
        args.insert(args.end(), extra.begin(), extra.end());
        return RunLevelgen(args, dir.path());
    }

    // Takes names relative to the temporary folder: the first is read, the second is the solutions
    // file to write.
    ToolRun Prove(const std::string& folder, const std::string& solutions) {
        return RunLevelgen(
            {"prove", "--levels-dir", (dir / folder).string(), "--solutions", (dir / solutions).string()},
            dir.path());
    }

    testsupport::TempDir dir;
};

TEST_F(LevelgenTool, TheSeedReproducesEveryFileAndTheLevelsProve) {
    ASSERT_EQ(Generate("first").exitCode, 0);
    ASSERT_EQ(Generate("again").exitCode, 0);
    ASSERT_EQ(Generate("other", {"--seed", "12"}).exitCode, 0);

    const auto first = ReadFolder(dir / "first");
    EXPECT_EQ(first.size(), 4u * 2 + 1) << "four levels with their targets and the gold table";
    EXPECT_EQ(first, ReadFolder(dir / "again"));
    EXPECT_EQ(engine::File::ReadAllText(dir / "first.solutions.json"),
              engine::File::ReadAllText(dir / "again.solutions.json"));
    // One differing level is enough to show that the seed has an effect.
    EXPECT_NE(first.at("Level4_2.json"), ReadFolder(dir / "other").at("Level4_2.json"));

    const LevelData level = LevelData::FromLevelFileText(first.at("Level4_1.json"));
    const std::map<std::string, int> optimal = OptimalCounts(dir / "first.solutions.json");
    ASSERT_TRUE(optimal.contains("4-1"));
    // The config scrambles this level by 4 moves and allows a shortfall of 1, so the shortest
    // solution may not be below 3.
    EXPECT_GE(optimal.at("4-1"), 3) << "4 random moves, at most one short";
    EXPECT_EQ(level.StepLimit, optimal.at("4-1") + 1) << "the chapter's slack";

    const auto gold = nlohmann::json::parse(first.at("LevelGoldRewards.json")).at("levelRewards");
    ASSERT_EQ(gold.size(), 4u);
    // Each level adds 5 to its chapter's base: 40 and 45 for chapter 1, then 90 and 95 for chapter
    // 4. Index 1 is therefore level 1-2, and index 3 is level 4-2.
    EXPECT_EQ(gold[1].at("goldAmount"), 45);
    EXPECT_EQ(gold[3].at("goldAmount"), 95);

    // Proving the written files again finds the same optimal counts.
    ASSERT_EQ(Prove("first", "proved.json").exitCode, 0);
    EXPECT_EQ(OptimalCounts(dir / "proved.json"), optimal);
}

TEST_F(LevelgenTool, ProveFailsOnALevelThatCannotBeWonOrIsAlreadyWon) {
    ASSERT_EQ(Generate("levels").exitCode, 0);
    // Must be read before the level is altered, since the tight limit below is one less than this
    // count.
    const int optimal = OptimalCounts(dir / "levels.solutions.json").at("1-2");
    const fs::path file = dir / "levels" / "Level1_2.json";
    const LevelData original = LevelData::FromLevelFileText(engine::File::ReadAllText(file).value());

    LevelData tooTight = original;
    tooTight.StepLimit = optimal - 1;
    LevelData alreadyWon = original;
    // The starting tiles become the target layout, so the level is won before a move is made.
    alreadyWon.Tiles =
        LevelData::FromLevelFileText(engine::File::ReadAllText(dir / "levels" / "Target1_2.json").value())
            .TargetTiles;
    // Brings the IDs back to the level file's range, 10001 to 1, so that the target file still
    // pairs with them.
    for (TileData& tile : alreadyWon.Tiles) tile.ID -= 10000;

    const struct {
        const char* name;
        // Holds references, which is fine because both levels are locals that outlive the loop.
        const LevelData& level;
        const char* message;
    } cases[] = {
        {"step limit below the optimal count", tooTight, "level 1-2: not solvable within its step limit"},
        {"start layout is the target", alreadyWon, "level 1-2: already solved at the start"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the same level in each round; its target and the other three levels stay as
        // generated, so the error can be tied to 1-2.
        engine::File::WriteAllTextAtomic(file, c.level.ToLevelFileText());
        const ToolRun run = Prove("levels", "proved.json");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // The solutions file is still written after a failure, or reading it would throw; the
        // failed level is simply absent.
        EXPECT_FALSE(OptimalCounts(dir / "proved.json").contains("1-2"));
    }
}

TEST_F(LevelgenTool, GenerateRefusesWhatItCannotMake) {
    // Exit code 2 goes with configs turned down for what they ask, and 1 with a config that is
    // accepted but yields no suitable level. Nine single tiles fill a 3x3 board, for example, and
    // leave no cell to move into.
    const struct {
        const char* name;
        const char* level;
        int exitCode;
        const char* message;
    } cases[] = {
        {"no empty cell", R"({"board": "3x3", "tiles": {"1x1": 9}, "scramble": 2})", 2, "at least one cell"},
        {"board beyond the solver", R"({"board": "9x3", "tiles": {"1x1": 4}, "scramble": 2})", 2,
         "boards are 2x2"},
        {"unknown footprint", R"({"board": "3x3", "tiles": {"3x1": 1}, "scramble": 2})", 2,
         "unknown footprint"},
        {"too deep for the board", R"({"board": "3x3", "tiles": {"1x1": 2}, "scramble": 9})", 1,
         "no candidate passed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the config from SetUp, which Generate reads by the same name. The 20 attempts
        // limit how long the case without a suitable candidate searches.
        engine::File::WriteAllTextAtomic(
            dir / "config.json",
            std::string(R"({"attempts": 20, "chapters": [{"chapter": 2, "levels": [)") + c.level + "]}]}");
        const ToolRun run = Generate("refused");
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Even the output folder must be absent, so a refused run leaves no partial set of levels
        // behind.
        EXPECT_FALSE(fs::exists(dir / "refused")) << "nothing is written when a level fails";
    }
}

}  // namespace
