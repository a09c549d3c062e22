#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/routine/Coroutine.h"

namespace engine {

// One driver command being carried out. A command that runs frames asks for each with
// `co_yield DriverTask::kFrame` and goes on once that frame has run; its reply is what it
// `co_return`s. Whoever drives it decides how the frames run: the stdin loop runs them at once,
// the page runs them in its own loop, one per browser frame.
class DriverTask {
  public:
    struct Frame {};
    static constexpr Frame kFrame{};

    struct promise_type {
        std::optional<nlohmann::ordered_json> reply;
        std::exception_ptr error;

        DriverTask get_return_object() { return DriverTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Frame) noexcept { return {}; }
        void return_value(nlohmann::ordered_json value) { reply = std::move(value); }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    DriverTask(DriverTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    DriverTask& operator=(DriverTask&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    DriverTask(const DriverTask&) = delete;
    DriverTask& operator=(const DriverTask&) = delete;
    ~DriverTask() {
        if (handle_) handle_.destroy();
    }

    // Runs the command up to its next frame or its end; true while it waits for a frame.
    bool Resume() {
        if (handle_.done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    // The reply once done; rethrows what the command threw.
    nlohmann::ordered_json TakeReply() {
        if (handle_.promise().error) std::rethrow_exception(handle_.promise().error);
        return std::move(*handle_.promise().reply);
    }

  private:
    explicit DriverTask(Handle handle) : handle_(handle) {}
    Handle handle_;
};

}  // namespace engine
