/*
 * Packs a search into a job for the worker and unwraps its finished result.
 */
#include "screens/HintSearch.h"

#include <utility>

void HintSearch::Start(BoardModel start, std::vector<TileData> targetTiles, std::int32_t maxMoves) {
    SolveOptions options;
    options.maxDepth = maxMoves;
    options.maxStates = MAX_STATES;
    // The job owns its start board and target; the cancel flag is filled in when the worker runs
    // it.
    worker_.Request([start = std::move(start), target = std::move(targetTiles),
                     options](const std::atomic<bool>& cancel) mutable {
        options.cancel = &cancel;
        return Solve(start, target, options);
    });
}

std::optional<SolveResult> HintSearch::TakeResult() {
    auto finished = worker_.TakeFinished();
    if (!finished) return std::nullopt;
    return std::move(finished->second);
}
