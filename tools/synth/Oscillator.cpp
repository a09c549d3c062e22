/*
 * Fills the sine table once at start-up; the extra last entry lets interpolation read index + 1
 * without wrapping.
 */
#include "synth/Oscillator.h"

#include <numbers>

namespace synth {

const std::array<double, kSineTableSize + 1> kSineTable = [] {
    std::array<double, kSineTableSize + 1> values{};
    for (int i = 0; i <= kSineTableSize; ++i)
        values[i] = std::sin(2.0 * std::numbers::pi * i / kSineTableSize);
    return values;
}();

}  // namespace synth
