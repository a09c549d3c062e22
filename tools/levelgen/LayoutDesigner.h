#pragma once

#include "board/TileData.h"
#include "levelgen/GeneratorConfig.h"
#include "levelgen/PictureCatalogue.h"
#include "levelgen/SeededRandom.h"

#include <cstdint>
#include <optional>
#include <vector>

// The first ID of a level's tiles; the target file's tiles carry the same IDs raised by TARGET_ID_OFFSET.
inline constexpr std::int32_t FIRST_TILE_ID = 1000;
inline constexpr std::int32_t TARGET_ID_OFFSET = 10000;

// Lays out a target: every tile of the mix at a random free place on the board (the large ones first, so
// that they always find room), each carrying a picture of the chapter for its footprint. Within one
// footprint the pictures come in a shuffled order and repeat only once all have been used. The tiles are
// listed bottom row first, left to right, with IDs from FIRST_TILE_ID. Nothing when the tiles did not fit
// in a number of tries or the chapter lacks pictures of a footprint the mix needs.
std::optional<std::vector<TileData>> DesignTargetLayout(const LevelSpec& spec, std::int32_t chapter,
                                                        const PictureCatalogue& pictures,
                                                        SeededRandom& random);
