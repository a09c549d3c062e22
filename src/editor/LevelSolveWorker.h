#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/LevelData.h"
#include "board/SolveWorker.h"
#include "board/Solver.h"
#include "engine/platform/MainLoopWake.h"

// What the solver found for one state of the edited level.
struct LevelSolveReport {
    std::uint64_t generation = 0;
    SolveResult result;
    // How deep the search went, and the step limit the level gives the player.
    std::int32_t searchDepth = 0;
    std::int32_t stepLimit = 0;
    bool hasTarget = false;

    bool Solved() const { return result.Solved(); }
    // Solved, but in more moves than the player is given.
    bool StepLimitBelowOptimum() const { return Solved() && result.OptimalMoves() > stepLimit; }
};

// The line the editor shows for a report: "最少 {0} 步", "无法在 {0} 步内完成", or why there is no answer.
std::string SolveDisplayText(const LevelSolveReport& report);

// Proves the edited level on a thread of its own, so that the editor never waits for the search. Each
// Request supersedes the one before: a search still running for an older state is cancelled, and only
// the report for the newest state is ever handed out.
class LevelSolveWorker {
  public:
    // The search goes at least this deep, and deeper when the step limit is larger, so that a limit
    // below the optimum still shows the optimum.
    static constexpr std::int32_t MIN_SEARCH_DEPTH = 20;
    // About 160 MB at most.
    static constexpr std::size_t MAX_STATES = 2'000'000;

    // Starts proving this state of the level; returns its generation.
    std::uint64_t Request(LevelData level);
    // The report for the newest request once it is done (handed out once), or nothing.
    std::optional<LevelSolveReport> TakeFinished();
    // Whether the newest request is still being searched.
    bool Busy() const { return worker_.Busy(); }
    std::uint64_t LatestGeneration() const { return worker_.LatestGeneration(); }
    // Searches that were stopped because a newer request came.
    std::uint64_t CancelledCount() const { return worker_.CancelledCount(); }

  private:
    // The report of the newest request, but its answer.
    LevelSolveReport latest_;
    // The newest request's report when it needed no search (a level without a target yet).
    std::optional<LevelSolveReport> known_;
    SolveWorker worker_{engine::WakeMainLoop};
};
