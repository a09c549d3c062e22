#pragma once

#include <vector>

namespace synth {

struct DelaySpec {
    double beats = 0.75;     // echo time, in beats of the song
    double feedback = 0.35;  // share of each echo fed into the next
    double damp = 3500;      // Hz; echoes lose their highs above this
    bool pingPong = true;    // stereo echoes alternate left and right
};

struct ReverbSpec {
    double room = 0.75;  // 0..1: longer tail
    double damp = 0.4;   // 0..1: darker tail
    double width = 1.0;  // 0 mono .. 1 wide
};

// Echoes of a mono send, added into the stereo outputs. Lengths of all buffers are equal.
void ApplyDelay(const DelaySpec& spec, double delaySeconds, const std::vector<float>& send,
                std::vector<float>& left, std::vector<float>& right, double sampleRate);

// A small room: parallel damped combs into series all-passes per side (in the manner of the classic
// Schroeder-Moorer design), fed by a mono send and added into the stereo outputs.
void ApplyReverb(const ReverbSpec& spec, const std::vector<float>& send, std::vector<float>& left,
                 std::vector<float>& right, double sampleRate);

}  // namespace synth
