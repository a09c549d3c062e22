#include "progress/PlayerData.h"

#include "engine/data/RecordJson.h"

TIDY_RECORD_DEFINE(PlayerData, totalGold, lastChapterIndex, lastPlayedChapter, lastPlayedLevel, currentSkinId,
                   ownedSkinIds, GuideShown, GuildTest, musicVolume, soundVolume, shakeEnabled, lastBGMIndex)
