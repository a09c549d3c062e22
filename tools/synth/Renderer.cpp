/*
 * Turns a recipe into finished samples by way of one shared Bus. MixTrack renders the notes of a
 * track as voices and adds them to the dry left and right channels and to two mono effect sends.
 * Render then lengthens the bus for tails, runs delay and reverb into the dry channels and filters
 * them. A loop is folded onto its own length, cut at a quiet spot and faded there, while other
 * recipes are trimmed and faded. Normalising comes last, since folding and fading can change the
 * peak.
 */
#include "synth/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>

#include "synth/Effects.h"
#include "synth/Filters.h"
#include "synth/Noise.h"
#include "synth/Timeline.h"
#include "synth/Voice.h"

namespace synth {
namespace {

// Seconds of room kept past the song's end before a loop folds its tails onto its start; echoes
// add what they need to fall below hearing.
constexpr double kLoopRoomSeconds = 4.0;
// How far echoes must drop before LoopTailSeconds stops adding room for them. This and the loss
// per echo are both negative in decibels, so their quotient is a positive count.
constexpr double kTailFloorDb = -80.0;
constexpr double kLongestLoopTailSeconds = 60.0;
constexpr double kDcBlockHz = 18.0;
// An effect ends where it falls below this level under its peak.
constexpr double kSilenceDb = -54.0;
constexpr double kFadeInSeconds = 0.002;
// A loop's file starts at the quietest moment of the song's last beat, and both file ends fade over
// kLoopSeamFade: a fresh start then begins from silence, a repeat passes the seam with only a tiny
// dip where the music is quietest, and no downbeat attack is ever touched by a fade.
constexpr double kLoopSeamFade = 0.008;
constexpr double kFadeOutSeconds = 0.12;

// The dry mix and the two effect sends, grown as voices land past their end.
struct Bus {
    std::vector<float> left, right, reverbSend, delaySend;

    // Grows all four channels together, so left.size() speaks for the others. New frames are
    // silent and nothing shrinks. A resize may move the samples, which makes earlier data()
    // pointers invalid.
    void Reserve(size_t frames) {
        if (left.size() >= frames) return;
        for (auto* channel : {&left, &right, &reverbSend, &delaySend}) channel->resize(frames, 0.0f);
    }
};

void AddScaled(const std::vector<float>& voice, float gain, float* target) {
    for (size_t i = 0; i < voice.size(); ++i) target[i] += voice[i] * gain;
}

void MixTrack(const Recipe& recipe, const TrackSpec& track, int trackIndex, size_t preRoll, Bus& bus,
              RenderReport& report) {
    const InstrumentSpec& instrument = recipe.instruments.at(track.instrument);
    const double sampleRate = recipe.sampleRate;
    // Equal-power panning: -1 .. 1 maps to 0 .. 90 degrees, so the squares of the two gains add up
    // to the same sum at any position. Centre gives about 0.707 on both sides, and -1 gives 1 and
    // 0.
    const double angle = (track.pan + 1.0) * std::numbers::pi / 4.0;
    const float gainLeft = static_cast<float>(track.gain * std::cos(angle));
    const float gainRight = static_cast<float>(track.gain * std::sin(angle));
    const float reverbSend = static_cast<float>(track.gain * track.reverb);
    const float delaySend = static_cast<float>(track.gain * track.delay);
    // Seeded from the track's place in the recipe, not from the count of tracks mixed, so a soloed
    // track gets the same seeds as in the full mix.
    Noise humanize(Noise::Mix(recipe.seed * 7919 + static_cast<uint64_t>(trackIndex)));

    uint64_t voiceSeed = Noise::Mix(recipe.seed + 1000003ULL * static_cast<uint64_t>(trackIndex + 1));
    for (const NoteEvent& event : LayOutTrack(recipe, track)) {
        const double start = BeatToSeconds(recipe, event.startBeat);
        const double end = BeatToSeconds(recipe, event.startBeat + event.lengthBeats);
        // Drawn once per event, so the notes of a chord move together. Bipolar is called for time
        // and for velocity even when an amount is zero, so changing one amount leaves the other's
        // random values alone.
        const double shift = track.humanize.time * humanize.Bipolar();
        const double velocity =
            std::max(0.0, event.velocity * (1.0 + track.humanize.velocity * humanize.Bipolar()));
        const long first = std::lround((start + shift) * sampleRate) + static_cast<long>(preRoll);
        // In a loop the pre-roll is longer than the largest shift, so early notes keep their
        // timing. Other recipes have no pre-roll, and a note pushed before the start begins at
        // frame 0.
        const size_t offset = static_cast<size_t>(std::max(0L, first));

        std::vector<int> notes = event.notes;
        // A hit arrives without notes and takes its pitch from the instrument; the track's
        // transpose applies to it as well.
        if (notes.empty()) notes.push_back(instrument.hitNote);
        for (int note : notes) {
            VoiceRequest request;
            request.midiNote = note + track.transpose;
            request.glideToMidi = event.glideTo >= 0 ? event.glideTo + track.transpose : -1;
            request.gateSeconds = (end - start) * track.legato;
            request.velocity = velocity;
            // Each voice continues the chain of seeds, so notes of one chord differ in seed, and
            // adding a note changes those of the later voices in this track.
            voiceSeed = Noise::Mix(voiceSeed);
            request.seed = voiceSeed;
            const std::vector<float> voice = RenderVoice(instrument, request, sampleRate);
            // Must come before the data() calls below, as AddScaled does no bounds check and
            // growing may move the samples.
            bus.Reserve(offset + voice.size());
            AddScaled(voice, gainLeft, bus.left.data() + offset);
            AddScaled(voice, gainRight, bus.right.data() + offset);
            if (reverbSend > 0) AddScaled(voice, reverbSend, bus.reverbSend.data() + offset);
            if (delaySend > 0) AddScaled(voice, delaySend, bus.delaySend.data() + offset);
            ++report.voices;
            report.voiceSamples += voice.size();
        }
    }
}

double LoopTailSeconds(const Recipe& recipe) {
    double seconds = kLoopRoomSeconds;
    if (recipe.delay && recipe.delay->feedback > 0) {
        // Ping-pong echoes lose the feedback once per round trip, two echoes.
        const double lossesToFloor = std::ceil(kTailFloorDb / (20.0 * std::log10(recipe.delay->feedback)));
        const double echoesPerLoss = recipe.delay->pingPong ? 2.0 : 1.0;
        // With feedback 0.5 an echo loses 6.02 dB, so 80 dB takes 14 losses. At one beat per echo
        // and tempo 60 that adds 14 seconds, or 28 with ping-pong.
        seconds += lossesToFloor * echoesPerLoss * recipe.delay->beats * 60.0 / recipe.tempo;
    }
    return std::min(seconds, kLongestLoopTailSeconds);
}

void RemoveDc(std::vector<float>& channel, double sampleRate) {
    OnePole lowPass;
    lowPass.SetCutoff(kDcBlockHz, sampleRate);
    for (float& sample : channel) sample = static_cast<float>(lowPass.HighPass(sample));
}

// Adds everything past `frames` back onto the start, as it would sound when the song repeats.
std::vector<float> FoldLoop(const std::vector<float>& channel, size_t preRoll, size_t frames) {
    std::vector<float> folded(frames, 0.0f);
    for (size_t i = 0; i < channel.size(); ++i) {
        // Shifts frame preRoll to 0 and wraps both ends. With 10 frames and a pre-roll of 2, frame
        // 0 lands on 8, near the loop's end, and frame 12 on 0. The inner modulo keeps the
        // unsigned subtraction from going below zero.
        folded[(i + frames - preRoll % frames) % frames] += channel[i];
    }
    return folded;
}

// The frame within the last `searchFrames` of the loop where a window of two seam fades holds the
// least energy; the file is cut there.
size_t QuietestSeam(const std::vector<std::vector<float>>& channels, size_t searchFrames, size_t fadeFrames,
                    double& seamRms) {
    const size_t frames = channels[0].size();
    const size_t window = 2 * fadeFrames;
    const size_t first = frames - std::min(searchFrames, frames - window);
    // Squared samples, summed over the channels, from one fade before the first possible cut to
    // one fade past the loop's end, where the modulo reads on from the start.
    std::vector<double> energy(frames - first + window, 0.0);
    for (const auto& channel : channels) {
        for (size_t i = 0; i < energy.size(); ++i) {
            const double sample = channel[(first - fadeFrames + i) % frames];
            energy[i] += sample * sample;
        }
    }
    double sum = 0;
    for (size_t i = 0; i < window; ++i) sum += energy[i];
    double best = sum;
    size_t bestCut = first;
    for (size_t cut = first + 1; cut <= frames; ++cut) {
        const size_t offset = cut - first;
        // Moving the cut by one frame adds one value and drops one, so the window is not summed
        // again each time. On a tie the earlier cut stays.
        sum += energy[offset + window - 1] - energy[offset - 1];
        if (sum < best) {
            best = sum;
            bestCut = cut;
        }
    }
    // Rounding in the running sum can leave a tiny negative value, which sqrt would turn into NaN.
    seamRms = std::sqrt(std::max(best, 0.0) / static_cast<double>(window * channels.size()));
    return bestCut % frames;
}

std::vector<float> Rotate(const std::vector<float>& channel, size_t start) {
    std::vector<float> rotated(channel.size());
    for (size_t i = 0; i < channel.size(); ++i) rotated[i] = channel[(start + i) % channel.size()];
    return rotated;
}

void FadeSeam(std::vector<float>& channel, double sampleRate) {
    // Matches the window measured by QuietestSeam, so the fades fall on the stretch found to be
    // quiet: 352 frames at each end at 44100 Hz. The quarter limit keeps the two apart in a very
    // short loop.
    const size_t fade = std::min(channel.size() / 4, static_cast<size_t>(kLoopSeamFade * sampleRate));
    for (size_t i = 0; i < fade; ++i) {
        const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fade));
        channel[i] *= gain;
        channel[channel.size() - 1 - i] *= gain;
    }
}

size_t AudibleEnd(const std::vector<std::vector<float>>& channels) {
    float peak = 0;
    for (const auto& channel : channels) {
        for (float sample : channel) peak = std::max(peak, std::abs(sample));
    }
    const float threshold = peak * static_cast<float>(std::pow(10.0, kSilenceDb / 20.0));
    size_t end = 0;
    for (const auto& channel : channels) {
        // Scans backwards and stops at the latest end found so far, so the result is the longest
        // of the channels. The threshold is about 0.002 of the shared peak; silence gives 0.
        for (size_t i = channel.size(); i > end; --i) {
            if (std::abs(channel[i - 1]) > threshold) {
                end = i;
                break;
            }
        }
    }
    return end;
}

void Fade(std::vector<float>& channel, double sampleRate) {
    const size_t fadeIn = std::min(channel.size() / 4, static_cast<size_t>(kFadeInSeconds * sampleRate));
    // At most a fifth here and a quarter above, so the two fades never overlap, however short the
    // sound is.
    const size_t fadeOut = std::min(channel.size() / 5, static_cast<size_t>(kFadeOutSeconds * sampleRate));
    for (size_t i = 0; i < fadeIn; ++i) {
        channel[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeIn));
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        const size_t from = channel.size() - 1 - i;
        channel[from] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeOut));
    }
}

double Normalise(std::vector<std::vector<float>>& channels, double peakDb) {
    float peak = 0;
    for (const auto& channel : channels) {
        for (float sample : channel) peak = std::max(peak, std::abs(sample));
    }
    if (peak <= 0) throw std::runtime_error("the recipe renders silence");
    // One gain for all channels keeps the stereo balance. For a peak of 0.5 and -1 dB it is 0.891
    // / 0.5, about 1.78.
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (auto& channel : channels) {
        for (float& sample : channel) sample = static_cast<float>(sample * gain);
    }
    return gain;
}

}  // namespace

AudioBuffer Render(const Recipe& recipe, const RenderOptions& options, RenderReport* reportOut) {
    RenderReport report;
    const double sampleRate = recipe.sampleRate;
    double largestShift = 0;
    for (const TrackSpec& track : recipe.tracks) largestShift = std::max(largestShift, track.humanize.time);
    // Humanised notes may start a little before the song does; in a loop they wrap to its end.
    const size_t preRoll = recipe.loop ? static_cast<size_t>(std::ceil(largestShift * sampleRate)) + 1 : 0;

    Bus bus;
    bool soloFound = options.soloTrack.empty();
    for (size_t t = 0; t < recipe.tracks.size(); ++t) {
        const TrackSpec& track = recipe.tracks[t];
        if (!options.soloTrack.empty() && track.name != options.soloTrack) continue;
        soloFound = true;
        MixTrack(recipe, track, static_cast<int>(t), preRoll, bus, report);
    }
    if (!soloFound)
        throw std::runtime_error(fmt::format("{}: no track named '{}'", recipe.name, options.soloTrack));

    const size_t songFrames =
        static_cast<size_t>(std::llround(BeatToSeconds(recipe, SongBeats(recipe)) * sampleRate));
    const double tailSeconds = recipe.loop ? LoopTailSeconds(recipe) : recipe.tail;
    const size_t mixFrames =
        std::max(bus.left.size(), songFrames + preRoll) + static_cast<size_t>(tailSeconds * sampleRate);
    // Has to happen before the effects run, so that echoes and reverb have frames to ring out in
    // after the last voice.
    bus.Reserve(mixFrames);

    if (recipe.delay) {
        ApplyDelay(*recipe.delay, recipe.delay->beats * 60.0 / recipe.tempo, bus.delaySend, bus.left,
                   bus.right, sampleRate);
    }
    if (recipe.reverb) ApplyReverb(*recipe.reverb, bus.reverbSend, bus.left, bus.right, sampleRate);
    RemoveDc(bus.left, sampleRate);
    RemoveDc(bus.right, sampleRate);

    AudioBuffer buffer;
    buffer.sampleRate = static_cast<int>(sampleRate);
    if (recipe.channels == 2) {
        buffer.channels = {std::move(bus.left), std::move(bus.right)};
    } else {
        std::vector<float> mono(bus.left.size());
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = (bus.left[i] + bus.right[i]) * 0.5f;
        buffer.channels = {std::move(mono)};
    }

    double seamRms = 0;
    if (recipe.loop) {
        // FoldLoop takes indices modulo this length, so zero must be ruled out first.
        if (songFrames == 0)
            throw std::runtime_error(fmt::format("{}: a loop needs a form of some length", recipe.name));
        for (auto& channel : buffer.channels) channel = FoldLoop(channel, preRoll, songFrames);
        const auto beatFrames = static_cast<size_t>(60.0 / recipe.tempo * sampleRate);
        const auto fadeFrames = static_cast<size_t>(kLoopSeamFade * sampleRate);
        const size_t cut =
            QuietestSeam(buffer.channels, std::min(beatFrames, songFrames / 8), fadeFrames, seamRms);
        for (auto& channel : buffer.channels) {
            channel = Rotate(channel, cut);
            FadeSeam(channel, sampleRate);
        }
    } else {
        const size_t end = AudibleEnd(buffer.channels);
        for (auto& channel : buffer.channels) {
            channel.resize(end);
            Fade(channel, sampleRate);
        }
    }
    report.gainApplied = Normalise(buffer.channels, recipe.peakDb);
    // The seam was measured before the gain, so it is scaled here. The floor keeps log10 finite
    // and gives -180 dB for recipes that do not loop.
    report.seamDb = 20.0 * std::log10(std::max(seamRms * report.gainApplied, 1e-9));
    if (reportOut) *reportOut = report;
    return buffer;
}

}  // namespace synth
