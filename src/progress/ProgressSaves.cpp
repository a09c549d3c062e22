/*
 * Moves the player record and the level states between memory and the JSON store, each under its
 * own file name. A read loads the record and then takes in any pending copy before handing it on,
 * so callers see the merged progress. Writes catch and log standard exceptions, so callers are not
 * told of a failure.
 */
#include "progress/ProgressSaves.h"

#include <exception>
#include <string>

#include "core/JsonMgr.h"
#include "engine/log/Log.h"
#include "progress/LevelStateData.h"
#include "progress/PendingProgress.h"

PlayerData ProgressSaves::ReadPlayer() const {
    PlayerData data =
        JsonMgr::Instance().LoadData<PlayerData>(PLAYER_DATA_FILENAME, JsonType::EngineSerializer);
    TakeInPendingProgress(data, PLAYER_DATA_FILENAME);
    return data;
}

void ProgressSaves::WritePlayer(const PlayerData& data) const {
    try {
        JsonMgr::Instance().SaveData(data, PLAYER_DATA_FILENAME, JsonType::EngineSerializer);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("保存玩家数据失败: ") + e.what());
    }
}

LevelStateData ProgressSaves::ReadLevelStates() const {
    auto data =
        JsonMgr::Instance().LoadData<LevelStateData>(LEVEL_STATE_FILENAME, JsonType::EngineSerializer);
    TakeInPendingProgress(data, LEVEL_STATE_FILENAME);
    // Done after the merge, so keyless entries that came from the pending copy are dropped too.
    data.LeaveOutEntriesWithoutKey();
    return data;
}

void ProgressSaves::WriteLevelStates(std::vector<LevelStateEntry> entries) const {
    try {
        LevelStateData data;
        // The list is set even when `entries` is empty, which on reading differs from having no
        // list at all.
        data.states = std::move(entries);
        JsonMgr::Instance().SaveData(data, LEVEL_STATE_FILENAME, JsonType::EngineSerializer);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("保存关卡状态出错: ") + e.what());
    }
}
