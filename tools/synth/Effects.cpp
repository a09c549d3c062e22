/*
 * Adds echoes and room sound from a mono send to stereo outputs that already hold the dry signal
 * or other effects. ApplyDelay runs frame by frame through two delay lines that feed themselves or
 * each other. ApplyReverb works in whole-buffer passes: it scales the send, builds each side from
 * parallel combs followed by all-passes in series, then blends the sides by width. Delay lines
 * live only for one call, so the whole send must be passed at once, and tails end where the send
 * ends.
 */
#include "synth/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

// A ring whose current slot holds the oldest value. Read has to come before Write in each frame,
// because Write replaces that slot and moves on: with length 3, a value written in frame 0 is read
// in frame 3.
class DelayLine {
  public:
    explicit DelayLine(size_t length) : buffer_(std::max<size_t>(length, 1)) {}
    float Read() const { return buffer_[position_]; }
    void Write(float value) {
        buffer_[position_] = value;
        position_ = position_ + 1 == buffer_.size() ? 0 : position_ + 1;
    }

  private:
    std::vector<float> buffer_;
    size_t position_ = 0;
};

// Each filter runs over the whole signal in one pass: its small delay line stays in cache and its
// state in registers, which keeps a minute of stereo room cheap.
void CombPass(const float* input, float* output, size_t frames, size_t length, float feedback, float damp) {
    std::vector<float> line(std::max<size_t>(length, 1));
    float* delayed = line.data();
    const size_t size = line.size();
    size_t position = 0;
    float filtered = 0;
    for (size_t i = 0; i < frames; ++i) {
        const float value = delayed[position];
        // A low pass inside the loop, so each trip round loses more highs; damp 0 leaves the echo
        // unchanged.
        filtered = value * (1.0f - damp) + filtered * damp;
        delayed[position] = input[i] + filtered * feedback;
        position = position + 1 == size ? 0 : position + 1;
        // Adds instead of assigning, because the combs share one output buffer.
        output[i] += value;
    }
}

// Smears echoes in place while keeping the balance of frequencies. A single 1 comes out as -1 at
// once, 1 after `length` frames and 0.5 after twice that.
void AllPassPass(float* signal, size_t frames, size_t length) {
    std::vector<float> line(std::max<size_t>(length, 1));
    float* delayed = line.data();
    const size_t size = line.size();
    size_t position = 0;
    for (size_t i = 0; i < frames; ++i) {
        const float value = delayed[position];
        delayed[position] = signal[i] + value * 0.5f;
        position = position + 1 == size ? 0 : position + 1;
        signal[i] = value - signal[i];
    }
}

// Delay lengths tuned at 44.1 kHz; mutually prime-ish so the echoes do not pile up.
constexpr std::array<int, 6> kCombLengths = {1116, 1277, 1356, 1422, 1557, 1617};
constexpr std::array<int, 3> kAllPassLengths = {556, 441, 341};
// Lengthens every line on the right side, 1116 to 1139 for example, so that the two sides differ
// and sound wide.
constexpr int kStereoSpread = 23;
// Turns the send down beforehand, since six combs with strong feedback add up.
constexpr float kInputGain = 0.08f;

std::vector<float> ReverbSide(const std::vector<float>& input, double scale, int spread, float feedback,
                              float damp) {
    std::vector<float> output(input.size(), 0.0f);
    for (int length : kCombLengths) {
        CombPass(input.data(), output.data(), input.size(), static_cast<size_t>((length + spread) * scale),
                 feedback, damp);
    }
    for (int length : kAllPassLengths) {
        AllPassPass(output.data(), output.size(), static_cast<size_t>((length + spread) * scale));
    }
    return output;
}

}  // namespace

void ApplyDelay(const DelaySpec& spec, double delaySeconds, const std::vector<float>& send,
                std::vector<float>& left, std::vector<float>& right, double sampleRate) {
    const size_t length = std::max<size_t>(1, static_cast<size_t>(delaySeconds * sampleRate));
    DelayLine lineLeft(length);
    DelayLine lineRight(length);
    const float feedback = static_cast<float>(spec.feedback);
    // One-pole coefficient for the damping cutoff: 3500 Hz at 44100 Hz gives about 0.39.
    const float coefficient =
        static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * spec.damp / sampleRate));
    float toneLeft = 0;
    float toneRight = 0;
    for (size_t i = 0; i < send.size(); ++i) {
        const float echoLeft = lineLeft.Read();
        const float echoRight = lineRight.Read();
        // Damping affects only what is fed back, so the first echo keeps its highs.
        toneLeft += coefficient * (echoLeft - toneLeft);
        toneRight += coefficient * (echoRight - toneRight);
        if (spec.pingPong) {
            // The fresh signal enters on the left; each echo crosses to the other side.
            lineLeft.Write(send[i] + toneRight * feedback);
            // No feedback factor here: it is applied once per full round, on the way back to the
            // left. Echoes come left after one delay, right after two and left again after three.
            lineRight.Write(toneLeft);
        } else {
            lineLeft.Write(send[i] + toneLeft * feedback);
            lineRight.Write(send[i] + toneRight * feedback);
        }
        left[i] += echoLeft;
        right[i] += echoRight;
    }
}

void ApplyReverb(const ReverbSpec& spec, const std::vector<float>& send, std::vector<float>& left,
                 std::vector<float>& right, double sampleRate) {
    const double scale = sampleRate / 44100.0;
    // Maps room 0..1 to a feedback of 0.7..0.98; the clamp keeps it below 1, so the tail dies
    // away.
    const float feedback = static_cast<float>(0.7 + 0.28 * std::clamp(spec.room, 0.0, 1.0));
    const float damp = static_cast<float>(0.4 * std::clamp(spec.damp, 0.0, 1.0));
    std::vector<float> input(send.size());
    for (size_t i = 0; i < send.size(); ++i) input[i] = send[i] * kInputGain;
    const std::vector<float> sideLeft = ReverbSide(input, scale, 0, feedback, damp);
    const std::vector<float> sideRight = ReverbSide(input, scale, kStereoSpread, feedback, damp);
    // Width 1 gives 1 and 0, keeping the sides apart; width 0 gives 0.5 and 0.5, making both
    // outputs receive the same signal.
    const float wet1 = static_cast<float>(0.5 + 0.5 * spec.width);
    const float wet2 = static_cast<float>(0.5 - 0.5 * spec.width);
    for (size_t i = 0; i < send.size(); ++i) {
        left[i] += sideLeft[i] * wet1 + sideRight[i] * wet2;
        right[i] += sideRight[i] * wet1 + sideLeft[i] * wet2;
    }
}

}  // namespace synth
