#pragma once

#include <string>

#include "synth/AudioBuffer.h"
#include "synth/Recipe.h"

namespace synth {

struct RenderOptions {
    std::string soloTrack;  // when set, only this track sounds (for checking one line of a song)
};

struct RenderReport {
    double gainApplied = 1.0;  // normalisation gain
    int voices = 0;
    size_t voiceSamples = 0;
    double seamDb = 0;  // a loop's level (RMS, before normalising) where its file is cut  // samples rendered
                        // over all voices, the main cost
};

// Renders a recipe to its final form: mixed, echoed, looped or trimmed, faded, peak-normalised.
AudioBuffer Render(const Recipe& recipe, const RenderOptions& options, RenderReport* report = nullptr);

}  // namespace synth
