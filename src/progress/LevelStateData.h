#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Record.h"

struct LevelStateEntry {
    std::string levelKey;
    std::int32_t state = 0;  // LevelState as its number
    std::int32_t bestStep = -1;

    bool operator==(const LevelStateEntry&) const = default;
};

// The saved level states "LevelStates". A record made with its constructor has no list at
// all, which is how a missing or unreadable file is told apart from a file with an empty list.
struct LevelStateData {
    std::optional<std::vector<LevelStateEntry>> states;

    // A damaged file may give entries without a level key (cut short inside one): they name no
    // level and are left out. A list of nothing else counts as no list at all.
    void LeaveOutEntriesWithoutKey();

    bool operator==(const LevelStateData&) const = default;
};

TIDY_RECORD_DECLARE(LevelStateEntry);
TIDY_RECORD_DECLARE(LevelStateData);
