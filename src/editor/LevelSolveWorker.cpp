/*
 * Sends a level to a background search and joins the answer to the depth and step limit it was
 * asked with. Request keeps that half of the report in latest_, and TakeFinished, called
 * repeatedly afterwards, adds the result. A level without target tiles skips the search and waits
 * in known_ instead. SolveDisplayText turns a report into one line of text.
 */
#include "editor/LevelSolveWorker.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

std::string SolveDisplayText(const LevelSolveReport& report) {
    // Tested first, because a report without a target never received a search result.
    if (!report.hasTarget) return "还没有目标布局";
    switch (report.result.status) {
        case SolveStatus::Solved:
            return fmt::format("最少 {0} 步", report.result.OptimalMoves());
        case SolveStatus::NotSolvable:
            return fmt::format("无法在 {0} 步内完成", report.searchDepth);
        case SolveStatus::SearchLimitReached:
            return "布局太复杂，没能算出最少步数";
        case SolveStatus::InvalidBoard:
            return "布局有误：" + report.result.problem;
        case SolveStatus::Cancelled:
            break;
    }
    return "正在计算最少步数…";
}

std::uint64_t LevelSolveWorker::Request(LevelData level) {
    LevelSolveReport report;
    report.stepLimit = LevelStepLimit(level);
    // A step limit of 15 searches 20 deep, a limit of 30 searches 30 deep.
    report.searchDepth = std::max(report.stepLimit, MIN_SEARCH_DEPTH);
    report.hasTarget = !level.TargetTiles.empty();
    if (!report.hasTarget) {
        // Nothing to search: the answer is known now, and handed out on this very frame, not on
        // whichever frame the worker's thread would have been done by.
        worker_.Cancel();
        report.generation = worker_.LatestGeneration();
        latest_ = report;
        known_ = std::move(report);
        return latest_.generation;
    }
    // Otherwise an uncollected report without a target would be handed out for this newer level.
    known_.reset();
    SolveOptions options;
    options.maxDepth = report.searchDepth;
    options.maxStates = MAX_STATES;
    report.generation =
        worker_.Request([level = std::move(level), options](const std::atomic<bool>& cancel) mutable {
            // The flag is the worker's and reaches the job only when it runs, so it can't be set
            // with the other options.
            options.cancel = &cancel;
            return SolveLevel(level, options);
        });
    latest_ = std::move(report);
    return latest_.generation;
}

std::optional<LevelSolveReport> LevelSolveWorker::TakeFinished() {
    if (known_) return std::exchange(known_, std::nullopt);
    auto finished = worker_.TakeFinished();
    // A result of an older generation is dropped, as latest_ no longer describes its level.
    if (!finished || finished->first != latest_.generation) return std::nullopt;
    LevelSolveReport report = latest_;
    report.result = std::move(finished->second);
    return report;
}
