// Runs the real game headless on a fresh data folder: the first run writes the player record and
// the level states as a new game has them, and a second run reads them back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/LevelData.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;  // -1: killed by a signal or by the time limit
    std::string log;    // what the game wrote to stderr
};

// Runs the game to its end. The editor's resources folder points into `root`, so that a run
// without packaged levels never writes its default level into the source tree.
RunResult RunGame(const fs::path& root, const std::vector<std::string>& args,
                  const std::string& teardown = "") {
    const fs::path logFile = root / "stderr.txt";
    RunResult result;
    std::vector<std::string> environment{"TIDY_APP_DATA_DIR=" + (root / "app").string()};
    if (!teardown.empty()) environment.push_back("TIDYSHOP_TEARDOWN=" + teardown);
    testsupport::RunningProgram game("tidyshop", args, {false, false, logFile}, environment);
    if (!game.started()) return result;
    result.exitCode = game.Wait(std::chrono::minutes(2));
    if (game.timedOut()) ADD_FAILURE() << "the game did not end within two minutes";
    result.log = engine::File::ReadAllText(logFile).value_or("");
    return result;
}

// The level keys of the packaged catalogue, in catalogue order, read the way the game reads them.
std::vector<std::string> PackagedLevelKeys() {
    std::vector<LevelData> levels;
    std::error_code ec;
    for (fs::directory_iterator it(engine::Paths::Resources() / "Levels", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().stem().string();
        if (it->path().extension() != ".json" || name.starts_with("Target") || name == "LevelGoldRewards")
            continue;
        try {
            levels.push_back(
                LevelData::FromLevelFileText(engine::File::ReadAllText(it->path()).value_or("")));
        } catch (const std::exception&) {
        }
    }
    std::stable_sort(levels.begin(), levels.end(), [](const LevelData& a, const LevelData& b) {
        return a.ChapterID != b.ChapterID ? a.ChapterID < b.ChapterID : a.LevelID < b.LevelID;
    });
    std::vector<std::string> keys;
    for (const auto& level : levels)
        if (std::find(keys.begin(), keys.end(), level.GetFullLevelID()) == keys.end())
            keys.push_back(level.GetFullLevelID());
    if (keys.empty()) keys.push_back("1-1");  // the default level
    return keys;
}

// 1-1 open and every other level locked, 1-1 first and the rest in catalogue order.
std::string FirstRunLevelStates(const std::vector<std::string>& keys) {
    auto entry = [](const std::string& key, int state) {
        return R"({"levelKey":")" + key + R"(","state":)" + std::to_string(state) + R"(,"bestStep":-1})";
    };
    std::string text = R"({"states":[)" + entry("1-1", 1);
    for (const auto& key : keys)
        if (key != "1-1") text += "," + entry(key, 0);
    return text + "]}";
}

// The title screen starts a background track on every run and records which one it chose; the
// rest of the player record is what the runs must leave as a new game has it.
std::string WithoutTrackChoice(std::string player) {
    const std::string key = R"("lastBGMIndex":)";
    const std::size_t at = player.find(key);
    if (at == std::string::npos) return player;
    const std::size_t end = player.find_first_of(",}", at);
    return player.replace(at + key.size(), end - at - key.size(), "N");
}

TEST(FirstRunHeadlessTest, FreshDataFolderGetsNewGameFilesThatASecondRunKeeps) {
    testsupport::TempDir root;
    const fs::path data = root / "data";
    const std::vector<std::string> args{"--headless", "--frames",   "5",          "--scene",
                                        "game",       "--data-dir", data.string()};

    const RunResult first = RunGame(root.path(), args);
    ASSERT_EQ(first.exitCode, 0) << first.log;
    // A new game finds every file it looks for; only a screen whose template is not built yet may
    // be reported missing.
    std::istringstream lines(first.log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[error]") != std::string::npos) {
            EXPECT_NE(line.find("资源包 ui 中没有面板"), std::string::npos) << line;
        }
    }
    const std::string player = WithoutTrackChoice(
        engine::File::ReadAllText(data / "PlayerData.json").value_or("<no PlayerData.json>"));
    const std::string states =
        engine::File::ReadAllText(data / "LevelStates.json").value_or("<no LevelStates.json>");
    EXPECT_EQ(
        player,
        R"({"totalGold":0,"lastChapterIndex":0,"lastPlayedChapter":1,"lastPlayedLevel":1,"currentSkinId":1,)"
        R"("ownedSkinIds":[1],"GuideShown":false,"GuildTest":false,"musicVolume":1.0,"soundVolume":1.0,)"
        R"("shakeEnabled":true,"lastBGMIndex":N})");
    EXPECT_EQ(states, FirstRunLevelStates(PackagedLevelKeys()));

    const RunResult second = RunGame(root.path(), args);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.log.find("无法加载关卡状态"), std::string::npos) << second.log;
    EXPECT_EQ(WithoutTrackChoice(engine::File::ReadAllText(data / "PlayerData.json").value_or("")), player);
    EXPECT_EQ(engine::File::ReadAllText(data / "LevelStates.json"), states);
    EXPECT_FALSE(fs::exists(data / "PlayerData.json.broken"));
    EXPECT_FALSE(fs::exists(data / "LevelStates.json.broken"));
}

// The text of the last line a log holds, after its time and level.
std::string LastLineText(std::string log) {
    while (!log.empty() && log.back() == '\n') log.pop_back();
    const std::string line = log.substr(log.rfind('\n') + 1);
    const size_t level = line.find("] ", line.find("] ") + 2);
    return level == std::string::npos ? line : line.substr(level + 2);
}

// A release build's headless run ends without tearing the game down: what the run changed is on
// the disk all the same, as after the whole teardown, and the log holds its last line.
TEST(FirstRunHeadlessTest, AQuitWithoutTeardownKeepsWhatTheRunChanged) {
    std::string savedAfterFullTeardown;
    for (const std::string teardown : {"full", "quick"}) {
        SCOPED_TRACE(teardown);
        testsupport::TempDir root;
        const fs::path data = root / "data";
        const RunResult run = RunGame(
            root.path(),
            {"--headless", "--frames", "3", "--scene", "game", "--unlock-all", "--data-dir", data.string()},
            teardown);
        ASSERT_EQ(run.exitCode, 0) << run.log;
        const std::string states = engine::File::ReadAllText(data / "LevelStates.json").value_or("");
        EXPECT_NE(states, FirstRunLevelStates(PackagedLevelKeys())) << "the unlocked levels were not saved";
        if (savedAfterFullTeardown.empty())
            savedAfterFullTeardown = states;
        else
            EXPECT_EQ(states, savedAfterFullTeardown);
        // The log file ends with the run's last line, as standard error does.
        const std::string log = engine::File::ReadAllText(data / "tidyshop.log").value_or("");
        const std::string last = LastLineText(run.log);
        ASSERT_FALSE(last.empty()) << run.log;
        EXPECT_EQ(LastLineText(log), last);
    }
}

}  // namespace
