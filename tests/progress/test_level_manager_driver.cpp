// The driver's "level" and "player" reports.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/Record.h"
#include "engine/driver/DriverState.h"
#include "progress/LevelTestSupport.h"
#include "progress/ProgressDriverState.h"

namespace progress_test {
namespace {

using Json = nlohmann::ordered_json;

// Registers the two reports for the length of one test and asks for them by name, as the driver
// would.
class ProgressDriverStateTest : public LevelManagerTest {
  protected:
    void SetUp() override {
        LevelManagerTest::SetUp();
        RegisterProgressDriverState();
    }
    void TearDown() override {
        // The registry is static, so the reports are taken out before the base class ends the run
        // they read from.
        engine::DriverState::Unregister("level");
        engine::DriverState::Unregister("player");
        LevelManagerTest::TearDown();
    }
    // The JSON type keeps keys in the order they were added, so a dump can be compared with a
    // fixed text.
    Json Query(const char* name) {
        Json out;
        EXPECT_TRUE(engine::DriverState::Query(name, out)) << name;
        return out;
    }
};

TEST_F(ProgressDriverStateTest, LevelReportShowsCatalogueStatesAndPosition) {
    WriteLevels({{1, 12}, {2, 1}});
    // Asking makes the level manager, as any first use does.
    const Json first = Query("level");
    EXPECT_EQ(first.dump(),
              R"({"count":13,"currentLevelIndex":0,"currentChapterID":1,"current":"1-1",)"
              R"("states":{"1-1":1,"1-2":0,"1-3":0,"1-4":0,"1-5":0,"1-6":0,"1-7":0,"1-8":0,"1-9":0,"1-10":0,)"
              R"("1-11":0,"1-12":0,"2-1":0},"chapterPassed":{},"bestSteps":{},"cheat":false})");

    // Eight passed levels of chapter 1 appear as {"1":8}. Level 2-1 comes after the twelve of
    // chapter 1, so its index is 12, and its state has gone from 0 to 1.
    for (int level = 1; level <= 8; ++level) Manager().SetLevelState(1, level, LevelState::Passed);
    Manager().UpdateBestStep(1, 3, 4);
    Manager().SetCurrentPlayingLevel(2, 1);
    const Json later = Query("level");
    EXPECT_EQ(later["currentLevelIndex"], 12);
    EXPECT_EQ(later["currentChapterID"], 2);
    EXPECT_EQ(later["current"], "2-1");
    EXPECT_EQ(later["states"]["2-1"], 1);
    EXPECT_EQ(later["chapterPassed"].dump(), R"({"1":8})");
    EXPECT_EQ(later["bestSteps"].dump(), R"({"1-3":4})");
}

TEST_F(ProgressDriverStateTest, PlayerReportIsTheRecordAsSaved) {
    WriteLevels({{1, 2}});
    Manager().AddGold(40);
    Manager().SetLevelState(1, 1, LevelState::Passed);
    Manager().SetCurrentPlayingLevel(1, 2);
    // Equal text also means that the file on disk already holds all three changes above.
    EXPECT_EQ(Query("player").dump(), Saved("PlayerData"));
}

}  // namespace
}  // namespace progress_test
