/*
 * Turns a tween's linear progress into eased progress. ApplyEase settles both ends itself and
 * hands only values strictly between 0 and 1 to Evaluate, which works in double before the result
 * is narrowed to float. Out curves of the power and bounce families are their In curves mirrored
 * through the centre, and InOut curves join two half-size pieces at t = 0.5. A new Ease value
 * needs a case in both Evaluate and EaseName.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;

// Plain repeated multiplication: n = 0 gives 1, and a negative base keeps its sign for odd n,
// which OutBack relies on when it cubes t - 1.
double Power(double t, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

double InPower(double t, int n) {
    return Power(t, n);
}
// Runs the In curve backwards from the end: with n = 2, t = 0.75 gives 1 - 0.25 * 0.25 = 0.9375.
double OutPower(double t, int n) {
    return 1 - Power(1 - t, n);
}
// The factor 2^(n-1) makes the first half reach exactly 0.5 at the middle, where the second half
// takes over. With n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 =
// 0.875.
double InOutPower(double t, int n) {
    return t < 0.5 ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) / 2;
}

// Four parabolas of equal steepness that touch 1 where they meet. As n1 is d1 squared, the first
// reaches 1 at t = 1/d1. Each later one is shifted to its own lowest point, 0.75, then 0.9375,
// then 0.984375: at t = 2/d1 the second gives 0.5 * 0.5 + 0.75 = 1.
double OutBounce(double t) {
    constexpr double n1 = 7.5625;
    constexpr double d1 = 2.75;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Expects t strictly between 0 and 1. The circular curves need that range to keep their square
// roots real, and some curves miss their end values slightly without the pinning in ApplyEase.
double Evaluate(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            // Never reaches 0 by itself: at t = 0 this would be 2^-10, about 0.001.
            return std::pow(2, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                           : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic: {
            constexpr double c4 = 2 * kPi / 3;
            // The phase 10.75 puts the sine at -1 when t = 1, so the curve arrives at exactly 1
            // while the power term fades the swings towards the start.
            return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
        }
        case Ease::OutElastic: {
            constexpr double c4 = 2 * kPi / 3;
            return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
        }
        case Ease::InOutElastic: {
            constexpr double c5 = 2 * kPi / 4.5;
            // At t = 0.5 both branches have a power of 1 and a sine of -1, so each gives 0.5 and
            // the halves join without a jump.
            return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                           : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
        }
        case Ease::InBack: {
            constexpr double c3 = kBackOvershoot + 1;
            // Dips below 0 until t is about 0.63: at t = 0.5 it gives 0.338 - 0.425, about -0.088.
            return c3 * t * t * t - kBackOvershoot * t * t;
        }
        case Ease::OutBack: {
            constexpr double c3 = kBackOvershoot + 1;
            return 1 + c3 * Power(t - 1, 3) + kBackOvershoot * Power(t - 1, 2);
        }
        case Ease::InOutBack: {
            // The larger overshoot makes up for each half being drawn at half height; both halves
            // still meet at 0.5.
            constexpr double c2 = kBackOvershoot * 1.525;
            return t < 0.5 ? (Power(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                           : (Power(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

}  // namespace

// The negated test also sends NaN to 0, so it never reaches the curves.
float ApplyEase(Ease ease, float t) {
    // The ends are pinned so that a finished tween lands exactly on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(Evaluate(ease, t));
}

// Returns string literals, so the caller must not free them; a value outside the enum gives "?".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace engine
