#include "synth/Oscillator.h"

#include <array>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr int kTableSize = 4096;

const std::array<double, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<double, kTableSize + 1> values{};
        for (int i = 0; i <= kTableSize; ++i) values[i] = std::sin(2.0 * std::numbers::pi * i / kTableSize);
        return values;
    }();
    return table;
}

// The PolyBLEP residual that rounds off a unit step at phase 0 over one sample either side.
double PolyBlep(double phase, double increment) {
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

}  // namespace

double SineOfPhase(double phase) {
    const double position = Wrap(phase) * kTableSize;
    const int index = static_cast<int>(position);
    const double fraction = position - index;
    const auto& table = SineTable();
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

double Oscillator::Next(double increment, double fmRatio, double fmIndex) {
    double value = 0;
    switch (wave_) {
        case Wave::Sine:
            value = SineOfPhase(phase_);
            break;
        case Wave::Triangle:
            // Starts at zero and rises, like the sine, so a note's first sample is silent.
            value = phase_ < 0.25 ? 4.0 * phase_ : (phase_ < 0.75 ? 2.0 - 4.0 * phase_ : 4.0 * phase_ - 4.0);
            break;
        case Wave::Square: {
            value = phase_ < width_ ? 1.0 : -1.0;
            value += PolyBlep(phase_, increment);
            value -= PolyBlep(Wrap(phase_ + 1.0 - width_), increment);
            break;
        }
        case Wave::Saw:
            value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, increment);
            break;
        case Wave::Noise:
            value = noise_.Bipolar();
            break;
        case Wave::Fm: {
            const double modulator = SineOfPhase(modulatorPhase_);
            value = SineOfPhase(phase_ + fmIndex * modulator / (2.0 * std::numbers::pi));
            modulatorPhase_ = Wrap(modulatorPhase_ + increment * fmRatio);
            break;
        }
    }
    phase_ += increment;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return value;
}

}  // namespace synth
