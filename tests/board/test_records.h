#pragma once

// Tile and level records for the board tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/LevelData.h"
#include "board/TileData.h"

namespace boardrecords {

inline constexpr TileType Tall = TileType::Size_1x2;
inline constexpr TileType Wide = TileType::Size_2x1;
inline constexpr TileType Big = TileType::Size_2x2;

// A tile with an item whose picture is named after its ID.
inline TileData Tile(std::int32_t id, std::int32_t x, std::int32_t y, TileType type = TileType::Size_1x1) {
    TileData tile(x, y, type, true, "1-11-" + std::to_string(id));
    tile.ID = id;
    return tile;
}

inline LevelData Level(std::int32_t width, std::int32_t height, std::vector<TileData> tiles,
                       std::vector<TileData> target = {}) {
    LevelData level;
    level.Width = width;
    level.Height = height;
    level.Tiles = std::move(tiles);
    level.TargetTiles = std::move(target);
    return level;
}

}  // namespace boardrecords
