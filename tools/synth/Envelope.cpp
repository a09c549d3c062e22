#include "synth/Envelope.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {
// Time constants per stage: after `decay` seconds the decay has gone e^-5 (under 1 %) of the way.
constexpr double kStageConstants = 5.0;
}  // namespace

Envelope::Envelope(const AdsrSpec& spec, double sampleRate, int gateSamples)
    : spec_(spec),
      gateSamples_(std::max(gateSamples, 1)),
      attackSamples_(std::max(1, static_cast<int>(spec.attack * sampleRate))),
      releaseSamples_(std::max(1, static_cast<int>(spec.release * sampleRate))),
      decayCoefficient_(std::exp(-kStageConstants / std::max(1.0, spec.decay * sampleRate))),
      releaseCoefficient_(std::exp(-kStageConstants / releaseSamples_)),
      releaseFloor_(std::exp(-kStageConstants)) {}

}  // namespace synth
