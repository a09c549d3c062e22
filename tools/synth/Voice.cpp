/*
 * Renders a single note by summing oscillators into a short block, then passing it through the
 * filter, the high-pass and the envelope before scaling it into the output. Pitch, vibrato, FM
 * index and filter cutoff are computed once per block from the block's start time. Oscillators,
 * filters and envelope live outside the loop because each block continues from the state the
 * previous one left, so blocks must run in order.
 */
#include "synth/Voice.h"

#include <algorithm>
#include <cmath>

#include "synth/Pitch.h"

namespace synth {
namespace {

// Pitch, vibrato and filter sweeps change slowly next to the audio, so they update every few samples.
constexpr int kControlInterval = 16;

// The spec pointer refers into the caller's instrument, which must outlive this state; it does, as
// the state is local to RenderVoice.
struct OscillatorState {
    Oscillator oscillator;
    double ratio;  // frequency ratio to the voice's pitch
    const OscillatorSpec* spec;
};

}  // namespace

std::vector<float> RenderVoice(const InstrumentSpec& instrument, const VoiceRequest& request,
                               double sampleRate) {
    const AdsrSpec& adsr = instrument.envelope;
    // A one-shot lasts exactly attack plus decay. Any other note is held at least through its
    // attack, so a very short key press still reaches the end of the attack.
    const double gateSeconds =
        instrument.oneShot ? adsr.attack + adsr.decay : std::max(request.gateSeconds, adsr.attack);
    Envelope envelope(adsr, sampleRate, static_cast<int>(gateSeconds * sampleRate));
    const int total = envelope.TotalSamples();

    std::vector<OscillatorState> oscillators;
    uint64_t seed = request.seed;
    for (const OscillatorSpec& spec : instrument.oscillators) {
        // Mixed again for each oscillator, so each gets its own seed derived from the request's.
        seed = Noise::Mix(seed);
        oscillators.push_back({Oscillator(spec.wave, spec.pulseWidth, seed),
                               std::exp2((spec.semitones + spec.cents / 100.0) / 12.0), &spec});
    }

    const FilterSpec& filterSpec = instrument.filter;
    StateVariableFilter filter;
    OnePole highPass;
    if (instrument.highPass > 0) highPass.SetCutoff(instrument.highPass, sampleRate);
    // keyTrack 0 leaves the cutoff fixed and 1 moves it in step with the pitch; at 0.5, a note an
    // octave above 60 raises it by about 1.41.
    const double keyTrackFactor =
        std::pow(NoteFrequency(request.midiNote) / NoteFrequency(60), filterSpec.keyTrack);

    // With velocitySense 0 velocity has no effect. With 0.5, a velocity of 0.6 gives 0.5 + 0.3 =
    // 0.8.
    const double velocityGain = 1.0 - instrument.velocitySense + instrument.velocitySense * request.velocity;
    const double gain = instrument.gain * velocityGain;
    const double glideSemitones = request.glideToMidi >= 0 ? request.glideToMidi - request.midiNote : 0.0;
    // The floor avoids dividing by zero when the gate has no length.
    const double glideSeconds = std::max(gateSeconds, 1e-3);

    std::vector<float> samples(total, 0.0f);
    double block[kControlInterval];
    for (int start = 0; start < total; start += kControlInterval) {
        const int count = std::min(kControlInterval, total - start);
        const double t = start / sampleRate;
        double note = request.midiNote + glideSemitones * std::min(t / glideSeconds, 1.0);
        // Starts the full number of semitones away and decays towards the note; after one time
        // constant about 37% of the offset is left.
        if (instrument.pitchEnvelope.semitones != 0) {
            note += instrument.pitchEnvelope.semitones * std::exp(-t / instrument.pitchEnvelope.time);
        }
        const VibratoSpec& vibrato = instrument.vibrato;
        if (vibrato.depth > 0) {
            // Vibrato is absent until the delay has passed, then grows over an equally long
            // stretch: a delay of 0.3 s reaches full depth at 0.6 s.
            const double fadeIn =
                vibrato.delay > 0 ? std::clamp((t - vibrato.delay) / vibrato.delay, 0.0, 1.0) : 1.0;
            note += vibrato.depth * fadeIn * SineOfPhase(vibrato.rate * t);
        }
        const double increment = NoteFrequency(note) / sampleRate;

        std::fill(block, block + count, 0.0);
        for (OscillatorState& state : oscillators) {
            const OscillatorSpec& spec = *state.spec;
            // Without a decay time the index sits at fmSustainIndex from the start; otherwise it
            // moves there from fmIndex.
            const double fall = spec.fmDecay > 0 ? std::exp(-t / spec.fmDecay) : 0.0;
            const double index = spec.fmSustainIndex + (spec.fmIndex - spec.fmSustainIndex) * fall;
            state.oscillator.AddBlock(block, count, spec.gain, increment * state.ratio, spec.fmRatio, index);
        }
        if (filterSpec.mode != FilterMode::None) {
            // The sweep is in octaves, so envOctaves 2 opens at four times the cutoff and falls
            // back towards it.
            const double sweep = filterSpec.envOctaves * std::exp(-t / filterSpec.envDecay);
            filter.Set(filterSpec.cutoff * keyTrackFactor * std::exp2(sweep), filterSpec.q, sampleRate);
            filter.ProcessBlock(block, count, filterSpec.mode);
        }
        if (instrument.highPass > 0) highPass.HighPassBlock(block, count);
        envelope.ApplyBlock(block, count);
        for (int i = 0; i < count; ++i) samples[start + i] = static_cast<float>(block[i] * gain);
        // Ends early once the envelope is silent and drops the unused zeros, so the result can be
        // shorter than TotalSamples.
        if (envelope.Silent()) {
            samples.resize(start + count);
            break;
        }
    }
    return samples;
}

}  // namespace synth
