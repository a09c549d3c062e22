// A level file or data folder named on the command line that cannot be used ends the run at once
// with a non-zero status and says why, instead of a run that shows nothing or saves nowhere.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program headless for one frame per bad command line and expects it to stop with
// status 2 and an error text giving the reason. This helper writes the input files into a scratch
// folder, two of them made from a shipped level. A table pairs arguments with expected wording,
// and the loop adds the arguments the rows share. A last run with a usable level and data folder
// must end with 0.
void Write(const fs::path& path, const std::string& text) {
    engine::File::WriteAllTextAtomic(path, text);
}

TEST(UnusableFoldersTest, CommandLineFilesAndFoldersThatCannotBeUsedEndTheRun) {
    testsupport::TempDir scratch;
    const std::string shipped =
        engine::File::ReadAllText(engine::Paths::Resources() / "Levels" / "Level1_1.json").value();
    auto overlapping = nlohmann::ordered_json::parse(shipped);
    // The copy keeps the first tile's cells but gets another ID, so the file is still valid JSON
    // and the fault is the shared place, not a repeated ID.
    auto twin = overlapping["Tiles"][0];
    twin["ID"] = 99999;
    overlapping["Tiles"].push_back(twin);
    Write(scratch / "good.json", shipped);
    Write(scratch / "overlap.json", overlapping.dump());
    Write(scratch / "text.json", "not a level");
    Write(scratch / "a-file", "");

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    };
    const std::string data = (scratch / "data").string();
    const Case cases[] = {
        {"data folder is a file", {"--data-dir", (scratch / "a-file").string()}, "not a folder"},
        {"data folder under a file",
         {"--data-dir", (scratch / "a-file" / "saves").string()},
         "cannot create"},
        {"level file missing",
         {"--scene", "board", "--level-file", (scratch / "missing.json").string()},
         "--level-file: cannot open"},
        {"level file not JSON",
         {"--scene", "board", "--level-file", (scratch / "text.json").string()},
         "--level-file: " + (scratch / "text.json").string()},
        {"level that cannot be played",
         {"--scene", "board", "--level-file", (scratch / "overlap.json").string()},
         "cannot be played"},
        {"target file missing",
         {"--scene", "board", "--level-file", (scratch / "good.json").string(), "--target-file",
          (scratch / "gone.json").string()},
         "--target-file: cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--headless", "--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A data folder row must begin with the flag, since only its first argument is looked at.
        // Other rows get a usable folder, so only their level or target file is at fault.
        if (c.args.front() != "--data-dir") args.insert(args.end(), {"--data-dir", data});
        const testsupport::ToolRun run = testsupport::RunBuiltProgram("tidyshop", args, scratch.path());
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    }

    // The same good.json as in the missing target row, which ties that row's failure to the target
    // file.
    const testsupport::ToolRun good =
        testsupport::RunBuiltProgram("tidyshop",
                                     {"--headless", "--frames", "1", "--data-dir", data, "--scene", "board",
                                      "--level-file", (scratch / "good.json").string()},
                                     scratch.path());
    EXPECT_EQ(good.exitCode, 0) << good.errors;
}

}  // namespace

namespace {

struct TimedRun {
    int status = -1;  // the exit status, or -1 when the run was killed for taking too long
    std::string errors;
};

// The game with a time limit (a read that hangs or grows for ever is killed, and fails the test
// instead of hanging it), its input from `input`.
TimedRun RunWithTimeLimit(const std::vector<std::string>& args, const std::string& input,
                          const fs::path& scratch) {
    const fs::path in = scratch / "input.txt";
    const fs::path err = scratch / "errors.txt";
    Write(in, input);
    std::string command = "timeout -s KILL 60 " + testsupport::BuiltProgram("tidyshop").string();
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " <'" + in.string() + "' >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    TimedRun run;
    run.errors = engine::File::ReadAllText(err).value_or("");
    if (WIFEXITED(raw) && WEXITSTATUS(raw) != 137) run.status = WEXITSTATUS(raw);
    return run;
}

}  // namespace

// A save, the preferences or a level file that is a pipe or a device is reported like any file
// that cannot be read: the game neither waits on it for good nor reads it until memory runs out.
TEST(UnusableFoldersTest, SavesAndLevelFilesThatAreNoFilesAreRefusedAtOnce) {
    testsupport::TempDir scratch;
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    fs::create_symlink("/dev/zero", data / "PlayerData.json");
    ASSERT_EQ(::mkfifo((data / "LevelStates.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((data / "prefs.json").c_str(), 0644), 0);
    const TimedRun saves = RunWithTimeLimit({"--headless", "--driver", "--data-dir", data.string()},
                                            "{\"cmd\":\"state\",\"what\":\"level\"}\n{\"cmd\":\"state\","
                                            "\"what\":\"player\"}\n{\"cmd\":\"quit\"}\n",
                                            scratch.path());
    EXPECT_EQ(saves.status, 0) << saves.errors;
    EXPECT_NE(saves.errors.find("读取文件失败: PlayerData"), std::string::npos) << saves.errors;
    EXPECT_NE(saves.errors.find("读取文件失败: LevelStates"), std::string::npos) << saves.errors;
    EXPECT_NE(saves.errors.find("[Prefs] cannot read the preferences"), std::string::npos) << saves.errors;
    EXPECT_TRUE(fs::is_symlink(data / "PlayerData.json")) << "left as it was";

    ASSERT_EQ(::mkfifo((scratch / "level.json").c_str(), 0644), 0);
    for (const std::string& level : {std::string("/dev/zero"), (scratch / "level.json").string()}) {
        SCOPED_TRACE(level);
        const TimedRun run = RunWithTimeLimit({"--headless", "--frames", "1", "--data-dir", data.string(),
                                               "--scene", "board", "--level-file", level},
                                              "", scratch.path());
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find("not a regular file"), std::string::npos) << run.errors;
    }
}
