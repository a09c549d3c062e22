/*
 * Turns JSON text into a validated Recipe, stopping at the first problem with a std::runtime_error
 * that names the place. ParseRecipe walks the document from the top and hands instruments and
 * tracks to helpers, which wrap their JSON object in an ObjectReader. That reader supplies
 * defaults, checks types and ranges and records the keys it handed out, so Finish must come after
 * the last read. Instruments and sections are read before the form and the tracks, because those
 * are checked against the names already stored.
 */
#include "synth/Recipe.h"

#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"
#include "synth/Pitch.h"

namespace synth {
namespace {

using nlohmann::json;

// Reads one JSON object, remembering which keys were taken so that leftovers (typos) are reported.
class ObjectReader {
  public:
    // Keeps only a reference to the object, so the JSON must outlive the reader. The type check
    // sits in the body because Fail prints where_, which has to be set by then.
    ObjectReader(const json& object, std::string where) : object_(object), where_(std::move(where)) {
        if (!object_.is_object()) Fail("must be an object");
    }
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    const std::string& where() const { return where_; }

    // Asking does not mark the key as taken: one that is tested but never fetched still counts as
    // unknown in Finish.
    bool Has(const std::string& key) const { return object_.contains(key); }

    // Callers test Has first, because at() throws the JSON library's own exception, without
    // where_, when the key is missing. The result points into the document and is not a copy.
    const json& Get(const std::string& key) {
        taken_.insert(key);
        return object_.at(key);
    }

    // Only a missing key gives the fallback; an explicit null is present and fails the type check.
    // Both limits are themselves allowed, and the fallback is not checked against them.
    double Number(const std::string& key, double fallback, double min, double max) {
        if (!Has(key)) return fallback;
        const json& value = Get(key);
        if (!value.is_number()) Fail(fmt::format("'{}' must be a number", key));
        const double number = value.get<double>();
        if (number < min || number > max)
            Fail(fmt::format("'{}' = {} is outside {} .. {}", key, number, min, max));
        return number;
    }

    bool Bool(const std::string& key, bool fallback) {
        if (!Has(key)) return fallback;
        const json& value = Get(key);
        if (!value.is_boolean()) Fail(fmt::format("'{}' must be true or false", key));
        return value.get<bool>();
    }

    std::string String(const std::string& key, const std::string& fallback) {
        if (!Has(key)) return fallback;
        const json& value = Get(key);
        if (!value.is_string()) Fail(fmt::format("'{}' must be a string", key));
        return value.get<std::string>();
    }

    // A score may be one string or a list of strings (one a line, for reading), joined by spaces.
    std::string Score(const json& value, const std::string& key) const {
        if (value.is_string()) return value.get<std::string>();
        if (!value.is_array()) Fail(fmt::format("'{}' must be a string or a list of strings", key));
        std::string joined;
        for (const json& line : value) {
            if (!line.is_string()) Fail(fmt::format("'{}' must hold only strings", key));
            joined += line.get<std::string>();
            // The space keeps the last token of one line apart from the first of the next: "C4"
            // and "E4" become "C4 E4 ", not "C4E4". Scores are split at whitespace, so the one
            // left at the end adds no token.
            joined += ' ';
        }
        return joined;
    }

    // Covers this object's own keys only. Taking "env" from the parent says nothing about the keys
    // inside it, so a nested object needs its own reader and its own Finish.
    void Finish() const {
        for (const auto& [key, value] : object_.items()) {
            if (!taken_.contains(key)) Fail(fmt::format("unknown key '{}'", key));
        }
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw std::runtime_error(fmt::format("{}: {}", where_, message));
    }

  private:
    const json& object_;
    std::string where_;
    std::set<std::string> taken_;
};

Wave ParseWave(const std::string& text, const ObjectReader& reader) {
    if (text == "sine") return Wave::Sine;
    if (text == "triangle") return Wave::Triangle;
    if (text == "square") return Wave::Square;
    if (text == "saw") return Wave::Saw;
    if (text == "noise") return Wave::Noise;
    if (text == "fm") return Wave::Fm;
    // Fail never returns, so this path needs no value. Matching is exact, and "Sine" with a
    // capital ends up here.
    reader.Fail(fmt::format("wave '{}' is not one of sine, triangle, square, saw, noise, fm", text));
}

FilterMode ParseFilterMode(const std::string& text, const ObjectReader& reader) {
    if (text == "lowpass") return FilterMode::LowPass;
    if (text == "highpass") return FilterMode::HighPass;
    if (text == "bandpass") return FilterMode::BandPass;
    reader.Fail(fmt::format("filter type '{}' is not one of lowpass, highpass, bandpass", text));
}

OscillatorSpec ParseOscillator(const json& value, const std::string& where) {
    ObjectReader reader(value, where);
    OscillatorSpec spec;
    spec.wave = ParseWave(reader.String("wave", "sine"), reader);
    spec.gain = reader.Number("gain", 1.0, 0, 10);
    spec.semitones = reader.Number("semitones", 0, -48, 48);
    spec.cents = reader.Number("cents", 0, -100, 100);
    spec.pulseWidth = reader.Number("width", 0.5, 0.05, 0.95);
    spec.fmRatio = reader.Number("ratio", 1.0, 0, 32);
    spec.fmIndex = reader.Number("index", 0, 0, 50);
    // Falls back to the index just read, so it has to follow it: "index": 3 on its own gives 3 for
    // both, and the two differ only when the recipe says so.
    spec.fmSustainIndex = reader.Number("sustainIndex", spec.fmIndex, 0, 50);
    spec.fmDecay = reader.Number("indexDecay", 0, 0, 30);
    reader.Finish();
    return spec;
}

InstrumentSpec ParseInstrument(const json& value, const std::string& where) {
    ObjectReader reader(value, where);
    InstrumentSpec spec;
    if (!reader.Has("osc")) reader.Fail("needs 'osc', a list of oscillators");
    const json& oscillators = reader.Get("osc");
    if (!oscillators.is_array() || oscillators.empty()) reader.Fail("'osc' must be a non-empty list");
    for (size_t i = 0; i < oscillators.size(); ++i) {
        // Paths grow on the way down, so an error in the first oscillator of "lead" in the recipe
        // "song" begins with song.instruments.lead.osc[0].
        spec.oscillators.push_back(ParseOscillator(oscillators[i], fmt::format("{}.osc[{}]", where, i)));
    }
    if (reader.Has("env")) {
        ObjectReader env(reader.Get("env"), where + ".env");
        // The envelope's own initial values serve as fallbacks, so an "env" that holds only "a"
        // changes the attack and keeps the other three.
        spec.envelope.attack = env.Number("a", spec.envelope.attack, 0, 10);
        spec.envelope.decay = env.Number("d", spec.envelope.decay, 0, 30);
        spec.envelope.sustain = env.Number("s", spec.envelope.sustain, 0, 1);
        spec.envelope.release = env.Number("r", spec.envelope.release, 0.001, 10);
        env.Finish();
    }
    // In this block and the next two the fallbacks apply only when the block is present: an empty
    // "pitch" object sets time to 0.05, while leaving "pitch" out keeps what spec.pitchEnvelope
    // starts with.
    if (reader.Has("pitch")) {
        ObjectReader pitch(reader.Get("pitch"), where + ".pitch");
        spec.pitchEnvelope.semitones = pitch.Number("semitones", 0, -48, 48);
        spec.pitchEnvelope.time = pitch.Number("time", 0.05, 0.001, 10);
        pitch.Finish();
    }
    if (reader.Has("vibrato")) {
        ObjectReader vibrato(reader.Get("vibrato"), where + ".vibrato");
        spec.vibrato.rate = vibrato.Number("rate", 5.0, 0.1, 40);
        spec.vibrato.depth = vibrato.Number("depth", 0.1, 0, 12);
        spec.vibrato.delay = vibrato.Number("delay", 0, 0, 10);
        vibrato.Finish();
    }
    if (reader.Has("filter")) {
        ObjectReader filter(reader.Get("filter"), where + ".filter");
        spec.filter.mode = ParseFilterMode(filter.String("type", "lowpass"), filter);
        spec.filter.cutoff = filter.Number("cutoff", 2000, 10, 20000);
        spec.filter.q = filter.Number("q", 0.707, 0.1, 20);
        spec.filter.envOctaves = filter.Number("envOctaves", 0, -8, 8);
        spec.filter.envDecay = filter.Number("envDecay", 0.2, 0.001, 10);
        spec.filter.keyTrack = filter.Number("keyTrack", 0, 0, 1);
        filter.Finish();
    }
    spec.highPass = reader.Number("highPass", 0, 0, 20000);
    spec.gain = reader.Number("gain", 1.0, 0, 10);
    if (reader.Has("hitNote")) {
        const auto note = ParseNoteName(reader.String("hitNote", "C4"));
        if (!note) reader.Fail("'hitNote' must be a note name like C4");
        spec.hitNote = *note;
    }
    spec.oneShot = reader.Bool("oneShot", false);
    spec.velocitySense = reader.Number("velocitySense", 1.0, 0, 1);
    reader.Finish();
    return spec;
}

TrackSpec ParseTrack(const json& value, const std::string& where, const Recipe& recipe) {
    ObjectReader reader(value, where);
    TrackSpec track;
    track.name = reader.String("name", where);
    track.instrument = reader.String("instrument", "");
    // MixTrack looks the instrument up with at(), which would throw without saying which track was
    // wrong, so an undefined name is stopped here.
    if (!recipe.instruments.contains(track.instrument)) {
        reader.Fail(fmt::format("instrument '{}' is not defined", track.instrument));
    }
    track.gain = reader.Number("gain", 1.0, 0, 10);
    track.pan = reader.Number("pan", 0, -1, 1);
    track.reverb = reader.Number("reverb", 0, 0, 2);
    track.delay = reader.Number("delay", 0, 0, 2);
    // The cast drops a fraction towards zero: 2.7 becomes 2 and -2.7 becomes -2.
    track.transpose = static_cast<int>(reader.Number("transpose", 0, -48, 48));
    // A value above 1 holds the key past the written length, so that a note overlaps the next one.
    track.legato = reader.Number("legato", 0.9, 0.05, 4);
    if (reader.Has("chordCenter")) {
        const auto center = ParseNoteName(reader.String("chordCenter", "E4"));
        if (!center) reader.Fail("'chordCenter' must be a note name like E4");
        track.chordCenter = *center;
    }
    if (reader.Has("humanize")) {
        ObjectReader humanize(reader.Get("humanize"), where + ".humanize");
        track.humanize.time = humanize.Number("time", 0, 0, 0.05);
        track.humanize.velocity = humanize.Number("velocity", 0, 0, 0.5);
        humanize.Finish();
    }
    if (reader.Has("notes")) track.notes = reader.Score(reader.Get("notes"), "notes");
    if (reader.Has("parts")) {
        const json& parts = reader.Get("parts");
        if (!parts.is_object()) reader.Fail("'parts' must map section names to scores");
        for (const auto& [section, score] : parts.items()) {
            if (!recipe.sectionBars.contains(section)) {
                reader.Fail(fmt::format("part '{}' names no section of the song", section));
            }
            track.parts[section] = reader.Score(score, "parts." + section);
        }
    }
    // The two sides are equal when both kinds of score are given or neither is, so exactly one
    // must be there. An empty "parts" object counts as not given.
    if (track.notes.has_value() == !track.parts.empty()) reader.Fail("needs either 'notes' or 'parts'");
    reader.Finish();
    return track;
}

}  // namespace

Recipe ParseRecipe(const std::string& jsonText, const std::string& name) {
    json document;
    try {
        document = engine::ReadJson(jsonText);
    } catch (const engine::JsonTextError& error) {
        throw std::runtime_error(fmt::format("{}: not valid JSON: {}", name, error.what()));
    }
    ObjectReader reader(document, name);
    Recipe recipe;
    recipe.name = name;
    const std::string kind = reader.String("kind", "effect");
    if (kind != "effect" && kind != "music") reader.Fail("'kind' must be \"effect\" or \"music\"");
    // Settled before "channels" and "loop" are read, since their defaults depend on it: music is
    // stereo and loops, an effect is mono and plays once.
    recipe.music = kind == "music";
    recipe.sampleRate = reader.Number("sampleRate", 44100, 8000, 96000);
    recipe.channels = static_cast<int>(reader.Number("channels", recipe.music ? 2 : 1, 1, 2));
    recipe.tempo = reader.Number("tempo", 60, 20, 300);
    recipe.beatsPerBar = reader.Number("beatsPerBar", 4, 1, 16);
    recipe.swing = reader.Number("swing", 0.5, 0.5, 0.75);
    // Read as a double, which holds whole numbers up to this limit exactly, so no seed is altered
    // on the way; a fraction is cut off.
    recipe.seed = static_cast<uint64_t>(reader.Number("seed", 1, 0, 4294967295.0));
    recipe.peakDb = reader.Number("peakDb", -1.0, -24, 0);
    recipe.loop = reader.Bool("loop", recipe.music);
    recipe.tail = reader.Number("tail", 1.0, 0, 20);
    if (reader.Has("reverb")) {
        ObjectReader reverb(reader.Get("reverb"), name + ".reverb");
        // Filled separately and assigned at the end, so recipe.reverb stays empty unless the key
        // is present, and Render then skips the effect. An empty object is enough to turn it on
        // with the default values. The delay below works the same way.
        ReverbSpec spec;
        spec.room = reverb.Number("room", spec.room, 0, 1);
        spec.damp = reverb.Number("damp", spec.damp, 0, 1);
        spec.width = reverb.Number("width", spec.width, 0, 1);
        reverb.Finish();
        recipe.reverb = spec;
    }
    if (reader.Has("delay")) {
        ObjectReader delay(reader.Get("delay"), name + ".delay");
        DelaySpec spec;
        spec.beats = delay.Number("beats", spec.beats, 0.01, 16);
        spec.feedback = delay.Number("feedback", spec.feedback, 0, 0.9);
        spec.damp = delay.Number("damp", spec.damp, 100, 20000);
        spec.pingPong = delay.Bool("pingPong", spec.pingPong);
        delay.Finish();
        recipe.delay = spec;
    }
    if (!reader.Has("instruments")) reader.Fail("needs 'instruments'");
    const json& instruments = reader.Get("instruments");
    if (!instruments.is_object()) reader.Fail("'instruments' must map names to instruments");
    for (const auto& [instrument, spec] : instruments.items()) {
        recipe.instruments[instrument] = ParseInstrument(spec, name + ".instruments." + instrument);
    }
    if (reader.Has("sections")) {
        const json& sections = reader.Get("sections");
        if (!sections.is_object()) reader.Fail("'sections' must map section names to bar counts");
        for (const auto& [section, bars] : sections.items()) {
            // The type is tested first, so get<int>() only runs on an integer. A value written as
            // 4.0 is refused too, because the library stores it as floating point.
            if (!bars.is_number_integer() || bars.get<int>() < 1) {
                reader.Fail(fmt::format("section '{}' must last a whole number of bars", section));
            }
            recipe.sectionBars[section] = bars.get<int>();
        }
    }
    if (reader.Has("form")) {
        const json& form = reader.Get("form");
        if (!form.is_array()) reader.Fail("'form' must be a list of section names");
        for (const json& section : form) {
            // The string test guards the lookup. A section may be listed more than once, and one
            // that is never listed is no error.
            if (!section.is_string() || !recipe.sectionBars.contains(section.get<std::string>())) {
                reader.Fail(fmt::format("form entry {} names no section", section.dump()));
            }
            recipe.form.push_back(section.get<std::string>());
        }
    }
    if (!reader.Has("tracks")) reader.Fail("needs 'tracks'");
    const json& tracks = reader.Get("tracks");
    if (!tracks.is_array() || tracks.empty()) reader.Fail("'tracks' must be a non-empty list");
    for (size_t i = 0; i < tracks.size(); ++i) {
        // The position in this list matters beyond error paths: Render derives a track's random
        // seeds from it, so reordering tracks in a recipe changes their noise and humanising.
        recipe.tracks.push_back(ParseTrack(tracks[i], fmt::format("{}.tracks[{}]", name, i), recipe));
    }
    // Music loops by default, so a piece without a "form" has to set "loop" to false.
    if (recipe.loop && recipe.form.empty())
        reader.Fail("a looping recipe needs a 'form' to say where it ends");
    reader.Finish();
    return recipe;
}

Recipe LoadRecipe(const std::filesystem::path& path) {
    std::string error;
    const auto text = engine::File::ReadAllText(path, error);
    if (!text) throw std::runtime_error(fmt::format("cannot read {}: {}", path.string(), error));
    // The file name without its extension becomes the recipe's name and the start of its error
    // paths: boom.json is reported as boom.
    return ParseRecipe(*text, path.stem().string());
}

}  // namespace synth
