#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Every test process gets a scratch persistent folder and a scratch folder for the editor's levels,
// so no test ever touches a player's saves or writes into the repository's content folder (where
// a development build's editor saves).
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("tidyshop-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("TIDY_PERSISTENT_DIR", dir.c_str(), 1);
    const auto appData = dir / "app-data";
    std::filesystem::create_directories(appData);
    setenv("TIDY_APP_DATA_DIR", appData.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}
