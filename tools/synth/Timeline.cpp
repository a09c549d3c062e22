/*
 * Turns a recipe's written parts into timed notes. LayOutTrack parses a track's text and shifts
 * the events to their place in the song, in beats; BeatToSeconds then maps such a beat to time
 * using the swing and tempo. SongBeats measures in the same beats, so its result and the events'
 * start beats can be compared directly. Nothing is cached: text is parsed again on each call.
 */
#include "synth/Timeline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace synth {
namespace {

constexpr double kBeatTolerance = 1e-6;

// Uses at(), so a section missing from sectionBars throws std::out_of_range instead of counting as
// zero bars.
double SectionBeats(const Recipe& recipe, const std::string& section) {
    return recipe.sectionBars.at(section) * recipe.beatsPerBar;
}

// Parse errors are rethrown with the recipe, track and label in front, since ParseScore sees only
// the text. Other exception types pass through unchanged.
Part ParseTrackScore(const Recipe& recipe, const TrackSpec& track, const std::string& label,
                     const std::string& text) {
    try {
        return ParseScore(text, recipe.beatsPerBar, track.chordCenter);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(
            fmt::format("{}: track '{}' {}: {}", recipe.name, track.name, label, error.what()));
    }
}

}  // namespace

double SongBeats(const Recipe& recipe) {
    if (!recipe.form.empty()) {
        double beats = 0;
        for (const std::string& section : recipe.form) beats += SectionBeats(recipe, section);
        return beats;
    }
    // Without a form only tracks with notes count, and the longest sets the length; with none the
    // result is 0.
    double beats = 0;
    for (const TrackSpec& track : recipe.tracks) {
        if (track.notes)
            beats = std::max(beats, ParseTrackScore(recipe, track, "notes", *track.notes).lengthBeats);
    }
    return beats;
}

std::vector<NoteEvent> LayOutTrack(const Recipe& recipe, const TrackSpec& track) {
    std::vector<NoteEvent> events;
    // A track with notes ignores the form and its own parts: the score is used once, from beat 0.
    if (track.notes) return ParseTrackScore(recipe, track, "notes", *track.notes).events;

    double sectionStart = 0;
    for (const std::string& section : recipe.form) {
        const double sectionBeats = SectionBeats(recipe, section);
        if (const auto found = track.parts.find(section); found != track.parts.end()) {
            const Part part = ParseTrackScore(recipe, track, "part " + section, found->second);
            // A short part repeats to fill its section (a one-bar drum groove over eight bars), but
            // only a whole number of times, so a miscounted part is caught instead of drifting.
            const double repeats = part.lengthBeats > 0 ? sectionBeats / part.lengthBeats : 0;
            // A 4-beat part in a 32-beat section gives 8 repeats; a 3-beat part in 8 beats gives
            // 2.67 and is refused. The length test also stops an empty part from passing as zero
            // repeats.
            if (part.lengthBeats <= 0 || std::abs(repeats - std::round(repeats)) > kBeatTolerance) {
                throw std::runtime_error(
                    fmt::format("{}: track '{}' part {} lasts {} beats, which does not fill section {} of {} "
                                "beats evenly",
                                recipe.name, track.name, section, part.lengthBeats, section, sectionBeats));
            }
            // Rounding matters: a ratio of 7.9999999 passes the tolerance but would lose a copy if
            // truncated.
            for (int copy = 0; copy < static_cast<int>(std::round(repeats)); ++copy) {
                for (NoteEvent event : part.events) {
                    event.startBeat += sectionStart + copy * part.lengthBeats;
                    events.push_back(std::move(event));
                }
            }
        }
        // Advances even when the track has no part here, so the track rests and later sections
        // stay aligned.
        sectionStart += sectionBeats;
    }
    return events;
}

double BeatToSeconds(const Recipe& recipe, double beat) {
    // A beat a rounding error below a whole number counts as that number; the max below then keeps
    // the remainder from going negative.
    const double whole = std::floor(beat + kBeatTolerance);
    const double within = std::max(0.0, beat - whole);
    const double swing = recipe.swing;
    const double swung = within < 0.5 ? within / 0.5 * swing : swing + (within - 0.5) / 0.5 * (1.0 - swing);
    return (whole + swung) * 60.0 / recipe.tempo;
}

}  // namespace synth
