#pragma once

#include <cstdint>
#include <vector>

#include "synth/Instrument.h"

namespace synth {

struct VoiceRequest {
    double midiNote = 60;
    double glideToMidi = -1;   // < 0: no glide
    double gateSeconds = 0.5;  // key held this long (a one-shot ignores it)
    double velocity = 1.0;
    uint64_t seed = 1;
};

// Renders one note of an instrument from its first sample to its last (release included). The
// first sample is silent: every envelope starts at zero.
std::vector<float> RenderVoice(const InstrumentSpec& instrument, const VoiceRequest& request,
                               double sampleRate);

}  // namespace synth
