#pragma once

#include <cstdint>

namespace engine {

// One seeded random source for the whole game, so `--seed` makes a run repeatable.
class Random {
  public:
    static void Seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
};

}  // namespace engine
