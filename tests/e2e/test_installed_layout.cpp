/*
 * Builds a small installed tree in a temporary folder, runs the game from it without a window for
 * 30 frames, and then looks at what it left in a scratch home folder. The save files show where it
 * writes, and the paths in its log show which data folder it used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace fs = std::filesystem;

// The game laid out as the Debian package installs it (bin/tidyshop, share/tidyshop) finds its
// data beside itself and saves in the player's folder, with none of the build's variables set.
TEST(InstalledLayout, TheInstalledGameReadsItsShareFolderAndSavesInTheHomeFolder) {
    testsupport::TempDir root;
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share");
    fs::copy_file(testsupport::BuiltProgram("tidyshop"), root / "usr/bin/tidyshop");
    // The program is a copy but the data folder is a link, so the two locations have different
    // names and the log can tell them apart.
    fs::create_directory_symlink(engine::Paths::DataRoot(), root / "usr/share/tidyshop");
    const fs::path home = root / "home";
    fs::create_directories(home);

    const std::string command =
        "env -u TIDY_DATA_ROOT -u TIDY_APP_DATA_DIR -u TIDY_PERSISTENT_DIR -u XDG_DATA_HOME "
        "ASAN_OPTIONS=detect_leaks=0 HOME='" +
        home.string() + "' '" + (root / "usr/bin/tidyshop").string() +
        "' --headless --scene game --frames 30 >/dev/null 2>'" + (root / "stderr").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << engine::File::ReadAllText(root / "stderr").value_or("");

    const fs::path saves = home / ".local/share/TidyShop";
    EXPECT_TRUE(fs::exists(saves / "PlayerData.json"));
    EXPECT_TRUE(fs::exists(saves / "LevelStates.json"));
    const std::string logText = engine::File::ReadAllText(saves / "tidyshop.log").value_or("");
    EXPECT_NE(logText.find((root / "usr/share/tidyshop").string()), std::string::npos) << logText;
    // The link's own path must be logged and its destination must not, which rules out a fallback
    // to the build's data folder.
    EXPECT_EQ(logText.find(engine::Paths::DataRoot().string()), std::string::npos) << logText;
}
