/*
 * Defines the saved fields of the level states and drops keyless entries; a list already empty
 * stays an empty list.
 */
#include "progress/LevelStateData.h"

#include "engine/data/RecordJson.h"

TIDY_RECORD_DEFINE(LevelStateEntry, levelKey, state, bestStep)
TIDY_RECORD_DEFINE(LevelStateData, states)

void LevelStateData::LeaveOutEntriesWithoutKey() {
    if (!states || states->empty()) return;
    std::erase_if(*states, [](const LevelStateEntry& entry) { return entry.levelKey.empty(); });
    if (states->empty()) states.reset();
}
