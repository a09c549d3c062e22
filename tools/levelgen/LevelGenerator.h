#pragma once

#include "board/BoardMove.h"
#include "board/LevelData.h"
#include "board/Solver.h"
#include "levelgen/GeneratorConfig.h"
#include "levelgen/PictureCatalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GeneratedLevel {
    // Tiles: the scrambled start; TargetTiles: the designed layout, IDs raised by TARGET_ID_OFFSET.
    LevelData level;
    std::vector<BoardMove> scramble;
    // A shortest move list, proven by the solver.
    SolveResult proof;
    // Candidates made before this one was kept (1 when the first was).
    std::int32_t attempts = 0;
    double solveMilliseconds = 0;
};

// Makes level `levelId` (from 1) of a chapter: designs a target, scrambles it, asks the solver for the
// optimal count and keeps the first candidate that is neither solved from the start nor trivial (optimal
// more than maxShortfall below the scramble), nor too hard for the solver within maxStates. StepLimit is
// the optimal count plus the chapter's slack. Reproducible: the candidates depend only on the config's
// seed, the chapter and the level. Nothing, with `error` set, when no candidate passed in `attempts`.
std::optional<GeneratedLevel> GenerateLevel(const GeneratorConfig& config, const ChapterSpec& chapter,
                                            std::int32_t levelId, const PictureCatalogue& pictures,
                                            std::string& error);
