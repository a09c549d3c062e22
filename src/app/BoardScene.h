#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Scene.h"

// What the board development scene shows, from the command line:
//   --level C-L                 the level "Levels/Level{C}_{L}" with "Levels/Target{C}_{L}"
//   --level-file PATH [--target-file PATH]
// With neither, level 1-1.
struct BoardSceneOptions {
    std::string level;
    std::string levelFile;
    std::string targetFile;
};

// "3-12" -> chapter 3, level 12; false for anything else.
bool ParseLevelKey(const std::string& key, std::int32_t& chapter, std::int32_t& level);

// Why the options cannot be used (a malformed --level, a target file without a level file), or
// nothing when they can.
std::optional<std::string> CheckBoardSceneOptions(const BoardSceneOptions& options);
// Why the level files the options name cannot be shown (unreadable, not a level, or a level that
// cannot be played), or nothing when they can or none is named.
std::optional<std::string> CheckBoardSceneFiles(const BoardSceneOptions& options);
// The options the next board scene starts with.
void ConfigureBoardScene(BoardSceneOptions options);

// Registers the component types the board scene names: the board's, the item pictures' and the
// scene's own controller. Safe to call more than once.
void RegisterBoardSceneComponents();
// The scene "board" (template "Scenes/board"). It registers the driver state "board" while it runs.
engine::SceneBuilder BoardSceneBuilder();
