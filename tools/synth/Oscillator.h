#pragma once

#include <cstdint>

#include "synth/Noise.h"

namespace synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise, Fm };

// sin(2*pi*phase) from a table with linear interpolation; phase in cycles, any real value.
double SineOfPhase(double phase);

// One oscillator of a voice. Saw and square are band-limited with PolyBLEP corrections so high
// notes do not alias; triangle and sine need none. Fm is a sine carrier phase-modulated by a sine
// at `fmRatio` times its frequency.
class Oscillator {
  public:
    Oscillator(Wave wave, double pulseWidth, uint64_t seed) : wave_(wave), width_(pulseWidth), noise_(seed) {}

    // `increment` is frequency / sample rate; `fmIndex` is the modulation depth in radians.
    double Next(double increment, double fmRatio, double fmIndex);

  private:
    Wave wave_;
    double width_;
    double phase_ = 0;
    double modulatorPhase_ = 0;
    Noise noise_;
};

}  // namespace synth
