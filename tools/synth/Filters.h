#pragma once

namespace synth {

// One-pole low pass: gentle 6 dB/octave smoothing. High pass is the input minus the low pass.
class OnePole {
  public:
    void SetCutoff(double hz, double sampleRate);
    double LowPass(double input) { return state_ += coefficient_ * (input - state_); }
    double HighPass(double input) { return input - LowPass(input); }
    void HighPassBlock(double* block, int count) {
        double state = state_;
        for (int i = 0; i < count; ++i) {
            state += coefficient_ * (block[i] - state);
            block[i] -= state;
        }
        state_ = state;
    }

  private:
    double coefficient_ = 1.0;
    double state_ = 0;
};

enum class FilterMode { None, LowPass, HighPass, BandPass };

// State-variable filter (trapezoidal, stable under fast cutoff changes): 12 dB/octave with resonance.
class StateVariableFilter {
  public:
    void Set(double cutoffHz, double q, double sampleRate);
    void ProcessBlock(double* block, int count, FilterMode mode);

  private:
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    double ic1_ = 0, ic2_ = 0;
};

}  // namespace synth
