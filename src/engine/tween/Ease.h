#pragma once

namespace engine {

// The standard easing curves (Robert Penner's set). Every curve maps 0 to 0 and 1 to 1 exactly;
// Back and Elastic overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What tweens use when no ease is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve's value at normalised time t; t outside 0..1 is clamped.
float ApplyEase(Ease ease, float t);

const char* EaseName(Ease ease);

}  // namespace engine
