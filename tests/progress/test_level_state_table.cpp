// The state table alone, over a catalogue put together in memory: the owner saves exactly when a
// call reports a change, so a change reported wrongly is progress lost or a needless write.
#include <gtest/gtest.h>

#include "progress/LevelCatalogue.h"
#include "progress/LevelStateData.h"
#include "progress/LevelStateTable.h"

namespace {

LevelCatalogue CatalogueOf(std::int32_t chapters, std::int32_t levelsPerChapter) {
    LevelCatalogue catalogue;
    for (std::int32_t chapter = 1; chapter <= chapters; ++chapter)
        for (std::int32_t level = 1; level <= levelsPerChapter; ++level) {
            LevelData data;
            data.ChapterID = chapter;
            data.LevelID = level;
            catalogue.Put(data);
        }
    return catalogue;
}

TEST(LevelStateTable, ReportsAChangeExactlyWhenItMadeOne) {
    const LevelCatalogue catalogue = CatalogueOf(2, 2);
    LevelStateTable table;
    EXPECT_FALSE(table.Set(catalogue, 3, 1, LevelState::Passed));  // not in the catalogue
    EXPECT_TRUE(table.Empty());
    EXPECT_TRUE(table.Set(catalogue, 1, 1, LevelState::Passed));
    EXPECT_EQ(table.Get(1, 2), LevelState::Unlocked);  // the pass opened the next level
    EXPECT_FALSE(table.OpenIfLocked("1-2"));
    EXPECT_TRUE(table.OpenIfLocked("2-1"));

    EXPECT_TRUE(table.UpdateBestStep(1, 1, 9));
    EXPECT_FALSE(table.UpdateBestStep(1, 1, 9));
    EXPECT_TRUE(table.UpdateBestStep(1, 1, 4));
    EXPECT_EQ(table.BestStep(1, 1), 4);
}

TEST(LevelStateTable, TheSavedFormRoundTripsInTableOrder) {
    const LevelCatalogue catalogue = CatalogueOf(1, 3);
    LevelStateTable table;
    table.Set(catalogue, 1, 3, LevelState::Skipped);
    table.Set(catalogue, 1, 1, LevelState::Passed);
    table.UpdateBestStep(1, 1, 7);
    const std::vector<LevelStateEntry> saved = table.ToEntries();

    LevelStateTable read;
    read.TakeEntries(saved);
    read.RecountPassedLevels();
    EXPECT_EQ(read.ToEntries(), saved);
    EXPECT_EQ(read.PassedCount(1), 1);
    EXPECT_EQ(read.BestStep(1, 3), -1);
}

}  // namespace
