#pragma once

#include <cstdint>

// The game manager's coarse state; it gates only StartGame and CompleteLevel.
enum class GameState : std::int32_t {
    Ready = 0,
    Playing = 1,
    Win = 2,
    Editor = 3,
};
