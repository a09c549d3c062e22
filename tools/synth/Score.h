#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace synth {

// One note (or chord) of a part, in beats from the part's start.
struct NoteEvent {
    double startBeat = 0;
    double lengthBeats = 0;
    // MIDI notes sounding together; for a drum hit ("x") the list is empty and the instrument's own
    // pitch plays.
    std::vector<int> notes;
    // When set, the single note glides to this MIDI note over the event's length.
    int glideTo = -1;
    double velocity = 1.0;
};

struct Part {
    std::vector<NoteEvent> events;
    double lengthBeats = 0;  // where the last token ends, rests included
};

// Reads a part written as space-separated tokens:
//   C5:1        a note lasting one beat; the length sticks to the following tokens until changed
//   E5 G5:1/2   lengths are beats, decimal or a fraction ("1/3" for triplets)
//   C4+E4+G4:4  a chord
//   C6>C5:0.2   a note gliding to another over its length
//   [Am7]:2     a chord by its symbol, voiced in the octave around `chordCenter` (qualities: major,
//               m, 7, maj7, m7, 6, m6, 9, maj9, m9, add9, sus2, sus4, 7sus4, dim, dim7, m7b5, aug)
//   %           the pitches of the previous note or chord again
//   x           a hit at the instrument's own pitch (drums)
//   r  .        a rest
//   A4@0.6      velocity (1 when not given; does not stick)
//   |           a bar line: the position must fall on a bar boundary, or the part is rejected
// Throws std::runtime_error naming the token and its position on a mistake.
Part ParseScore(std::string_view text, double beatsPerBar, int chordCenter = 64);

}  // namespace synth
