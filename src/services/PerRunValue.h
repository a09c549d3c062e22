#pragma once

#include <mutex>
#include <optional>
#include <utility>

#include "engine/scene/Runtime.h"

// A process-wide value made on first use and forgotten when a run ends, so that every run (and
// every test) starts from the files again. Safe to reach from any thread.
template <class T>
class PerRunValue {
  public:
    template <class Make>
    T Get(Make&& make) {
        std::lock_guard<std::mutex> lock(mutex_);
        RegisterResetLocked();
        if (!value_) value_ = make();
        return *value_;
    }
    void Set(T value) {
        std::lock_guard<std::mutex> lock(mutex_);
        RegisterResetLocked();
        value_ = std::move(value);
    }

  private:
    void RegisterResetLocked() {
        if (resetRegistered_) return;
        resetRegistered_ = true;
        engine::Runtime::AddStaticReset([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            value_.reset();
        });
    }

    std::mutex mutex_;
    std::optional<T> value_;
    bool resetRegistered_ = false;
};
