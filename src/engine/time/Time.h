#pragma once

#include <cstdint>

namespace engine {

// Frame timing as game code reads it. Inside FixedUpdate, deltaTime is the fixed step.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();  // game time at the start of this frame, seconds
    static float unscaledTime();
    static float realtimeSinceStartup();
    static int64_t frameCount();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
};

// Where frame times come from: the wall clock in a window, a fixed step headless.
class IClock {
  public:
    virtual ~IClock() = default;
    // Seconds elapsed since the previous call (the first call returns the frame time guess).
    virtual double NextFrameSeconds() = 0;
};

class FixedClock final : public IClock {
  public:
    explicit FixedClock(double frameSeconds) : frame_(frameSeconds) {}
    double NextFrameSeconds() override { return frame_; }

  private:
    double frame_;
};

class WallClock final : public IClock {
  public:
    double NextFrameSeconds() override;

  private:
    int64_t lastNanos_ = -1;
};

}  // namespace engine
