#include "engine/render/WorkerPool.h"

#include <algorithm>

namespace engine {

unsigned WorkerPool::HelpersFor(size_t most) {
    const size_t threads =
        std::min<size_t>(std::max<size_t>(1, most), std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(threads - 1);
}

WorkerPool& WorkerPool::Frames() {
#ifdef __EMSCRIPTEN__
    static WorkerPool pool(0);  // the page's workers are all taken by the game's own threads
#else
    static WorkerPool pool(HelpersFor(8));
#endif
    return pool;
}

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0) return;
    helpers_ = threads;
    // The first thread starts the others: whoever makes the pool waits for one thread's start.
    starter_ = std::thread([this, threads] {
        for (unsigned i = 1; i < threads; ++i) others_.emplace_back([this] { Work(); });
        Work();
    });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (starter_.joinable()) starter_.join();  // once it has started all the others
    for (std::thread& thread : others_) thread.join();
}

bool WorkerPool::RunOne(Task& task) {
    const size_t i = task.next++;
    if (i >= task.count) return false;
    (*task.each)(i);
    return true;
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& each) {
    Run(count, each, {});
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& each,
                     const std::function<void()>& alongside) {
    if (count == 0) {
        if (alongside) alongside();
        return;
    }
    Task task;
    task.count = count;
    task.each = &each;
    if ((count > 1 || alongside) && helpers_ > 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(&task);
        }
        wake_.notify_all();
    }
    if (alongside) alongside();
    while (RunOne(task)) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    tasks_.erase(std::remove(tasks_.begin(), tasks_.end(), &task), tasks_.end());
    // Every item is handed out; those a pool thread took are done once it lets go of the task.
    finished_.wait(lock, [&task] { return task.users == 0; });
}

void WorkerPool::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (stop_) return;
        Task* task = tasks_.front();
        ++task->users;
        lock.unlock();
        while (RunOne(*task)) {
        }
        lock.lock();
        // All of it handed out: the next one waiting is taken.
        if (!tasks_.empty() && tasks_.front() == task) tasks_.pop_front();
        if (--task->users == 0) finished_.notify_all();
    }
}

}  // namespace engine
