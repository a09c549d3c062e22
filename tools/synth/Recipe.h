#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "synth/Effects.h"
#include "synth/Instrument.h"

namespace synth {

struct HumanizeSpec {
    double time = 0;      // seconds, largest shift of a note's start either way
    double velocity = 0;  // largest change of velocity either way
};

struct TrackSpec {
    std::string name;
    std::string instrument;
    double gain = 1.0;
    double pan = 0;        // -1 left .. 1 right
    double reverb = 0;     // send level into the room
    double delay = 0;      // send level into the echo
    int transpose = 0;     // semitones added to every note
    double legato = 0.9;   // share of a note's written length that the key is held
    int chordCenter = 64;  // chord symbols are voiced in the octave around this note (E4)
    HumanizeSpec humanize;
    // Either one score that plays once from the start, or one score per section of the form.
    std::optional<std::string> notes;
    std::map<std::string, std::string> parts;
};

struct Recipe {
    std::string name;
    bool music = false;
    double sampleRate = 44100;
    int channels = 1;
    double tempo = 60;  // beats per minute; 60 makes a beat one second, handy for effects
    double beatsPerBar = 4;
    double swing = 0.5;  // where the off-beat eighth falls within the beat: 0.5 straight, ~0.6 swung
    uint64_t seed = 1;
    double peakDb = -1.0;
    bool loop = false;  // the end flows into the start: tails wrap around to the beginning
    double tail = 1.0;  // seconds after the last note left for echoes to die (effects)
    std::optional<ReverbSpec> reverb;
    std::optional<DelaySpec> delay;
    std::map<std::string, InstrumentSpec> instruments;
    std::map<std::string, double> sectionBars;
    std::vector<std::string> form;
    std::vector<TrackSpec> tracks;
};

// Reads a recipe file. Unknown keys, unknown instruments and sections, and bad values are errors
// (std::runtime_error naming the place), so a typo never renders silently wrong.
Recipe LoadRecipe(const std::filesystem::path& path);
Recipe ParseRecipe(const std::string& jsonText, const std::string& name);

}  // namespace synth
