/*
 * Answers timing queries from the Runtime's time state on each call, caching nothing, and measures
 * real frame lengths for the wall clock.
 */
#include "engine/time/Time.h"

#include <chrono>

#include "engine/scene/Runtime.h"

namespace engine {

float Time::deltaTime() {
    return Runtime::Get().timeState().DeltaForCaller();
}
float Time::unscaledDeltaTime() {
    return Runtime::Get().timeState().unscaledDelta;
}
float Time::time() {
    return static_cast<float>(Runtime::Get().timeState().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Runtime::Get().timeState().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Runtime::Get().timeState().realtime);
}
int64_t Time::frameCount() {
    return Runtime::Get().timeState().frameCount;
}
float Time::fixedDeltaTime() {
    return Runtime::Get().timeState().fixedDelta;
}
float Time::timeScale() {
    return Runtime::Get().timeState().timeScale;
}
// A negative scale is stored as 0, so -2 freezes scaled time.
void Time::SetTimeScale(float scale) {
    Runtime::Get().timeState().timeScale = scale < 0 ? 0 : scale;
}

// The steady clock ignores changes to the system time. A negative lastNanos_ marks the first call,
// which returns 1/60; later, a gap of 16,000,000 ns gives 0.016.
double WallClock::NextFrameSeconds() {
    using namespace std::chrono;
    const int64_t now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    const double dt = lastNanos_ < 0 ? 1.0 / 60.0 : static_cast<double>(now - lastNanos_) * 1e-9;
    lastNanos_ = now;
    return dt;
}

}  // namespace engine
