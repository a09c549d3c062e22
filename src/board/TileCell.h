#pragma once

#include <cstdint>

// A cell of the board: X counted from 0 at the left, Y from 0 at the bottom.
struct TileCell {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr bool operator==(const TileCell&) const = default;
};
