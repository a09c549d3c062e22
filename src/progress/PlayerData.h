#pragma once

#include <cstdint>
#include <string>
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

    static constexpr float MAX_VOLUME = 2.5f;
    static constexpr std::int32_t FIRST_SKIN_ID = 1;

    // Brings every field into its range: gold not below 0, a position within `chapters` chapters
    // of `levels` levels (else the first level), skin ids from 1 without repeats and the first
    // skin among them, the skin in use an owned one (else the first), volumes 0 to MAX_VOLUME
    // (not a number: 1). Returns the names of the fields it changed.
    std::vector<std::string> KeepInRange(std::int32_t chapters, std::int32_t levels);
    // Adds `amount` (may be negative), the total kept from 0 to the largest int32.
    void AddGold(std::int32_t amount);
    bool HasSkin(std::int32_t skinId) const;
    // Whether the skin was new to the player.
    bool AddSkin(std::int32_t skinId);
    // The volume in range, or `fallback` when it is not a number.
    static float VolumeInRange(float volume, float fallback);

    bool operator==(const PlayerData&) const = default;
};

TIDY_RECORD_DECLARE(PlayerData);
