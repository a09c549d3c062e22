/*
 * Keeps the player record's values valid, both on single changes and over the whole record.
 * AddGold, AddSkin and VolumeInRange guard one value as it changes, while KeepInRange repairs a
 * record whose fields were loaded or set directly and reports which ones it had to alter.
 * KeepInRange settles the owned skins before the skin in use, because the second check depends on
 * the first.
 */
#include "progress/PlayerData.h"

#include "engine/data/RecordJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

TIDY_RECORD_DEFINE(PlayerData, totalGold, lastChapterIndex, lastPlayedChapter, lastPlayedLevel, currentSkinId,
                   ownedSkinIds, GuideShown, GuildTest, musicVolume, soundVolume, shakeEnabled, lastBGMIndex)

void PlayerData::AddGold(std::int32_t amount) {
    // Widened to 64 bits so the addition cannot overflow before the clamp: 100 plus -250 ends at
    // 0.
    const std::int64_t sum = std::int64_t{totalGold} + amount;
    totalGold =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

bool PlayerData::HasSkin(std::int32_t skinId) const {
    return std::find(ownedSkinIds.begin(), ownedSkinIds.end(), skinId) != ownedSkinIds.end();
}

bool PlayerData::AddSkin(std::int32_t skinId) {
    if (HasSkin(skinId)) return false;
    ownedSkinIds.push_back(skinId);
    return true;
}

float PlayerData::VolumeInRange(float volume, float fallback) {
    // NaN is tested first because every comparison with it is false, so std::clamp would hand it
    // straight back.
    return std::isnan(volume) ? fallback : std::clamp(volume, 0.0f, MAX_VOLUME);
}

std::vector<std::string> PlayerData::KeepInRange(std::int32_t chapters, std::int32_t levels) {
    std::vector<std::string> changed;
    // Writes a field and records its name only when the corrected value differs, so a record
    // already in range returns an empty list.
    auto set = [&](const char* name, auto& field, auto value) {
        if (field == value) return;  // a NaN is never equal, so it is always replaced
        field = value;
        changed.emplace_back(name);
    };
    auto within = [](std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t otherwise) {
        return value >= low && value <= high ? value : otherwise;
    };
    set("totalGold", totalGold, std::max(totalGold, 0));
    set("lastChapterIndex", lastChapterIndex, within(lastChapterIndex, 0, chapters - 1, 0));
    set("lastPlayedChapter", lastPlayedChapter, within(lastPlayedChapter, 1, chapters, 1));
    set("lastPlayedLevel", lastPlayedLevel, within(lastPlayedLevel, 1, levels, 1));
    // The first skin is every player's; the skin in use is always one the player owns.
    std::vector<std::int32_t> skins;
    // Looks in the cleaned list, not in ownedSkinIds, so it serves both to drop repeats and to
    // check the skin in use.
    auto owned = [&](std::int32_t id) { return std::find(skins.begin(), skins.end(), id) != skins.end(); };
    // Keeps the order of first appearance: {3, 0, 3, 2} becomes {3, 2}, and the first skin is then
    // put in front, giving {1, 3, 2}.
    for (const std::int32_t id : ownedSkinIds)
        if (id >= 1 && !owned(id)) skins.push_back(id);
    if (!owned(FIRST_SKIN_ID)) skins.insert(skins.begin(), FIRST_SKIN_ID);
    set("ownedSkinIds", ownedSkinIds, skins);
    set("currentSkinId", currentSkinId, owned(currentSkinId) ? currentSkinId : FIRST_SKIN_ID);
    set("musicVolume", musicVolume, VolumeInRange(musicVolume, 1.0f));
    set("soundVolume", soundVolume, VolumeInRange(soundVolume, 1.0f));
    return changed;
}
