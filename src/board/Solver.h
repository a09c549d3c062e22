#pragma once

#include "board/BoardModel.h"
#include "board/BoardMove.h"
#include "board/TileData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LevelData;

// How the solver searches. Both find a shortest move list.
enum class SolveMethod {
    // Breadth-first from the start and from every layout that wins at once, meeting in the middle: the
    // work grows with the square root of what a one-sided search needs. Falls back to BreadthFirst when
    // the target leaves too many winning layouts to start from.
    Bidirectional,
    // Plain breadth-first search from the start, testing the win rule on every layout: the baseline.
    BreadthFirst,
};

enum class SolveStatus {
    Solved,
    // No move list of at most maxDepth moves wins (SolveResult::exhausted: none of any length does).
    NotSolvable,
    // Gave up after keeping maxStates layouts without an answer either way.
    SearchLimitReached,
    // The start layout cannot stand on the board, or the board is larger than the solver handles.
    InvalidBoard,
    // SolveOptions::cancel was raised before an answer was found.
    Cancelled,
};

struct SolveOptions {
    std::int32_t maxDepth = 20;
    SolveMethod method = SolveMethod::Bidirectional;
    // Memory bound: each layout kept costs 50 to 80 bytes (about 1 GB at the default).
    std::size_t maxStates = 20'000'000;
    // When set, another thread may raise it to stop the search early (SolveStatus::Cancelled).
    const std::atomic<bool>* cancel = nullptr;
};

struct SolveResult {
    SolveStatus status = SolveStatus::NotSolvable;
    // A shortest move list when solved; each move names its band by the band's lowest line.
    std::vector<BoardMove> moves;
    // NotSolvable only: proven for every length, not just up to maxDepth.
    bool exhausted = false;
    std::size_t statesVisited = 0;
    // InvalidBoard only: what is wrong.
    std::string problem;

    bool Solved() const { return status == SolveStatus::Solved; }
    std::int32_t OptimalMoves() const { return static_cast<std::int32_t>(moves.size()); }
};

// The fewest moves that bring `start` to a layout matching `targetTiles` under the win rule, the target
// taken exactly as given (an item without a picture matches any picture).
SolveResult Solve(const BoardModel& start, const std::vector<TileData>& targetTiles,
                  const SolveOptions& options = {});

// The level's initial layout against its target as the player sees it (TargetAsShown).
SolveResult SolveLevel(const LevelData& level, const SolveOptions& options = {});

// The moves a level allows: its StepLimit, or 15 when that is 0 or less, as the in-level screen counts.
std::int32_t LevelStepLimit(const LevelData& level);

// "bidir" and "bfs".
std::string_view SolveMethodName(SolveMethod method);
std::optional<SolveMethod> ParseSolveMethod(std::string_view name);
