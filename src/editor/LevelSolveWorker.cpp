/*
 * Solves levels on one background thread and words the outcome for display. A caller queues a
 * level under a new generation number, the loop in Run takes it and solves it with the lock
 * released, and the caller polls for the report. One mutex guards the waiting job, the finished
 * report and the generation counters, while a shared atomic flag asks a running search to stop.
 */
#include "editor/LevelSolveWorker.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

std::string SolveDisplayText(const LevelSolveReport& report) {
    // Tested first because Run skips the solver for a level without a target, so result holds no
    // answer then.
    if (!report.hasTarget) return "还没有目标布局";
    switch (report.result.status) {
        case SolveStatus::Solved:
            return fmt::format("最少 {0} 步", report.result.OptimalMoves());
        case SolveStatus::NotSolvable:
            // A step limit of 12 is searched to depth 20 and reads as 20 here; a limit of 35 reads
            // as 35.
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

LevelSolveWorker::LevelSolveWorker() : thread_([this] { Run(); }) {}

LevelSolveWorker::~LevelSolveWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Dropping the waiting job and flagging the running one keeps join from waiting for a full
        // search.
        pending_.reset();
        if (runningCancel_) runningCancel_->store(true);
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t LevelSolveWorker::Request(LevelData level) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = ++latest_;
        // Overwrites a job that has not started; that job is never solved and does not count in
        // cancelled_.
        pending_ = Job{generation, std::move(level)};
        finished_.reset();
        if (runningCancel_ && running_ != 0) runningCancel_->store(true);
    }
    wake_.notify_all();
    return generation;
}

std::optional<LevelSolveReport> LevelSolveWorker::TakeFinished() {
    std::lock_guard lock(mutex_);
    if (!finished_ || finished_->generation != latest_) return std::nullopt;
    return std::exchange(finished_, std::nullopt);
}

bool LevelSolveWorker::Busy() const {
    std::lock_guard lock(mutex_);
    return pending_.has_value() || running_ != 0;
}

std::uint64_t LevelSolveWorker::LatestGeneration() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

void LevelSolveWorker::Run() {
    for (;;) {
        Job job;
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            job = std::move(*pending_);
            pending_.reset();
            running_ = job.generation;
            runningCancel_ = cancel;
        }

        LevelSolveReport report;
        report.generation = job.generation;
        report.stepLimit = LevelStepLimit(job.level);
        report.searchDepth = std::max(report.stepLimit, MIN_SEARCH_DEPTH);
        report.hasTarget = !job.level.TargetTiles.empty();
        if (report.hasTarget) {
            SolveOptions options;
            options.maxDepth = report.searchDepth;
            options.maxStates = MAX_STATES;
            options.cancel = cancel.get();
            report.result = SolveLevel(job.level, options);
        }

        std::lock_guard lock(mutex_);
        running_ = 0;
        runningCancel_.reset();
        // The flag counts even if the solver ran to its end, since a newer request may have set it
        // just before the lock was taken.
        if (cancel->load() || report.result.status == SolveStatus::Cancelled) {
            cancelled_.fetch_add(1);
            continue;
        }
        if (job.generation == latest_) finished_ = std::move(report);
    }
}
