#pragma once

#include <cstdint>

namespace synth {

// A small seeded generator (xorshift64*), so every render of a recipe is the same to the bit.
class Noise {
  public:
    explicit Noise(uint64_t seed) : state_(Mix(seed)) {}

    uint64_t NextBits() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double Bipolar() { return Unit() * 2.0 - 1.0; }

    static uint64_t Mix(uint64_t value) {
        value += 0x9E3779B97F4A7C15ULL;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
        value ^= value >> 31;
        return value == 0 ? 1 : value;
    }

  private:
    uint64_t state_;
};

}  // namespace synth
