/*
 * Holds one waiting job and one finished answer, both guarded by the mutex along with the
 * generation counter. Request fills the waiting slot, Run empties it, searches without the lock
 * and files the answer, and TakeFinished collects it. Request and Cancel raise the counter, which
 * makes older answers stale.
 */
#include "board/SolveWorker.h"

SolveWorker::SolveWorker(std::function<void()> found) : found_(std::move(found)) {}

SolveWorker::~SolveWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
        if (runningCancel_) runningCancel_->store(true);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t SolveWorker::Request(Search search) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = ++latest_;
        pending_ = Job{generation, std::move(search)};
        finished_.reset();
        if (runningCancel_ && running_ != 0) runningCancel_->store(true);
    }
    // The thread starts with the first search: a screen that never asks costs no thread (a
    // browser page has only a few to give).
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
    return generation;
}

void SolveWorker::Cancel() {
    std::lock_guard lock(mutex_);
    // Generations can therefore skip: request 1, a cancel, then request 3.
    ++latest_;  // whatever is still found belongs to no request
    pending_.reset();
    finished_.reset();
    if (runningCancel_ && running_ != 0) runningCancel_->store(true);
}

std::optional<std::pair<std::uint64_t, SolveResult>> SolveWorker::TakeFinished() {
    std::lock_guard lock(mutex_);
    if (!finished_ || finished_->first != latest_) return std::nullopt;
    return std::exchange(finished_, std::nullopt);
}

bool SolveWorker::Busy() const {
    std::lock_guard lock(mutex_);
    // Before the first request both numbers are 0, which must not count as busy.
    return pending_.has_value() || (running_ != 0 && running_ == latest_);
}

std::uint64_t SolveWorker::LatestGeneration() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

void SolveWorker::Run() {
    for (;;) {
        Job job;
        // A fresh flag per job keeps a late cancel of one search from stopping the next.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            job = std::move(*pending_);
            // A moved-from optional still holds a value, so without this the loop would run an
            // emptied job.
            pending_.reset();
            running_ = job.generation;
            runningCancel_ = cancel;
        }

        SolveResult result = job.search(*cancel);

        bool found = false;
        {
            std::lock_guard lock(mutex_);
            running_ = 0;
            runningCancel_.reset();
            // A search that completed but was cancelled before this lock is dropped and counted
            // too.
            if (cancel->load() || result.status == SolveStatus::Cancelled) {
                cancelled_.fetch_add(1);
                continue;
            }
            if (job.generation == latest_) {
                finished_ = std::make_pair(job.generation, std::move(result));
                found = true;
            }
        }
        // Called after the lock is released, so the callback may call TakeFinished without
        // deadlock.
        if (found && found_) found_();
    }
}
