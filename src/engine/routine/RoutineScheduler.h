#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;

// Runs the routines of all components: the first step inside Start, the rest once per frame.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllFor(const Component* host);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t runningCount() const;
    // Game seconds until a routine is due: 0 when one needs the next frame (a frame wait, a
    // condition looked at each frame), infinity when none waits on time.
    double SecondsUntilDue() const;

    // Resumes every routine whose wait is over. Called once per frame after Update.
    void Tick(int64_t frame, double time, double unscaledTime);

    // Used by the awaitables to record what the running routine waits for.
    enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, Routine };
    static void Suspend(std::coroutine_handle<> leaf, WaitKind kind, double seconds = 0,
                        std::function<bool()> predicate = {}, uint64_t otherId = 0);

    struct Task;

  private:
    void Resume(Task& task);
    void Finish(Task& task);
    Task* FindTask(uint64_t id) const;

    std::vector<std::unique_ptr<Task>> tasks_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
};

}  // namespace engine
