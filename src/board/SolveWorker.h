#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "board/Solver.h"

// Solver runs on a thread of their own, so that the frame never waits for a search: the hint of
// the in-level screen and the editor's count both use one. Each request supersedes the one
// before: a search still running for an older request is cancelled (SolveOptions::cancel), and
// only the answer to the newest request is ever handed out. The main thread asks for it once per
// frame (TakeFinished); nothing crosses back by itself but the `found` call, made on the worker's
// thread once an answer is ready to take (the game wakes a resting window with it). Dropping the worker
// cancels the running search and waits only for it to notice, never for it to finish. Its thread starts with
// the first request.
class SolveWorker {
  public:
    // A search; it is to stop early when `cancel` becomes true.
    using Search = std::function<SolveResult(const std::atomic<bool>& cancel)>;

    explicit SolveWorker(std::function<void()> found = {});
    ~SolveWorker();
    SolveWorker(const SolveWorker&) = delete;
    SolveWorker& operator=(const SolveWorker&) = delete;

    // Starts a search; returns its generation (1, 2, ...).
    std::uint64_t Request(Search search);
    // The newest request's answer once it is found (handed out once), with its generation.
    std::optional<std::pair<std::uint64_t, SolveResult>> TakeFinished();
    // Cancels the running search and forgets the pending one; nothing is handed out for either.
    void Cancel();
    // Whether the newest request is still waiting or being searched.
    bool Busy() const;
    std::uint64_t LatestGeneration() const;
    // Searches that were stopped because a newer request came (or Cancel).
    std::uint64_t CancelledCount() const { return cancelled_.load(); }

  private:
    struct Job {
        std::uint64_t generation = 0;
        Search search;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    std::optional<std::pair<std::uint64_t, SolveResult>> finished_;
    std::uint64_t latest_ = 0;
    std::uint64_t running_ = 0;  // generation being searched, 0 for none
    std::shared_ptr<std::atomic<bool>> runningCancel_;
    std::atomic<std::uint64_t> cancelled_{0};
    bool stopping_ = false;
    std::function<void()> found_;
    std::thread thread_;
};
