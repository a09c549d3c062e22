/*
 * Pins the JSON form of the saved records in both directions: records are turned into exact text,
 * hand-written text is parsed back, and one record goes through both steps and is compared with
 * itself. All cases work on strings in memory, so no folder or running game is needed. Key order
 * and number spelling belong to the expected text, so reordering fields or changing a default
 * fails here.
 */
#include <gtest/gtest.h>

#include "engine/data/Record.h"
#include "progress/LevelGoldRewardData.h"
#include "progress/LevelStateData.h"
#include "progress/PlayerData.h"

namespace {

TEST(SavedRecordsTest, NewPlayerRecordIsWrittenKeyByKey) {
    EXPECT_EQ(engine::ToJsonText(PlayerData{}),
              R"({"totalGold":0,"lastChapterIndex":0,"lastPlayedChapter":1,"lastPlayedLevel":1,)"
              R"("currentSkinId":1,"ownedSkinIds":[1],"GuideShown":false,"GuildTest":false,)"
              R"("musicVolume":1.0,"soundVolume":1.0,"shakeEnabled":true,"lastBGMIndex":0})");
}

TEST(SavedRecordsTest, HandWrittenPlayerFileReadsBack) {
    // The unknown key "extra" must not disturb the other fields, and musicVolume 2.5 must come
    // back as written, not clamped to 1.
    const auto p = engine::FromJsonText<PlayerData>(
        R"({"totalGold":120,"lastChapterIndex":1,"lastPlayedChapter":2,"lastPlayedLevel":5,)"
        R"("currentSkinId":4,"ownedSkinIds":[1,4,2],"GuideShown":true,"GuildTest":false,)"
        R"("musicVolume":2.5,"soundVolume":0.25,"shakeEnabled":false,"lastBGMIndex":2,"extra":7})");
    EXPECT_EQ(p.totalGold, 120);
    EXPECT_EQ(p.lastPlayedChapter, 2);
    EXPECT_EQ(p.lastPlayedLevel, 5);
    EXPECT_EQ(p.ownedSkinIds, (std::vector<int32_t>{1, 4, 2}));
    EXPECT_TRUE(p.GuideShown);
    EXPECT_FLOAT_EQ(p.musicVolume, 2.5f);
    EXPECT_FALSE(p.shakeEnabled);
    EXPECT_EQ(engine::FromJsonText<PlayerData>(engine::ToJsonText(p)), p) << "round trip";
}

TEST(SavedRecordsTest, LevelStatesTellAbsentFromEmpty) {
    // An unset list writes no key at all, while [] reads back as a present list with no entries.
    EXPECT_FALSE(LevelStateData{}.states.has_value());
    EXPECT_EQ(engine::ToJsonText(LevelStateData{}), "{}");
    EXPECT_FALSE(engine::FromJsonText<LevelStateData>("{}").states.has_value());
    const auto empty = engine::FromJsonText<LevelStateData>(R"({"states":[]})");
    ASSERT_TRUE(empty.states.has_value());
    EXPECT_TRUE(empty.states->empty());

    LevelStateData data;
    data.states = std::vector<LevelStateEntry>{{"1-1", 3, 4}, {"1-2", 1, -1}};
    EXPECT_EQ(
        engine::ToJsonText(data),
        R"({"states":[{"levelKey":"1-1","state":3,"bestStep":4},{"levelKey":"1-2","state":1,"bestStep":-1}]})");
}

TEST(SavedRecordsTest, GoldRewardsUseTheFirstMatchingRowElseFifty) {
    const auto table = engine::FromJsonText<LevelGoldRewardData>(
        R"({"levelRewards":[{"chapterID":1,"levelID":2,"goldAmount":80},{"chapterID":1,"levelID":2,"goldAmount":90}]})");
    // Both rows match (1, 2), so the earlier 80 hides the later 90.
    EXPECT_EQ(table.RewardFor(1, 2), 80);
    EXPECT_EQ(table.RewardFor(1, 3), 50);
    EXPECT_EQ(LevelGoldRewardData{}.RewardFor(1, 2), 50);
}

}  // namespace
