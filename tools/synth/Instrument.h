#pragma once

#include <vector>

#include "synth/Envelope.h"
#include "synth/Filters.h"
#include "synth/Oscillator.h"

namespace synth {

struct OscillatorSpec {
    Wave wave = Wave::Sine;
    double gain = 1.0;
    double semitones = 0;  // offset from the played note (12 per octave)
    double cents = 0;      // fine detune
    double pulseWidth = 0.5;
    // Fm only: modulator frequency ratio, index at the note's start, the index it settles to and the
    // seconds it takes (the bright attack of a bell or a pluck that mellows).
    double fmRatio = 1.0;
    double fmIndex = 0;
    double fmSustainIndex = 0;
    double fmDecay = 0;
};

struct PitchEnvelopeSpec {
    double semitones = 0;  // offset at the note's start, falling exponentially to zero
    double time = 0.05;    // seconds of the fall's time constant
};

struct VibratoSpec {
    double rate = 5.0;  // Hz
    double depth = 0;   // semitones, peak
    double delay = 0;   // seconds before it fades in (over the same time again)
};

struct FilterSpec {
    FilterMode mode = FilterMode::None;
    double cutoff = 2000;  // Hz
    double q = 0.707;
    double envOctaves = 0;  // cutoff raised this many octaves at the note's start, falling away
    double envDecay = 0.2;  // seconds of that fall's time constant
    double keyTrack = 0;    // 1: the cutoff follows the note's pitch fully
};

struct InstrumentSpec {
    std::vector<OscillatorSpec> oscillators;
    AdsrSpec envelope;
    PitchEnvelopeSpec pitchEnvelope;
    VibratoSpec vibrato;
    FilterSpec filter;
    double highPass = 0;  // Hz; a one-pole high pass after the filter, 0 for none
    double gain = 1.0;
    // The note a drum hit ("x") plays.
    int hitNote = 60;
    // A one-shot ignores the written length: it sounds through attack and decay, then releases.
    bool oneShot = false;
    // Velocity's effect on loudness: 0 ignores velocity, 1 scales linearly.
    double velocitySense = 1.0;
};

}  // namespace synth
