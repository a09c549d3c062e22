/*
 * Works out filter coefficients and runs the state-variable filter over blocks. Set must come
 * before ProcessBlock and may be called again between blocks: it changes only coefficients, while
 * the two integrator states carry on, so the sound continues without a restart.
 */
#include "synth/Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

void OnePole::SetCutoff(double hz, double sampleRate) {
    coefficient_ = 1.0 - std::exp(-2.0 * std::numbers::pi * std::max(hz, 1.0) / sampleRate);
}

void StateVariableFilter::Set(double cutoffHz, double q, double sampleRate) {
    // Stays below half the sample rate, where the tangent would shoot up: 48000 Hz allows at most
    // 21600.
    const double limited = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
    const double g = std::tan(std::numbers::pi * limited / sampleRate);
    k_ = 1.0 / std::max(q, 0.1);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void StateVariableFilter::ProcessBlock(double* block, int count, FilterMode mode) {
    const double a1 = a1_, a2 = a2_, a3 = a3_, k = k_;
    double ic1 = ic1_, ic2 = ic2_;
    for (int i = 0; i < count; ++i) {
        const double input = block[i];
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        // All three outputs come from the same step; None would give the band-pass value.
        block[i] = mode == FilterMode::LowPass ? v2 : mode == FilterMode::HighPass ? input - k * v1 - v2 : v1;
    }
    ic1_ = ic1;
    ic2_ = ic2;
}

}  // namespace synth
