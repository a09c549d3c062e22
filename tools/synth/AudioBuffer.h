#pragma once

#include <vector>

namespace synth {

// Rendered sound, one sample vector per channel (1 mono, 2 left and right), samples in -1 .. 1.
struct AudioBuffer {
    int sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

}  // namespace synth
