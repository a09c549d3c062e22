#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Every test process gets a scratch persistent folder, so no test ever touches a player's saves.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("tidyshop-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("TIDY_PERSISTENT_DIR", dir.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}
