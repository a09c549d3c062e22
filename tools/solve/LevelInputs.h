#pragma once

#include "board/LevelData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One level named on the command line: its level file and the target file that goes with it.
struct LevelInput {
    std::filesystem::path levelFile;
    // Empty when none was given: then "Target{C}_{L}.json" beside the level file is used when it exists.
    std::filesystem::path targetFile;
};

// Pairs the files: one whose name begins with "Target" belongs to the level file before it. Nothing,
// with `error` set, when a target file has no level file of its own before it.
std::optional<std::vector<LevelInput>> GroupLevelFiles(const std::vector<std::string>& files,
                                                       std::string& error);

// The level with its target layout, read as the game reads them: a target file's TargetTiles replace the
// level's own unless they are empty. Nothing, with `error` naming the file, when a file that should be
// there cannot be read or is not a level file.
std::optional<LevelData> LoadLevel(const LevelInput& input, std::string& error);
