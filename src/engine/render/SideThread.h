#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// One thread, started when first handed a job, that runs the jobs handed to it one after another:
// for work a frame hands over and need not wait for (fresh memory made and faulted in while the
// next frames draw). Its end runs what is still handed over, then joins.
class SideThread {
  public:
    SideThread() = default;
    ~SideThread();
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

    void Post(std::function<void()> job);
    // Whether every job handed over has run.
    bool Idle();
    // Returns once every job handed over has run.
    void Wait();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
