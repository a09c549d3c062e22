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

// Seconds of room and echo kept past the song's end before a loop folds them onto its start.
constexpr double kLoopTailSeconds = 8.0;
constexpr double kDcBlockHz = 18.0;
// An effect ends where it falls below this level under its peak.
constexpr double kSilenceDb = -60.0;
constexpr double kFadeInSeconds = 0.002;
constexpr double kFadeOutSeconds = 0.12;

// The dry mix and the two effect sends, grown as voices land past their end.
struct Bus {
    std::vector<float> left, right, reverbSend, delaySend;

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
    const double angle = (track.pan + 1.0) * std::numbers::pi / 4.0;
    const float gainLeft = static_cast<float>(track.gain * std::cos(angle));
    const float gainRight = static_cast<float>(track.gain * std::sin(angle));
    const float reverbSend = static_cast<float>(track.gain * track.reverb);
    const float delaySend = static_cast<float>(track.gain * track.delay);
    Noise humanize(Noise::Mix(recipe.seed * 7919 + static_cast<uint64_t>(trackIndex)));

    uint64_t voiceSeed = Noise::Mix(recipe.seed + 1000003ULL * static_cast<uint64_t>(trackIndex + 1));
    for (const NoteEvent& event : LayOutTrack(recipe, track)) {
        const double start = BeatToSeconds(recipe, event.startBeat);
        const double end = BeatToSeconds(recipe, event.startBeat + event.lengthBeats);
        const double shift = track.humanize.time * humanize.Bipolar();
        const double velocity = std::max(0.0, event.velocity * (1.0 + track.humanize.velocity * humanize.Bipolar()));
        const long first = std::lround((start + shift) * sampleRate) + static_cast<long>(preRoll);
        const size_t offset = static_cast<size_t>(std::max(0L, first));

        std::vector<int> notes = event.notes;
        if (notes.empty()) notes.push_back(instrument.hitNote);
        for (int note : notes) {
            VoiceRequest request;
            request.midiNote = note + track.transpose;
            request.glideToMidi = event.glideTo >= 0 ? event.glideTo + track.transpose : -1;
            request.gateSeconds = (end - start) * track.legato;
            request.velocity = velocity;
            voiceSeed = Noise::Mix(voiceSeed);
            request.seed = voiceSeed;
            const std::vector<float> voice = RenderVoice(instrument, request, sampleRate);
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

void RemoveDc(std::vector<float>& channel, double sampleRate) {
    OnePole lowPass;
    lowPass.SetCutoff(kDcBlockHz, sampleRate);
    for (float& sample : channel) sample = static_cast<float>(lowPass.HighPass(sample));
}

// Adds everything past `frames` back onto the start, as it would sound when the song repeats.
std::vector<float> FoldLoop(const std::vector<float>& channel, size_t preRoll, size_t frames) {
    std::vector<float> folded(frames, 0.0f);
    for (size_t i = 0; i < channel.size(); ++i) {
        const size_t position = (i + frames - preRoll % frames) % frames;
        folded[position] += channel[i];
    }
    return folded;
}

size_t AudibleEnd(const std::vector<std::vector<float>>& channels) {
    float peak = 0;
    for (const auto& channel : channels) {
        for (float sample : channel) peak = std::max(peak, std::abs(sample));
    }
    const float threshold = peak * static_cast<float>(std::pow(10.0, kSilenceDb / 20.0));
    size_t end = 0;
    for (const auto& channel : channels) {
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
    if (!soloFound) throw std::runtime_error(fmt::format("{}: no track named '{}'", recipe.name, options.soloTrack));

    const size_t songFrames = static_cast<size_t>(std::llround(BeatToSeconds(recipe, SongBeats(recipe)) * sampleRate));
    const double tailSeconds = recipe.loop ? kLoopTailSeconds : recipe.tail;
    const size_t mixFrames = std::max(bus.left.size(), songFrames + preRoll) + static_cast<size_t>(tailSeconds * sampleRate);
    bus.Reserve(mixFrames);

    if (recipe.delay) {
        ApplyDelay(*recipe.delay, recipe.delay->beats * 60.0 / recipe.tempo, bus.delaySend, bus.left, bus.right,
                   sampleRate);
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

    if (recipe.loop) {
        if (songFrames == 0) throw std::runtime_error(fmt::format("{}: a loop needs a form of some length", recipe.name));
        for (auto& channel : buffer.channels) channel = FoldLoop(channel, preRoll, songFrames);
    } else {
        const size_t end = AudibleEnd(buffer.channels);
        for (auto& channel : buffer.channels) {
            channel.resize(end);
            Fade(channel, sampleRate);
        }
    }
    report.gainApplied = Normalise(buffer.channels, recipe.peakDb);
    if (reportOut) *reportOut = report;
    return buffer;
}

}  // namespace synth
