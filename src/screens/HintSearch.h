#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardModel.h"
#include "board/SolveWorker.h"
#include "board/Solver.h"
#include "board/TileData.h"
#include "engine/platform/MainLoopWake.h"

// The hint's search for the board as it stands, on the shared solver worker: a new search
// supersedes the one before, and leaving the level cancels it instead of waiting for it.
class HintSearch {
  public:
    // Layouts kept at most: bounds the memory and the time of one hint.
    static constexpr std::size_t MAX_STATES = 4'000'000;

    // Looks for the fewest moves, at most `maxMoves`, from `start` to the target.
    void Start(BoardModel start, std::vector<TileData> targetTiles, std::int32_t maxMoves);
    // Stops the search under way; its answer is never handed out.
    void Cancel() { worker_.Cancel(); }
    bool Busy() const { return worker_.Busy(); }
    // The answer once the search has ended (then no longer busy); nothing before, or when none
    // was started.
    std::optional<SolveResult> TakeResult();

  private:
    SolveWorker worker_{engine::WakeMainLoop};
};
