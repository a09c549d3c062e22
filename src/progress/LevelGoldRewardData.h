#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/data/Record.h"

struct LevelReward {
    std::int32_t chapterID = 0;
    std::int32_t levelID = 0;
    std::int32_t goldAmount = 0;

    bool operator==(const LevelReward&) const = default;
};

// The read-only gold table "Levels/LevelGoldRewards": gold paid for a level's first pass.
struct LevelGoldRewardData {
    std::optional<std::vector<LevelReward>> levelRewards;

    static constexpr std::int32_t kDefaultReward = 50;
    // The first row for this level, or 50 when there is none.
    std::int32_t RewardFor(std::int32_t chapterID, std::int32_t levelID) const;
};

TIDY_RECORD_DECLARE(LevelReward);
TIDY_RECORD_DECLARE(LevelGoldRewardData);
