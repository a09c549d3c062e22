/*
 * Turns score text into a Part: timed note events and a total length in beats. ParseScore splits
 * the text at whitespace and walks the tokens with a running position, taking off the velocity,
 * then the length, and leaving the rest to ParsePitches. The length and the last sounding event
 * carry over to later tokens, so their order matters. Chord symbols become note numbers through a
 * fixed table and a search for a close voicing. Helpers throw plain errors, to which ParseScore
 * adds the token's number and text.
 */
#include "synth/Score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "synth/Pitch.h"

namespace synth {
namespace {

// The tokens are views into `text`, which must stay alive while they are in use.
std::vector<std::string_view> SplitTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        const size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos > start) tokens.push_back(text.substr(start, pos - start));
    }
    return tokens;
}

double ParseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is checked as well: "0.5x"
    // yields 0.5 but is refused.
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::runtime_error(fmt::format("'{}' is not a number", text));
    }
    return value;
}

double ParseLength(std::string_view text) {
    const size_t slash = text.find('/');
    const double length = slash == std::string_view::npos
                              ? ParseNumber(text)
                              : ParseNumber(text.substr(0, slash)) / ParseNumber(text.substr(slash + 1));
    // Written as !(length > 0) so that NaN fails too: "0/0" is caught here, and "1/0", which is
    // infinite, by the second test.
    if (!(length > 0) || !std::isfinite(length)) {
        throw std::runtime_error(fmt::format("length '{}' must be a positive number of beats", text));
    }
    return length;
}

int ParseNote(std::string_view text) {
    const auto note = ParseNoteName(text);
    if (!note) throw std::runtime_error(fmt::format("'{}' is not a note name like C5 or F#3", text));
    return *note;
}

struct ChordQuality {
    std::string_view name;
    std::vector<int> intervals;
};

const std::vector<ChordQuality>& ChordQualities() {
    static const std::vector<ChordQuality> qualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},    {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},      {"9", {0, 4, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
        {"m9", {0, 3, 7, 10, 14}}, {"add9", {0, 4, 7, 14}},  {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}}, {"dim", {0, 3, 6}},
        {"dim7", {0, 3, 6, 9}},    {"m7b5", {0, 3, 6, 10}},  {"aug", {0, 4, 8}},
    };
    return qualities;
}

// Chord tones placed within the twelve semitones starting at `low`, lowest first.
std::vector<int> VoiceInWindow(const std::vector<int>& pitchClasses, int low) {
    std::vector<int> notes;
    // In C++ the remainder keeps the sign of the left side, hence the added 12. For class 0 and
    // low 58, -58 % 12 is -10, which becomes 2 and gives note 60.
    for (int pitchClass : pitchClasses) notes.push_back(low + ((pitchClass - low) % 12 + 12) % 12);
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

int SemitoneClashes(const std::vector<int>& notes) {
    int clashes = 0;
    for (size_t i = 1; i < notes.size(); ++i) clashes += notes[i] - notes[i - 1] == 1 ? 1 : 0;
    return clashes;
}

// Close voicing within one octave around `center`. Of the inversions near the centre, the one with
// the fewest neighbouring semitones wins (a major seventh sits under its root, not beside it), then
// the one closest to the centre, so chords move smoothly.
std::vector<int> ParseChordSymbol(std::string_view symbol, int center) {
    // Only the letter goes to ParseNoteName, with an octave added to complete the name; the
    // accidental is handled below, and % 12 removes the octave again.
    const auto root = symbol.empty() ? std::nullopt : ParseNoteName(std::string(symbol.substr(0, 1)) + "4");
    if (!root) throw std::runtime_error(fmt::format("'{}' is not a chord symbol", symbol));
    size_t pos = 1;
    int rootClass = *root % 12;
    if (pos < symbol.size() && (symbol[pos] == '#' || symbol[pos] == 'b')) {
        rootClass += symbol[pos] == '#' ? 1 : -1;
        ++pos;
    }
    const std::string_view quality = symbol.substr(pos);
    for (const ChordQuality& candidate : ChordQualities()) {
        if (candidate.name != quality) continue;
        std::vector<int> pitchClasses;
        for (int interval : candidate.intervals)
            pitchClasses.push_back(((rootClass + interval) % 12 + 12) % 12);
        std::vector<int> best = VoiceInWindow(pitchClasses, center - 6);
        int bestShift = 0;
        // For [Cmaj7] around 64 the unshifted window starts at 58 and gives 59 60 64 67, with one
        // clash. Shift 2 gives 60 64 67 71 with none and wins. Of two equally good shifts the
        // lower one, tried first, stays.
        for (int shift = -5; shift <= 6; ++shift) {
            const std::vector<int> notes = VoiceInWindow(pitchClasses, center - 6 + shift);
            const int clashes = SemitoneClashes(notes);
            const int bestClashes = SemitoneClashes(best);
            if (clashes < bestClashes || (clashes == bestClashes && std::abs(shift) < std::abs(bestShift))) {
                best = notes;
                bestShift = shift;
            }
        }
        return best;
    }
    throw std::runtime_error(fmt::format("chord quality '{}' is not known", quality));
}

// The pitch part of a token: rest, hit, chord or glide. Returns false for a rest.
bool ParsePitches(std::string_view text, NoteEvent& event, const NoteEvent& previous, int chordCenter) {
    if (text == "r" || text == ".") return false;
    if (text == "x") return true;
    if (text == "%") {
        // Recognises that nothing has sounded yet. The length is part of the test because a hit
        // has no notes either, yet '%' may repeat it.
        if (previous.notes.empty() && previous.glideTo < 0 && previous.lengthBeats == 0) {
            throw std::runtime_error("'%' needs a note or chord before it");
        }
        event.notes = previous.notes;
        event.glideTo = previous.glideTo;
        return true;
    }
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        event.notes = ParseChordSymbol(text.substr(1, text.size() - 2), chordCenter);
        return true;
    }
    if (const size_t arrow = text.find('>'); arrow != std::string_view::npos) {
        event.notes.push_back(ParseNote(text.substr(0, arrow)));
        event.glideTo = ParseNote(text.substr(arrow + 1));
        return true;
    }
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        event.notes.push_back(ParseNote(text.substr(start, plus - start)));
        if (plus == std::string_view::npos) return true;
        start = plus + 1;
    }
}

bool OnBarLine(double beat, double beatsPerBar) {
    const double bars = beat / beatsPerBar;
    // Positions are sums of lengths such as 1/3, which are not exact, so a small miss still counts
    // as on the line.
    return std::abs(bars - std::round(bars)) < 1e-6;
}

}  // namespace

Part ParseScore(std::string_view text, double beatsPerBar, int chordCenter) {
    Part part;
    double position = 0;
    double stickyLength = 1.0;
    NoteEvent previous;
    const auto tokens = SplitTokens(text);
    for (size_t index = 0; index < tokens.size(); ++index) {
        const std::string_view token = tokens[index];
        try {
            if (token == "|") {
                if (!OnBarLine(position, beatsPerBar)) {
                    throw std::runtime_error(
                        fmt::format("bar line at beat {} is not on a bar boundary", position));
                }
                continue;
            }
            std::string_view pitchText = token;
            NoteEvent event;
            if (const size_t at = pitchText.find('@'); at != std::string_view::npos) {
                event.velocity = ParseNumber(pitchText.substr(at + 1));
                pitchText = pitchText.substr(0, at);
            }
            if (const size_t colon = pitchText.find(':'); colon != std::string_view::npos) {
                // Stays in force until another length is given, even when set on a rest: in "r:2
                // C4" the C4 lasts two beats.
                stickyLength = ParseLength(pitchText.substr(colon + 1));
                pitchText = pitchText.substr(0, colon);
            }
            event.startBeat = position;
            event.lengthBeats = stickyLength;
            position += stickyLength;
            // A rest returns false after the position has moved on, so it takes up time without an
            // event, and '%' looks back past it.
            if (ParsePitches(pitchText, event, previous, chordCenter)) {
                previous = event;
                part.events.push_back(std::move(event));
            }
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(fmt::format("token {} '{}': {}", index + 1, token, error.what()));
        }
    }
    part.lengthBeats = position;
    return part;
}

}  // namespace synth
