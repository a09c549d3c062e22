/*
 * Makes one level by trial: design a target layout, scramble a board away from it, then let the
 * solver find the shortest way back. A candidate is kept only if it is solved within the limits
 * and its optimal count is close enough to the scramble length; otherwise the next attempt designs
 * a new target. One random source, seeded from the config's seed, the chapter and the level, runs
 * through all attempts, so a level does not depend on which others are generated.
 */
#include "levelgen/LevelGenerator.h"

#include "board/BoardModel.h"
#include "levelgen/LayoutDesigner.h"
#include "levelgen/Scrambler.h"
#include "levelgen/SeededRandom.h"

#include <chrono>

namespace {

constexpr std::array<TileType, 4> FOOTPRINTS{TileType::Size_1x1, TileType::Size_1x2, TileType::Size_2x1,
                                             TileType::Size_2x2};

// The same layout with raised IDs: tile 1000 becomes 11000.
std::vector<TileData> AsTargetRecords(const std::vector<TileData>& layout) {
    std::vector<TileData> target = layout;
    for (TileData& tile : target) tile.ID += TARGET_ID_OFFSET;
    return target;
}

}  // namespace

std::optional<GeneratedLevel> GenerateLevel(const GeneratorConfig& config, const ChapterSpec& chapter,
                                            std::int32_t levelId, const PictureCatalogue& pictures,
                                            std::string& error) {
    const std::string name = std::to_string(chapter.chapter) + "-" + std::to_string(levelId);
    // Level IDs start at 1; at() throws for 0 or for an ID past the chapter's list.
    const LevelSpec& spec = chapter.levels.at(static_cast<std::size_t>(levelId - 1));
    // DesignTargetLayout also returns nothing when pictures are lacking. Ruling that out first
    // means its failure below can be reported as tiles that do not fit.
    for (TileType type : FOOTPRINTS)
        if (CountOf(spec.tiles, type) > 0 && pictures.Pictures(chapter.chapter, type).empty()) {
            error = "level " + name + ": chapter " + std::to_string(chapter.chapter) + " has no " +
                    SizeCode(type) + " pictures";
            return std::nullopt;
        }

    SeededRandom random(SeededRandom::LevelSeed(config.seed, chapter.chapter, levelId));
    std::int32_t trivial = 0;
    std::int32_t tooHard = 0;
    for (std::int32_t attempt = 1; attempt <= config.attempts; ++attempt) {
        std::optional<std::vector<TileData>> layout =
            DesignTargetLayout(spec, chapter.chapter, pictures, random);
        // Not counted as a failed attempt, because the designer has already used up its own
        // placement tries.
        if (!layout) {
            error = "level " + name + ": the tiles (" + DescribeMix(spec.tiles) + ") do not fit a " +
                    std::to_string(spec.width) + "x" + std::to_string(spec.height) + " board";
            return std::nullopt;
        }
        const std::vector<TileData> target = AsTargetRecords(*layout);
        BoardModel board(spec.width, spec.height, *layout);
        std::vector<BoardMove> scramble = Scramble(board, spec.scramble, random);
        // Random moves can lead back to the target. Checking here saves a solver run.
        if (board.Matches(target)) {
            ++trivial;
            continue;
        }

        SolveOptions options;
        options.maxDepth = static_cast<std::int32_t>(scramble.size());  // the scramble undone is a solution
        options.maxStates = config.maxStates;
        const auto started = std::chrono::steady_clock::now();
        SolveResult proof = Solve(board, target, options);
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // The depth limit leaves room for undoing the scramble, so a failure here is put down to
        // the limit on kept layouts.
        if (!proof.Solved()) {
            ++tooHard;
            continue;
        }
        // With a scramble of 8 and maxShortfall 1, an optimum of 7 passes and 6 is trivial. Zero
        // needs its own test: with a scramble of 1 the limit is 1 - 1 = 0, which 0 would pass.
        if (proof.OptimalMoves() == 0 || proof.OptimalMoves() < spec.scramble - config.maxShortfall) {
            ++trivial;
            continue;
        }

        GeneratedLevel made;
        made.level.ChapterID = chapter.chapter;
        made.level.LevelID = levelId;
        made.level.Width = spec.width;
        made.level.Height = spec.height;
        // An optimum of 7 with slack 3 allows 10 steps.
        made.level.StepLimit = proof.OptimalMoves() + chapter.slack;
        made.level.Tiles = board.Tiles();
        made.level.TargetTiles = target;
        made.scramble = std::move(scramble);
        made.proof = std::move(proof);
        made.attempts = attempt;
        made.solveMilliseconds = milliseconds;
        return made;
    }
    // Each attempt that did not return raised exactly one of the two counters, so they add up to
    // the attempts. The larger one shows whether levels came out too easy or too costly to solve.
    error = "level " + name + ": no candidate passed in " + std::to_string(config.attempts) + " attempts (" +
            std::to_string(trivial) + " trivial, " + std::to_string(tooHard) +
            " beyond the solver's layout limit); lower its scramble or change its board";
    return std::nullopt;
}
