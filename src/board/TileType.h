#pragma once

#include <cstdint>
#include <string_view>

// A tile's footprint, width x height in cells. Stored in level files as its number.
enum class TileType : std::int32_t {
    Size_1x1 = 0,
    Size_1x2 = 1,  // one wide, two tall
    Size_2x1 = 2,  // two wide, one tall
    Size_2x2 = 3,
};

// The size code picture ids carry ("1-21-2" is a 2x1 picture): "11", "12", "21", "22"; empty for
// a value outside the four.
constexpr std::string_view TileTypeCode(TileType type) {
    switch (type) {
        case TileType::Size_1x1:
            return "11";
        case TileType::Size_1x2:
            return "12";
        case TileType::Size_2x1:
            return "21";
        case TileType::Size_2x2:
            return "22";
    }
    return "";
}

// The one of four values that belongs to a footprint (a tile template per size, say); `none`
// for a value outside the four.
template <class T>
T ForTileType(TileType type, T size1x1, T size1x2, T size2x1, T size2x2, T none = T{}) {
    switch (type) {
        case TileType::Size_1x1:
            return size1x1;
        case TileType::Size_1x2:
            return size1x2;
        case TileType::Size_2x1:
            return size2x1;
        case TileType::Size_2x2:
            return size2x2;
    }
    return none;
}
