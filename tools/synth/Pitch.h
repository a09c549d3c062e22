#pragma once

#include <optional>
#include <string_view>

namespace synth {

// "C4" is MIDI note 60 (middle C); sharps are written "#", flats "b": "F#3", "Bb5".
std::optional<int> ParseNoteName(std::string_view name);

// Frequency in Hz of a (possibly fractional) MIDI note, tuned to A4 = 440 Hz.
double NoteFrequency(double midiNote);

}  // namespace synth
