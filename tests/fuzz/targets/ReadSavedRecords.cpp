#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "engine/data/Record.h"
#include "progress/LevelStateData.h"
#include "progress/PendingProgress.h"
#include "progress/PlayerData.h"
#include "targets/FuzzTargets.h"

namespace fuzz {
namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// The record as the store reads a save: field by field, whatever the text holds. Nothing when
// not even the start of an object could be read.
template <typename T>
std::optional<T> ReadAsSaved(std::string_view input) {
    std::vector<engine::JsonError> faults;
    try {
        return engine::FromJsonTextFieldByField<T>(input, faults);
    } catch (const engine::JsonError&) {
        return std::nullopt;
    }
}

// What is written reads back the same, and without a fault.
template <typename T>
void WritesBackWhole(const T& record) {
    std::string text;
    try {
        text = engine::ToJsonText(record);
    } catch (const engine::JsonError&) {
        Broken("a record read from a save cannot be written");
    }
    std::vector<engine::JsonError> faults;
    if (engine::FromJsonTextFieldByField<T>(text, faults) != record || !faults.empty())
        Broken("a record written does not read back the same");
}

}  // namespace

// The player record as the game reads its save: every value kept in range, the skin in use owned,
// the first skin always owned; what is saved reads back the same; merging a pending copy keeps it so.
void ReadPlayerAsSaved(std::string_view input) {
    auto player = ReadAsSaved<PlayerData>(input);
    if (!player) return;
    player->KeepInRange(7, 12);
    const auto& owned = player->ownedSkinIds;
    auto owns = [&](std::int32_t skin) { return std::find(owned.begin(), owned.end(), skin) != owned.end(); };
    if (!owns(PlayerData::FIRST_SKIN_ID)) Broken("the first skin is not owned");
    if (!owns(player->currentSkinId)) Broken("the skin in use is not owned");
    if (player->totalGold < 0) Broken("gold below 0");
    if (!player->KeepInRange(7, 12).empty()) Broken("a record in range is changed again");
    WritesBackWhole(*player);
    PlayerData merged = MergePendingPlayer(*player, *player);
    merged.KeepInRange(7, 12);
    if (merged.totalGold < player->totalGold) Broken("merging lost gold");
    WritesBackWhole(merged);
}

// The level states as the game reads their save: what is saved reads back the same, and merging
// a pending copy never lowers a level's state.
void ReadStatesAsSaved(std::string_view input) {
    auto states = ReadAsSaved<LevelStateData>(input);
    if (!states) return;
    states->LeaveOutEntriesWithoutKey();
    if (!states->states) return;  // read as no table at all: the game starts the levels afresh
    WritesBackWhole(*states);
    LevelStateData later = *states;
    if (later.states)
        for (LevelStateEntry& entry : *later.states)
            entry.state = entry.state >= 0 && entry.state < 3 ? entry.state + 1 : 0;
    const LevelStateData merged = MergePendingLevelStates(*states, later);
    if (states->states) {
        for (std::size_t i = 0; i < states->states->size(); ++i)
            if ((*merged.states)[i].state < (*states->states)[i].state)
                Broken("merging lowered a level's state");
    }
    WritesBackWhole(merged);
}

}  // namespace fuzz
