#include <exception>

#include "engine/data/Record.h"
#include "progress/LevelGoldRewardData.h"
#include "progress/LevelStateData.h"
#include "progress/PlayerData.h"
#include "targets/FuzzTargets.h"

namespace fuzz {
namespace {

template <typename T>
void Read(std::string_view input) {
    try {
        (void)engine::FromJsonText<T>(input);
    } catch (const engine::JsonError&) {
    }
}

}  // namespace

// The saved player record, the saved level states and the gold table, read as the game reads them.
void ReadSaves(std::string_view input) {
    Read<PlayerData>(input);
    Read<LevelStateData>(input);
    Read<LevelGoldRewardData>(input);
}

}  // namespace fuzz
