/*
 * Passes jobs through a mutex-guarded queue to a lazily started worker; wake_ signals work or
 * stop, done_ a drained queue.
 */
#include "engine/render/SideThread.h"

namespace engine {

SideThread::~SideThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SideThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Started under the lock, so concurrent first posts cannot both create a thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

bool SideThread::Idle() {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !busy_;
}

void SideThread::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SideThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Tests the queue, not stop_, so jobs still queued at destruction run first.
        if (jobs_.empty()) return;  // stopped with nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked so Post can queue more during the job; busy_ keeps Wait from returning early.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) done_.notify_all();
    }
}

}  // namespace engine
