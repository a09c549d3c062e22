#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A small random source whose numbers depend on the seed alone (SplitMix64), not on the standard
// library: the same seed gives the same levels on every machine and compiler.
class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    // One seed per level from the run's seed, so that generating one chapter alone gives the same
    // levels as a full run.
    static std::uint64_t LevelSeed(std::uint64_t runSeed, std::int32_t chapter, std::int32_t level) {
        SeededRandom mix(runSeed ^ (static_cast<std::uint64_t>(chapter) << 32) ^
                         static_cast<std::uint32_t>(level));
        return mix.Next();
    }

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in 0 .. bound - 1; 0 when bound is 0 or less.
    std::int32_t Below(std::int32_t bound) {
        if (bound <= 1) return 0;
        const std::uint64_t range = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;  // rejecting above keeps it uniform
        std::uint64_t value = Next();
        while (value >= limit) value = Next();
        return static_cast<std::int32_t>(value % range);
    }

    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(Below(static_cast<std::int32_t>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

  private:
    std::uint64_t state_;
};
