#pragma once

#include <cstdint>

#include "board/BoardMove.h"

// The way a drag goes when its distances are asked for. Left and Right name the row axis, Up and
// Down the column axis; the distance lists always hold both signs.
enum class MoveDirection : std::int32_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};

constexpr BoardAxis AxisOf(MoveDirection direction) {
    return direction == MoveDirection::Left || direction == MoveDirection::Right ? BoardAxis::Row
                                                                                 : BoardAxis::Column;
}
