#pragma once

#include "board/TileData.h"
#include "engine/data/Record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One level: the board size, the step limit and the initial and target layouts.
class LevelData {
  public:
    std::int32_t ChapterID = 1;
    std::int32_t LevelID = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t StepLimit = 15;
    std::vector<TileData> Tiles;
    std::vector<TileData> TargetTiles;

    // "{chapter}-{level}", e.g. "2-11".
    std::string GetFullLevelID() const;

    // The level file text: the fields in the order above, indented by 4 spaces.
    std::string ToLevelFileText() const;
    // Keys missing from the text keep their defaults. Throws engine::JsonError.
    static LevelData FromLevelFileText(std::string_view text);

    bool operator==(const LevelData& other) const = default;
};

TIDY_RECORD_DECLARE(LevelData);
