#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// A tile's footprint, width x height in cells. Stored in level files as its number.
enum class TileType : std::int32_t {
    Size_1x1 = 0,
    Size_1x2 = 1,  // one wide, two tall
    Size_2x1 = 2,  // two wide, one tall
    Size_2x2 = 3,
};

// A footprint's width and height in cells; an unknown value counts as 1 x 1.
constexpr std::int32_t TileWidthOf(TileType type) {
    return type == TileType::Size_2x1 || type == TileType::Size_2x2 ? 2 : 1;
}
constexpr std::int32_t TileHeightOf(TileType type) {
    return type == TileType::Size_1x2 || type == TileType::Size_2x2 ? 2 : 1;
}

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

// The position of a size among the four, in the order of their values; nothing for an unknown value.
constexpr std::optional<std::size_t> TileTypeIndex(TileType type) {
    const auto value = static_cast<std::int32_t>(type);
    if (value < 0 || value > 3) return std::nullopt;
    return static_cast<std::size_t>(value);
}

// The one of four things (templates, sprites) that belongs to a tile size, in the order 1x1, 1x2,
// 2x1, 2x2; a default-made T for an unknown size.
template <typename T>
T ForTileType(TileType type, const T& size1x1, const T& size1x2, const T& size2x1, const T& size2x2) {
    const std::optional<std::size_t> index = TileTypeIndex(type);
    if (!index) return T{};
    const T* choices[4] = {&size1x1, &size1x2, &size2x1, &size2x2};
    return *choices[*index];
}
