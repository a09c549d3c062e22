/*
 * Names the fields that the two level-state records are converted with.
 */
#include "progress/LevelStateData.h"

#include "engine/data/RecordJson.h"

TIDY_RECORD_DEFINE(LevelStateEntry, levelKey, state, bestStep)
TIDY_RECORD_DEFINE(LevelStateData, states)
