/*
 * Keeps started coroutines as tasks and resumes them when what they wait for has come. Start runs
 * the first step at once; an awaited object inside a step calls Suspend, which notes the wait on
 * the task g_running points at, and Tick later tests that note and resumes the task. Finish
 * destroys the coroutine frame but leaves the entry in the list until the end of Tick, so indexes
 * and references stay good during a pass. Tick must be given the same clocks that Suspend reads
 * from the Runtime.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <limits>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"

namespace engine {

struct RoutineScheduler::Task {
    uint64_t id = 0;
    // Only compared, never dereferenced, since the component may be gone; hostToken tells whether
    // it still lives.
    const Component* host = nullptr;
    std::shared_ptr<LifeToken> hostToken;
    Routine::Handle top;
    // The innermost suspended coroutine, which is the one to resume; it differs from top while a
    // nested Routine is awaited.
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    int64_t suspendFrame = 0;
    double wakeTime = 0;
    std::function<bool()> predicate;
    uint64_t otherId = 0;
    bool running = false;  // inside resume right now
    bool stopRequested = false;
    bool finished = false;
};

namespace {
thread_local RoutineScheduler::Task* g_running = nullptr;  // NOLINT: the task being resumed
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    auto task = std::make_unique<Task>();
    task->id = nextId_++;
    task->host = host;
    task->hostToken = host ? host->lifeToken() : nullptr;
    task->top = routine.Release();
    if (!task->top) return {};
    task->leaf = task->top;
    Task& ref = *task;
    // The list may grow while the first step runs, but tasks are held by pointer, so ref stays
    // good.
    tasks_.push_back(std::move(task));
    Resume(ref);
    return {ref.id};
}

void RoutineScheduler::Suspend(std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                               std::function<bool()> predicate, uint64_t otherId) {
    Task* task = g_running;
    if (!task) throw std::logic_error("a routine awaited outside the routine scheduler");
    const TimeState& t = Runtime::Get().timeState();
    task->leaf = leaf;
    task->wait = kind;
    task->suspendFrame = t.frameCount;
    // At game time 4.0 a wait of 1.5 is due at 5.5. Only the two timed kinds read this value.
    task->wakeTime = (kind == WaitKind::RealSeconds ? t.unscaledTime : t.time) + seconds;
    task->predicate = std::move(predicate);
    task->otherId = otherId;
}

void RoutineScheduler::Resume(Task& task) {
    // A step may start another routine, so the outer task is put back afterwards; otherwise its
    // own next wait would find no task in Suspend.
    Task* previous = std::exchange(g_running, &task);
    task.running = true;
    task.wait = WaitKind::None;
    task.leaf.resume();
    task.running = false;
    g_running = previous;
    if (task.top.done()) {
        if (auto error = task.top.promise().exception) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("Routine ended by an exception: {0}", e.what());
            } catch (...) {
                Log::Error("Routine ended by an unknown exception");
            }
        }
        Finish(task);
    } else if (task.stopRequested) {
        Finish(task);
    }
}

void RoutineScheduler::Finish(Task& task) {
    if (task.finished) return;
    // Set before the frame goes: destructors of its locals may call Stop, which then returns at
    // once.
    task.finished = true;
    if (task.top) {
        task.top.destroy();
        task.top = {};
    }
}

RoutineScheduler::Task* RoutineScheduler::FindTask(uint64_t id) const {
    for (const auto& t : tasks_)
        if (t->id == id) return t.get();
    return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Task* task = FindTask(handle.id);
    if (!task || task->finished) return;
    if (task->running)
        task->stopRequested = true;  // it goes at its next wait; its frame is in use now
    else
        Finish(*task);
}

void RoutineScheduler::StopAllFor(const Component* host) {
    for (const auto& t : tasks_)
        if (t->host == host && !t->finished) Stop({t->id});
}

void RoutineScheduler::StopAll() {
    for (const auto& t : tasks_)
        if (!t->finished && !t->running) Finish(*t);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Task* task = FindTask(handle.id);
    // A routine told to stop during its own step counts as ended already, so waiters need not see
    // its frame destroyed first.
    return task && !task->finished && !task->stopRequested;
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished && !t->stopRequested; }));
}

double RoutineScheduler::SecondsUntilDue() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& task : tasks_) {
        if (task->finished) continue;
        switch (task->wait) {
            case WaitKind::None:
            case WaitKind::Frame:
            case WaitKind::Until:
                return 0;
            case WaitKind::Seconds:
                soonest = std::min(soonest, std::max(0.0, task->wakeTime - time_));
                break;
            case WaitKind::RealSeconds:
                soonest = std::min(soonest, std::max(0.0, task->wakeTime - unscaledTime_));
                break;
            case WaitKind::Routine:
                break;  // goes on when that one ends
        }
    }
    return soonest;
}

void RoutineScheduler::Tick(int64_t frame, double time, double unscaledTime) {
    frame_ = frame;
    time_ = time;
    unscaledTime_ = unscaledTime;
    const size_t count = tasks_.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Task& task = *tasks_[i];
        if (task.finished || task.running) continue;
        if (task.hostToken && !task.hostToken->alive) {
            Finish(task);
            continue;
        }
        bool due = false;
        switch (task.wait) {
            case WaitKind::None:
            case WaitKind::Frame:
                // A wait begun in Update of frame 10 meets Tick in that same frame; the comparison
                // holds it until frame 11.
                due = frame > task.suspendFrame;
                break;
            case WaitKind::Seconds:
                // The tolerance absorbs rounding in summed time: ten steps of 0.1 give
                // 0.9999999999999999, which must still reach 1.0.
                due = frame > task.suspendFrame && time + 1e-9 >= task.wakeTime;
                break;
            case WaitKind::RealSeconds:
                due = frame > task.suspendFrame && unscaledTime + 1e-9 >= task.wakeTime;
                break;
            case WaitKind::Until:
                due = frame > task.suspendFrame && task.predicate && task.predicate();
                break;
            case WaitKind::Routine:
                // There is no frame check here: when the target ends during this pass, a waiter
                // behind it in the list goes on at once, one ahead of it in the next frame.
                due = !IsRunning({task.otherId});
                break;
        }
        if (due) Resume(task);
    }
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
}

}  // namespace engine
