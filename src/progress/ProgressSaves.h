#pragma once

#include <vector>

#include "progress/PlayerData.h"

struct LevelStateEntry;
struct LevelStateData;

// The two saved files of the player's progress, the player record "PlayerData" and the level
// states "LevelStates", through the store (which keeps copies of damaged files and a ".pending"
// copy beside a save it could not read). Reading merges a pending copy back in; a failed write is
// logged and the run goes on.
class ProgressSaves {
  public:
    static constexpr const char* LEVEL_STATE_FILENAME = "LevelStates";
    static constexpr const char* PLAYER_DATA_FILENAME = "PlayerData";

    // The store always hands back a record (its own fallbacks end in a default one).
    PlayerData ReadPlayer() const;
    void WritePlayer(const PlayerData& data) const;
    // Without a list when the file was missing or unreadable; entries without a key left out.
    LevelStateData ReadLevelStates() const;
    void WriteLevelStates(std::vector<LevelStateEntry> entries) const;
};
