#pragma once

#include "progress/LevelStateData.h"
#include "progress/PlayerData.h"

// Progress that a run saved beside a save it could not read (the store's ".pending" copy), put
// back into the save at the first start that reads the save again. Such a run could not read the
// save, so it began from a new player's record (no gold, the first skin, default settings) and
// everything in its copy was gained in it:
// - gold: the saved gold plus the copy's (what the player earned meanwhile, spent gold taken off);
// - skins: every skin of either, the saved ones first; the skin in use and where play was: the
//   copy's, the later choice; the guide flags: set when set in either;
// - settings (volumes, shake, last track): the copy's where they differ from a new player's (the
//   player changed them meanwhile), else the saved ones;
// - level states: the further of the two for each level (Locked < Unlocked < Skipped < Passed, so a
//   passed or skipped level never goes back), the lower best step; levels only in the copy follow.
PlayerData MergePendingPlayer(const PlayerData& saved, const PlayerData& pending);
LevelStateData MergePendingLevelStates(const LevelStateData& saved, const LevelStateData& pending);

// The record as read from its save, with the pending copy merged in, saved and the copy removed,
// when there is one (and the save reads again). A failed save leaves the copy for the next start.
void TakeInPendingProgress(PlayerData& saved, const char* fileName);
void TakeInPendingProgress(LevelStateData& saved, const char* fileName);
