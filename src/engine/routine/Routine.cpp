/*
 * Connects co_await to the scheduler. Timed and conditional waits pass their coroutine handle to
 * RoutineScheduler::Suspend, which notes it on the task now being resumed and leaves the resuming
 * to Tick. Awaiting another Routine needs no scheduler pass: control jumps into the child, and
 * back to the parent through the continuation when the child ends.
 */
#include "engine/routine/Routine.h"

#include "engine/scene/Runtime.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
    Runtime* rt = Runtime::Current();
    return id != 0 && rt && rt->routines().IsRunning(*this);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Only a nested routine has a parent to go on with; for a top-level one the no-op handle
    // returns control to the resume() call.
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
}

void Routine::await_resume() {
    // A nested failure resurfaces in the parent, at its co_await.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineScheduler::WaitKind::Frame);
}

void Seconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineScheduler::WaitKind::Seconds, seconds);
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineScheduler::WaitKind::RealSeconds, seconds);
}

void Until::await_suspend(std::coroutine_handle<> h) {
    RoutineScheduler::Suspend(h, RoutineScheduler::WaitKind::Until, 0, std::move(predicate));
}

void RoutineAwaiter::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineScheduler::WaitKind::Routine, 0, {}, target.id);
}

}  // namespace engine
