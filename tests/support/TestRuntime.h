#pragma once

#include <memory>

#include "engine/scene/Runtime.h"

namespace testing_support {

// A headless runtime with a fixed frame time, for tests that build scenes and step frames.
class TestRuntime {
  public:
    explicit TestRuntime(double frameSeconds = 1.0 / 60.0)
        : runtime_(std::make_unique<engine::Runtime>(std::make_unique<engine::FixedClock>(frameSeconds))) {}

    engine::Runtime& operator*() { return *runtime_; }
    engine::Runtime* operator->() { return runtime_.get(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime_->Frame();
    }
    void Reset() { runtime_.reset(); }

    // One input event at a world point (origin bottom-left, on the 1920-pixel-high screen the
    // runtime assumes), then one frame, so that the event system has seen it.
    void Inject(engine::InputEvent::Kind kind, engine::Vector2 worldAt, bool down = false) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = {worldAt.x, 1920 - worldAt.y};
        e.down = down;
        runtime_->input().Queue(e);
        Step();
    }

  private:
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testing_support
