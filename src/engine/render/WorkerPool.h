#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Threads that take the items of a piece of work side by side with the calling one. Kept for
// work frames hand out again and again (`Frames`: the drawn-size copies of a tween every frame, a
// screen's pictures decoded together): a thread started for it maps and faults in a stack, and its
// end unmaps it again on every core; made for one piece of work that comes seldom.
class WorkerPool {
  public:
    // The threads to start for work of at most `most` threads the calling one among them: never
    // more than the machine has.
    static unsigned HelpersFor(size_t most);
    // The threads a frame hands its side-by-side work to (the pictures it shows decoded together,
    // its drawn-size copies), started once and kept for the whole run; in the browser, none.
    static WorkerPool& Frames();

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls each(i) for every i below count on the pool's threads and the calling one, and returns
    // when all are done. Items are handed out in order, so the costliest should come first. A call
    // from inside an item is run the same way (the caller never waits for a thread to be free).
    void Run(size_t count, const std::function<void(size_t)>& each);
    // The same, the calling thread first doing `alongside` (work only it may do) while the pool's
    // threads take the items, then taking what is left of them.
    void Run(size_t count, const std::function<void(size_t)>& each, const std::function<void()>& alongside);

  private:
    struct Task {
        size_t count = 0;
        const std::function<void(size_t)>* each = nullptr;
        std::atomic<size_t> next{0};
        int users = 0;  // pool threads running its items; guarded by mutex_
    };
    static bool RunOne(Task& task);
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Task*> tasks_;
    bool stop_ = false;
    unsigned helpers_ = 0;
    std::thread starter_;
    std::vector<std::thread> others_;  // the starter's to write until it is joined
};

}  // namespace engine
