/*
 * Finds the gold for a level by scanning the table's rows in order, with a fixed default when the
 * table or the row is absent.
 */
#include "progress/LevelGoldRewardData.h"

#include "engine/data/RecordJson.h"

TIDY_RECORD_DEFINE(LevelReward, chapterID, levelID, goldAmount)
TIDY_RECORD_DEFINE(LevelGoldRewardData, levelRewards)

std::int32_t LevelGoldRewardData::RewardFor(std::int32_t chapterID, std::int32_t levelID) const {
    if (!levelRewards) return kDefaultReward;
    // A matching row counts even when its amount is 0, which pays 0 and not the default.
    for (const auto& row : *levelRewards)
        if (row.chapterID == chapterID && row.levelID == levelID) return row.goldAmount;
    return kDefaultReward;
}
