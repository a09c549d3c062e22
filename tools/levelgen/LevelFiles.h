#pragma once

#include "board/LevelData.h"
#include "levelgen/GeneratorConfig.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

std::string LevelFileName(std::int32_t chapter, std::int32_t level);
std::string TargetFileName(std::int32_t chapter, std::int32_t level);

// Writes "Level{C}_{L}.json" (the initial layout, TargetTiles empty) and "Target{C}_{L}.json" (the target
// layout in TargetTiles, Tiles empty, StepLimit 0) into the folder, as the level editor writes them.
// Throws std::runtime_error when a file cannot be written.
void WriteLevelFiles(const std::filesystem::path& folder, const LevelData& level);

// The first-pass gold of a level: its chapter's gold plus goldPerLevel for each level before it.
std::int32_t LevelGold(const GeneratorConfig& config, const ChapterSpec& chapter, std::int32_t level);
// "LevelGoldRewards.json": a row for every level of every chapter of the config. Throws
// std::runtime_error when it cannot be written.
void WriteGoldTable(const std::filesystem::path& file, const GeneratorConfig& config);

// Every "Level{C}_{L}.json" of the folder with the target layout of its "Target{C}_{L}.json", read as the
// game reads them, ordered by chapter and level. Nothing, with `error` set, when one does not read.
std::optional<std::vector<LevelData>> ReadLevelFolder(const std::filesystem::path& folder,
                                                      std::string& error);
