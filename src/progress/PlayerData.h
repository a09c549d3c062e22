#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/Record.h"

// The saved player record "PlayerData": gold, skins, settings, guide flags and where play was.
struct PlayerData {
    std::int32_t totalGold = 0;
    std::int32_t lastChapterIndex = 0;
    std::int32_t lastPlayedChapter = 1;
    std::int32_t lastPlayedLevel = 1;
    std::int32_t currentSkinId = 1;
    std::vector<std::int32_t> ownedSkinIds{1};
    bool GuideShown = false;
    bool GuildTest = false;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    bool shakeEnabled = true;
    std::int32_t lastBGMIndex = 0;

    bool operator==(const PlayerData&) const = default;
};

TIDY_RECORD_DECLARE(PlayerData);
