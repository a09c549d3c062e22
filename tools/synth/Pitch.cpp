/*
 * Converts note names to MIDI note numbers and MIDI numbers to frequencies, with twelve equal
 * semitones to the octave and no shared state.
 */
#include "synth/Pitch.h"

#include <cctype>
#include <cmath>

namespace synth {

std::optional<int> ParseNoteName(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kSemitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitoneOfLetter[letter - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    bool negative = false;
    if (pos < name.size() && name[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[pos]))) return std::nullopt;
    const int octave = (name[pos] - '0') * (negative ? -1 : 1);
    // Octave -1 starts at 0, so C4 gives (4 + 1) * 12 + 0 = 60. An accidental may cross the
    // octave: Cb4 is 59, the same as B3.
    return (octave + 1) * 12 + semitone;
}

double NoteFrequency(double midiNote) {
    return 440.0 * std::exp2((midiNote - 69.0) / 12.0);
}

}  // namespace synth
