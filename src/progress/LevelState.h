#pragma once

#include <cstdint>

// Where a level stands for the player. The numbers are stored in the level-states file.
enum class LevelState : std::int32_t {
    Locked = 0,
    Unlocked = 1,
    Skipped = 2,
    Passed = 3,
};
