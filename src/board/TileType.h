#pragma once

#include <cstdint>

// A tile's footprint, width x height in cells. Stored in level files as its number.
enum class TileType : std::int32_t {
    Size_1x1 = 0,
    Size_1x2 = 1,  // one wide, two tall
    Size_2x1 = 2,  // two wide, one tall
    Size_2x2 = 3,
};
