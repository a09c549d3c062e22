/*
 * Turns rendered sound into figures that can be read or compared: overall levels, edge and seam
 * jumps, and a coarse trace of the notes heard. MeasureSound walks the channels one by one for
 * peak, RMS and jumps, and uses the mono mix only for its quietest window. TraceNotes works on the
 * mono mix throughout: it cuts it into windows, transforms each, gathers the spectrum into MIDI
 * notes and names the strongest. Nothing is kept between calls. Both take the frame count from the
 * first channel, so the other channels must be at least as long.
 */
#include "synth/Analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace synth {
namespace {

// The floor of 1e-9 makes silence -180 dB instead of minus infinity. An amplitude of 0.5 gives
// about -6 dB.
double ToDb(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

// Averages the channels, so the mix stays within the range of its inputs; opposite signals in two
// channels cancel out.
std::vector<float> MixDown(const AudioBuffer& buffer) {
    std::vector<float> mono(buffer.Frames(), 0.0f);
    for (const auto& channel : buffer.channels) {
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += channel[i] / static_cast<float>(buffer.channels.size());
    }
    return mono;
}

// In-place radix-2 transform without scaling. The size must be a power of two, since both the
// reordering and the doubling lengths depend on it.
void Fft(std::vector<std::complex<double>>& data) {
    const size_t n = data.size();
    // Puts the samples in bit-reversed order, with j counting in reversed bits. For n = 8, i = 1
    // gives j = 4 and i = 3 gives j = 6; testing i < j swaps a pair once instead of swapping it
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    // Joins neighbouring transforms of half the length into one of the full length, until a single
    // one spans the data.
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const auto even = data[i + k];
                const auto odd = data[i + k + length / 2] * w;
                data[i + k] = even + odd;
                data[i + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

}  // namespace

// MIDI numbering with 60 as C4: 60 % 12 picks "C" and 60 / 12 - 1 gives 4.
std::string NoteName(int midiNote) {
    static const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(kNames[((midiNote % 12) + 12) % 12]) + std::to_string(midiNote / 12 - 1);
}

SoundStats MeasureSound(const AudioBuffer& buffer) {
    SoundStats stats;
    stats.seconds = buffer.Seconds();
    const size_t frames = buffer.Frames();
    // The edge samples below need at least one frame, so an empty sound keeps the default figures.
    if (frames == 0) return stats;
    double peak = 0, sumSquares = 0;
    std::vector<float> jumps;
    jumps.reserve(frames * buffer.channels.size());
    for (const auto& channel : buffer.channels) {
        for (size_t i = 0; i < frames; ++i) {
            peak = std::max(peak, static_cast<double>(std::abs(channel[i])));
            sumSquares += static_cast<double>(channel[i]) * channel[i];
            // Starts at the second frame, so no jump is taken from one channel's end to the next
            // one's start.
            if (i > 0) jumps.push_back(std::abs(channel[i] - channel[i - 1]));
        }
        stats.firstSample = std::max(stats.firstSample, static_cast<double>(std::abs(channel.front())));
        stats.lastSample = std::max(stats.lastSample, static_cast<double>(std::abs(channel.back())));
        stats.loopSeamJump =
            std::max(stats.loopSeamJump, static_cast<double>(std::abs(channel.front() - channel.back())));
    }
    stats.peakDb = ToDb(peak);
    stats.rmsDb = ToDb(std::sqrt(sumSquares / static_cast<double>(frames * buffer.channels.size())));
    if (!jumps.empty()) {
        // The rank stays below the size: 2000 jumps give 1998. nth_element puts just that value in
        // place, which is cheaper than a full sort but scrambles the others.
        const size_t rank = jumps.size() * 999 / 1000;
        std::nth_element(jumps.begin(), jumps.begin() + static_cast<long>(rank), jumps.end());
        stats.typicalJump = jumps[rank];
    }
    const std::vector<float> mono = MixDown(buffer);
    // Half a second, moved on by a quarter of itself: at 44100 Hz, 22050 frames in steps of 5512.
    const size_t window = static_cast<size_t>(buffer.sampleRate / 2);
    double quietest = 1e9;
    for (size_t start = 0; start + window <= mono.size(); start += window / 4) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(mono[i]) * mono[i];
        quietest = std::min(quietest, std::sqrt(sum / static_cast<double>(window)));
    }
    // A sound shorter than half a second has no full window, so the start value is still there and
    // the overall RMS stands in.
    stats.quietestHalfSecondDb = quietest > 1e8 ? stats.rmsDb : ToDb(quietest);
    return stats;
}

std::vector<NoteFrame> TraceNotes(const AudioBuffer& buffer, double windowSeconds, int notesPerFrame) {
    constexpr size_t kFftSize = 8192;  // 5.4 Hz bins at 44.1 kHz: enough to tell semitones apart from C3 up
    const std::vector<float> mono = MixDown(buffer);
    const size_t hop = std::max<size_t>(1, static_cast<size_t>(windowSeconds * buffer.sampleRate));
    std::vector<NoteFrame> frames;
    for (size_t start = 0; start < mono.size(); start += hop) {
        // Starts as zeros, so a window running past the end of the sound is padded with silence.
        std::vector<std::complex<double>> data(kFftSize);
        double sum = 0;
        for (size_t i = 0; i < kFftSize && start + i < mono.size(); ++i) {
            // The Hann taper brings the window's ends to zero, which limits how far a tone leaks
            // into other bins.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFftSize - 1));
            data[i] = mono[start + i] * hann;
            // The level uses untapered samples from this hop only, while the spectrum may reach
            // into later hops.
            if (i < hop) sum += static_cast<double>(mono[start + i]) * mono[start + i];
        }
        Fft(data);
        // Energy per MIDI note from C2 to C8, then the strongest local maxima.
        std::vector<double> energy(128, 0.0);
        for (size_t bin = 1; bin < kFftSize / 2; ++bin) {
            const double hz = static_cast<double>(bin) * buffer.sampleRate / kFftSize;
            // Rounds to the nearest semitone. At 44.1 kHz bin 82 is about 441.4 Hz and lands on
            // note 69. Bin 0 is left out because its logarithm has no finite value.
            const int note = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
            if (note >= 36 && note <= 108) energy[note] += std::norm(data[bin]);
        }
        std::vector<int> peaks;
        for (int note = 36; note <= 108; ++note) {
            // The strict test on one side only makes two equal neighbours count as one peak.
            // Silence yields none, so the energies divided below are above zero.
            if (energy[note] > energy[note - 1] && energy[note] >= energy[note + 1]) peaks.push_back(note);
        }
        std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return energy[a] > energy[b]; });
        NoteFrame frame;
        frame.time = static_cast<double>(start) / buffer.sampleRate;
        frame.rmsDb = ToDb(std::sqrt(sum / static_cast<double>(std::min(hop, mono.size() - start))));
        const double strongest = peaks.empty() ? 1.0 : energy[peaks.front()];
        for (int i = 0; i < std::min<int>(notesPerFrame, static_cast<int>(peaks.size())); ++i) {
            // These are power ratios, hence 10 and not 20: the strongest note reads 0 dB, one with
            // a tenth of its energy -10 dB.
            frame.notes.emplace_back(NoteName(peaks[i]), 10.0 * std::log10(energy[peaks[i]] / strongest));
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace synth
