#pragma once

#include "board/TileType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How many tiles of each footprint a level has, indexed by TileType.
using TileMix = std::array<std::int32_t, 4>;

std::int32_t CountOf(const TileMix& mix, TileType type);
std::int32_t TileCount(const TileMix& mix);
std::int32_t CoveredCells(const TileMix& mix);
// "7 1x1, 2 1x2" (footprints without tiles left out).
std::string DescribeMix(const TileMix& mix);

// What one level should be: its board, its tiles and how many random moves scramble it.
struct LevelSpec {
    std::int32_t width = 3;
    std::int32_t height = 3;
    TileMix tiles{};
    std::int32_t scramble = 1;
};

struct ChapterSpec {
    std::int32_t chapter = 1;
    // Moves the step limit grants beyond the optimal count.
    std::int32_t slack = 0;
    // Gold for the first pass of the chapter's level 1; later levels add goldPerLevel each.
    std::int32_t gold = 50;
    // Level 1 first.
    std::vector<LevelSpec> levels;
};

struct GeneratorConfig {
    std::uint64_t seed = 1;
    // How far the optimal count may fall below the scramble before a level counts as trivial.
    std::int32_t maxShortfall = 1;
    // Layouts tried per level before giving up.
    std::int32_t attempts = 200;
    // The solver gives up on a candidate after keeping this many layouts; the candidate is dropped.
    std::size_t maxStates = 4'000'000;
    std::int32_t goldPerLevel = 0;
    std::vector<ChapterSpec> chapters;
};

// Reads the generator's JSON config. Nothing, with `error` set, when it cannot be read or a value is out
// of range (a board larger than the solver handles, more tile cells than board cells, ...).
std::optional<GeneratorConfig> ReadGeneratorConfig(const std::filesystem::path& file, std::string& error);
