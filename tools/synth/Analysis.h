#pragma once

#include <string>
#include <vector>

#include "synth/AudioBuffer.h"

namespace synth {

struct SoundStats {
    double seconds = 0;
    double peakDb = 0;
    double rmsDb = 0;
    double firstSample = 0;  // largest |sample| across channels in the first frame
    double lastSample = 0;
    // Largest jump from the last frame to the first (as heard when the sound loops), and the
    // 99.9th percentile of jumps between neighbouring frames inside the sound, for comparison.
    double loopSeamJump = 0;
    double typicalJump = 0;
    // Quietest stretch: the lowest RMS (dBFS) of any half-second window.
    double quietestHalfSecondDb = 0;
};

SoundStats MeasureSound(const AudioBuffer& buffer);

// A coarse pitch picture: for each window, the strongest notes (by name) with their levels.
struct NoteFrame {
    double time = 0;
    double rmsDb = 0;
    std::vector<std::pair<std::string, double>> notes;  // name, level in dB under the frame's strongest
};

std::vector<NoteFrame> TraceNotes(const AudioBuffer& buffer, double windowSeconds, int notesPerFrame);

std::string NoteName(int midiNote);

}  // namespace synth
