#pragma once

#include <vector>

#include "synth/Recipe.h"
#include "synth/Score.h"

namespace synth {

// A track's notes laid out over the whole song, in beats from the song's start.
std::vector<NoteEvent> LayOutTrack(const Recipe& recipe, const TrackSpec& track);

// Length of the song in beats: the form's bars, or the longest single score without a form.
double SongBeats(const Recipe& recipe);

// Seconds from the song's start at a beat, with swing moving every off-beat eighth later.
double BeatToSeconds(const Recipe& recipe, double beat);

}  // namespace synth
