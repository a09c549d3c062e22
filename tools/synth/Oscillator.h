#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "synth/Noise.h"

namespace synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise, Fm };

inline constexpr int kSineTableSize = 4096;
// One cycle of sine plus a guard sample, filled before main() runs.
extern const std::array<double, kSineTableSize + 1> kSineTable;

inline double WrapPhase(double phase) {
    return phase - std::floor(phase);
}
inline double Advance(double phase, double increment) {
    phase += increment;
    return phase >= 1.0 ? phase - std::floor(phase) : phase;
}

// sin(2*pi*phase) from the table with linear interpolation; phase in cycles, any real value.
inline double SineOfPhase(double phase) {
    const double position = WrapPhase(phase) * kSineTableSize;
    const int index = static_cast<int>(position);
    const double fraction = position - index;
    return kSineTable[index] + (kSineTable[index + 1] - kSineTable[index]) * fraction;
}

// The PolyBLEP residual that rounds off a unit step at phase 0 over one sample either side.
inline double PolyBlep(double phase, double increment) {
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

// One oscillator of a voice. Saw and square are band-limited with PolyBLEP corrections so high
// notes do not alias; triangle and sine need none. Fm is a sine carrier phase-modulated by a sine
// at `fmRatio` times its frequency. Defined here so the voice loop can inline it.
class Oscillator {
  public:
    Oscillator(Wave wave, double pulseWidth, uint64_t seed) : wave_(wave), width_(pulseWidth), noise_(seed) {}

    // Adds `count` samples times `gain` into `out`. `increment` is frequency / sample rate (held for
    // the block); `fmIndex` is the modulation depth in radians.
    void AddBlock(double* out, int count, double gain, double increment, double fmRatio, double fmIndex) {
        // Work on local copies: the loops then run in registers.
        double phase = phase_;
        switch (wave_) {
            case Wave::Sine:
                for (int i = 0; i < count; ++i) {
                    out[i] += gain * SineOfPhase(phase);
                    phase = Advance(phase, increment);
                }
                break;
            case Wave::Triangle:
                // Starts at zero and rises, like the sine, so a note's first sample is silent.
                for (int i = 0; i < count; ++i) {
                    out[i] += gain * (phase < 0.25 ? 4.0 * phase
                                                   : (phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0));
                    phase = Advance(phase, increment);
                }
                break;
            case Wave::Square: {
                const double width = width_;
                for (int i = 0; i < count; ++i) {
                    out[i] += gain * ((phase < width ? 1.0 : -1.0) + PolyBlep(phase, increment) -
                                      PolyBlep(WrapPhase(phase + 1.0 - width), increment));
                    phase = Advance(phase, increment);
                }
                break;
            }
            case Wave::Saw:
                for (int i = 0; i < count; ++i) {
                    out[i] += gain * (2.0 * phase - 1.0 - PolyBlep(phase, increment));
                    phase = Advance(phase, increment);
                }
                break;
            case Wave::Noise:
                for (int i = 0; i < count; ++i) out[i] += gain * noise_.Bipolar();
                break;
            case Wave::Fm: {
                constexpr double kRadiansToCycles = 0.15915494309189535;  // 1 / (2 pi)
                const double depth = fmIndex * kRadiansToCycles;
                const double modulatorIncrement = increment * fmRatio;
                double modulator = modulatorPhase_;
                for (int i = 0; i < count; ++i) {
                    out[i] += gain * SineOfPhase(phase + depth * SineOfPhase(modulator));
                    modulator = Advance(modulator, modulatorIncrement);
                    phase = Advance(phase, increment);
                }
                modulatorPhase_ = modulator;
                break;
            }
        }
        phase_ = phase;
    }

  private:
    Wave wave_;
    double width_;
    double phase_ = 0;
    double modulatorPhase_ = 0;
    Noise noise_;
};

}  // namespace synth
