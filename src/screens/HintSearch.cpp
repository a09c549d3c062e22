/*
 * Runs Solve through std::async and hands its result over once, through the future in `running_`.
 */
#include "screens/HintSearch.h"

#include <chrono>
#include <utility>

HintSearch::~HintSearch() {
    if (running_.valid()) running_.wait();
}

void HintSearch::Start(BoardModel start, std::vector<TileData> targetTiles, std::int32_t maxMoves) {
    // Blocks the caller until an earlier search has ended.
    if (running_.valid()) running_.wait();
    SolveOptions options;
    options.maxDepth = maxMoves;
    options.maxStates = MAX_STATES;
    running_ = std::async(std::launch::async, [start = std::move(start), target = std::move(targetTiles),
                                               options] { return Solve(start, target, options); });
}

bool HintSearch::Busy() const {
    return running_.valid() && running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::optional<SolveResult> HintSearch::TakeResult() {
    if (!running_.valid() || Busy()) return std::nullopt;
    // get() empties the future, so the next call finds it invalid and returns nothing.
    return running_.get();
}
