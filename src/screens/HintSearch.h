#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "board/BoardModel.h"
#include "board/Solver.h"
#include "board/TileData.h"

// One solver run on a worker thread, so that the frame never waits for it: started with the
// board as it stands, polled once per frame, dropped (after it ends) when a new one starts.
class HintSearch {
  public:
    // Layouts kept at most: bounds the memory and the time of one hint.
    static constexpr std::size_t MAX_STATES = 4'000'000;

    HintSearch() = default;
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;
    ~HintSearch();

    // Looks for the fewest moves, at most `maxMoves`, from `start` to the target.
    void Start(BoardModel start, std::vector<TileData> targetTiles, std::int32_t maxMoves);
    bool Busy() const;
    // The answer once the search has ended (then no longer busy); nothing before, or when none
    // was started.
    std::optional<SolveResult> TakeResult();

  private:
    std::future<SolveResult> running_;
};
