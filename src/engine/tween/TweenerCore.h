#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

// A tween of one value along an ease. Subclasses say where the value lives.
class TweenerCore : public TweenCore {
  public:
    Ease ease = kDefaultEase;

  protected:
    void ApplyAt(int cycle, double local) final;
    // `eased` is the ease of this loop's progress; `loopsDone` counts earlier loops for
    // incremental loops (0 otherwise).
    virtual void ApplyValue(float eased, int loopsDone) = 0;
};

// Waits and fires callbacks; shows nothing.
class EmptyTweener final : public TweenerCore {
  protected:
    void ApplyValue(float, int) override {}
};

// Unclamped interpolation: t beyond 0..1 overshoots (Back, Elastic) or goes on (incremental loops).
inline float Interpolate(float a, float b, float t) {
    return a + (b - a) * t;
}
inline int Interpolate(int a, int b, float t) {
    return a + static_cast<int>(std::lround(static_cast<double>(b - a) * t));
}
inline Vector2 Interpolate(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Interpolate(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
inline Color Interpolate(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}

// A value read through a getter when the tween starts and written through a setter each frame.
template <class T>
class ValueTweener final : public TweenerCore {
  public:
    ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), start_(end), end_(end) {}

  protected:
    void CaptureStart() override {
        if (getter_) start_ = getter_();
    }
    void ApplyValue(float eased, int loopsDone) override {
        if (!setter_) return;
        // The ends are set as they are: a + (b - a) * 1 need not come out as b in floats.
        if (loopsDone == 0 && eased == 0)
            setter_(start_);
        else if (loopsDone == 0 && eased == 1)
            setter_(end_);
        else
            setter_(Interpolate(start_, end_, static_cast<float>(loopsDone) + eased));
    }

  private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_;
    T end_;
};

}  // namespace engine::detail
