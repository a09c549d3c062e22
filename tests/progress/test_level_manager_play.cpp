// Which level is played: loading onto the board, the next level, resuming and skipping.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/EventCenter.h"
#include "engine/data/Record.h"
#include "progress/LevelTestSupport.h"

namespace progress_test {
namespace {

// Drives the level manager through loading, reloading, moving on, resuming and skipping, and
// checks which catalogue entry ends up current. A test writes its level files before it first asks
// for Manager(), because that call makes the manager and reads them. LoadLevel wants a catalogue
// index, so Play() translates chapter and level numbers and supplies the board. Load events are
// counted from the call of CountLoads(), so its place in a test decides which loads are seen.
class LevelPlayTest : public LevelManagerTest {
  protected:
    // Counts E_LevelLoaded from now on.
    void CountLoads() {
        EventCenter::Instance()->AddEventListener(E_EventType::E_LevelLoaded, [this] { ++loads; });
    }
    // With no current level this gives "none", so a failed expectation prints a readable
    // difference instead of dereferencing null.
    std::string Current() {
        const LevelData* level = Manager().CurrentLevel();
        return level ? level->GetFullLevelID() : "none";
    }
    // The board has to be there first, since LoadLevel does nothing without one.
    void Play(int chapter, int level) {
        Board();
        Manager().LoadLevel(Manager().GetLevelIndex(chapter, level));
    }

    int loads = 0;
};

TEST_F(LevelPlayTest, LoadingNeedsABoardAndALevelInRange) {
    WriteLevels({{1, 3}});
    Manager();
    CountLoads();
    // Clears whatever making the manager wrote, so the check for PlayerData below shows that
    // refused loads save nothing.
    RemoveSaves();

    Manager().LoadLevel(1);
    LevelManager::gameBoardProvider = [] { return static_cast<TileMap*>(nullptr); };
    Manager().LoadLevel(1);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(Manager().currentLevelIndex(), 0);
    EXPECT_FALSE(Exists("PlayerData"));

    // The game manager's board is taken when none was given.
    TileMap* board = engine::SceneObject::Create("GameBoard")->AddComponent<TileMap>();
    LevelManager::gameBoardProvider = [board] { return board; };
    // The catalogue has indices 0 to 2, so these are the nearest values outside each end.
    Manager().LoadLevel(-1);
    Manager().LoadLevel(3);
    EXPECT_EQ(loads, 0);
    // Both loads were refused for their index, yet the manager has already kept the board from the
    // provider.
    EXPECT_EQ(Manager().TileMap.get(), board);

    Manager().LoadLevel(1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Current(), "1-2");
    EXPECT_EQ(Manager().currentChapterID(), 1);
    EXPECT_EQ(board->Height(), MakeLevel(1, 2).Height) << "the board shows the level";
    const auto saved = engine::FromJsonText<PlayerData>(Saved("PlayerData"));
    EXPECT_EQ(saved.lastPlayedChapter, 1);
    EXPECT_EQ(saved.lastPlayedLevel, 2);
}

TEST_F(LevelPlayTest, LoadingAndReloadingTakeTheTargetFromItsFile) {
    CopyFixtureLevels("catalogue");
    Play(1, 1);
    CountLoads();
    ASSERT_EQ(Manager().CurrentLevel()->TargetTiles.size(), 2u);
    // Two tiles are expected again; adding the file's tiles to those already held would give four.
    Manager().ReloadCurrentLevel();
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(Manager().CurrentLevel()->TargetTiles.size(), 2u);
    EXPECT_EQ(Manager().CurrentLevel()->TargetTiles[0].ID, 10002);
}

TEST_F(LevelPlayTest, LoadingByNumberRefusesMissingAndLockedLevels) {
    WriteLevels({{1, 3}});
    Board();
    CountLoads();
    // 5-5 is not in the catalogue; 1-3 on the next line exists but is locked, as a fresh table
    // opens just 1-1.
    EXPECT_FALSE(Manager().LoadLevelByChapterAndLevelID(5, 5));
    EXPECT_FALSE(Manager().LoadLevelByChapterAndLevelID(1, 3));
    EXPECT_EQ(loads, 0);
    Manager().SetLevelState(1, 2, LevelState::Skipped);
    EXPECT_TRUE(Manager().LoadLevelByChapterAndLevelID(1, 2));
    EXPECT_EQ(Current(), "1-2");
    EXPECT_EQ(loads, 1);
}

TEST_F(LevelPlayTest, NextLevelPassesAnUnlockedLevelAndTakesTheNextOneWhateverItsState) {
    WriteLevels({{1, 4}});
    Play(1, 1);
    Manager().LoadNextLevel();
    EXPECT_EQ(Manager().GetLevelState(1, 1), LevelState::Passed);
    EXPECT_EQ(Current(), "1-2");

    Manager().SetLevelState(1, 2, LevelState::Skipped);
    Manager().LoadNextLevel();
    EXPECT_EQ(Manager().GetLevelState(1, 2), LevelState::Skipped) << "a skipped level stays skipped";
    EXPECT_EQ(Current(), "1-3");

    // 1-4 is still locked, and 1-3 was never opened: neither matters here.
    Manager().LoadLevel(Manager().GetLevelIndex(1, 3));
    // Skipping 1-2 opened 1-3, so it is locked by hand. LoadNextLevel turns an Unlocked level into
    // a pass but leaves a Locked or Skipped one as it is.
    Manager().SetLevelState(1, 3, LevelState::Locked);
    Manager().LoadNextLevel();
    EXPECT_EQ(Manager().GetLevelState(1, 3), LevelState::Locked);
    EXPECT_EQ(Current(), "1-4");
}

TEST_F(LevelPlayTest, NextLevelAfterAChapterGoesOnOnlyIntoAnOpenChapter) {
    WriteLevels({{1, 8}, {2, 1}});
    // The sixth pass opens 1-7. The skip of 1-8 adds nothing to the count, which stays two short
    // of the eight that open chapter 2.
    for (int level = 1; level <= 6; ++level) Manager().SetLevelState(1, level, LevelState::Passed);
    Manager().SetLevelState(1, 8, LevelState::Skipped);
    // 1-7 is open; the chapter has six passes.
    Play(1, 8);
    Manager().LoadNextLevel();
    EXPECT_EQ(Current(), "1-7") << "chapter 2 is closed: the first unfinished level";

    Manager().SetLevelState(1, 8, LevelState::Passed);
    Play(1, 7);
    Manager().LoadNextLevel();  // the eighth pass opens chapter 2
    EXPECT_EQ(Current(), "1-8");
    Manager().LoadNextLevel();
    EXPECT_EQ(Current(), "2-1");
}

TEST_F(LevelPlayTest, NextLevelAtTheEndOfTheCatalogueTakesTheFirstUnfinishedOne) {
    WriteLevels({{1, 3}});
    Manager().SetLevelState(1, 1, LevelState::Passed);
    // The skip opens 1-3, so LoadNextLevel finds it Unlocked and passes it. The search then
    // restarts, steps over 1-1 and takes 1-2, as a skipped level counts as unfinished.
    Manager().SetLevelState(1, 2, LevelState::Skipped);
    Play(1, 3);
    Manager().LoadNextLevel();
    EXPECT_EQ(Manager().GetLevelState(1, 3), LevelState::Passed);
    EXPECT_EQ(Current(), "1-2");

    // Everything passed: nothing is loaded and nothing fired.
    Manager().SetLevelState(1, 2, LevelState::Passed);
    Play(1, 3);
    CountLoads();
    Manager().LoadNextLevel();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(Current(), "1-3");
}

TEST_F(LevelPlayTest, ResumingStartsWithTheGuideThenTheLastOpenLevel) {
    WriteLevels({{1, 4}});
    Board();
    struct Case {
        const char* name;
        bool guideShown;
        std::vector<LevelState> states;  // of 1-1 .. 1-4
        int lastPlayed;
        const char* expected;
    };
    using S = LevelState;
    // In the fourth case 1-3 is locked, so the search steps over it to 1-4. With all levels
    // passed, resuming still loads 1-1, where LoadNextLevel would load nothing.
    const Case cases[] = {
        {"before the guide", false, {S::Passed, S::Passed, S::Unlocked, S::Locked}, 3, "1-1"},
        {"last level open", true, {S::Passed, S::Passed, S::Unlocked, S::Locked}, 3, "1-3"},
        {"last level skipped", true, {S::Passed, S::Skipped, S::Unlocked, S::Locked}, 2, "1-2"},
        {"last level passed", true, {S::Passed, S::Passed, S::Locked, S::Unlocked}, 2, "1-4"},
        {"all passed", true, {S::Passed, S::Passed, S::Passed, S::Passed}, 4, "1-1"},
    };
    CountLoads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ascending order matters, because a pass opens the next level if it is locked. In the
        // fourth case passing 1-2 opens 1-3, and the following round locks it again; counting down
        // would leave it open.
        for (int level = 1; level <= 4; ++level) Manager().SetLevelState(1, level, c.states[level - 1]);
        Manager().SetCurrentPlayingLevel(1, c.lastPlayed);
        Manager().IsGuideShown(c.guideShown);
        EXPECT_EQ(Manager().GetCurrentPlayingLevel(), std::make_pair(1, c.lastPlayed));
        const int before = loads;
        Manager().LoadLastPlayingLevel();
        EXPECT_EQ(loads, before + 1);
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST_F(LevelPlayTest, SkippingTheCurrentLevelMovesOnInCatalogueOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> played;  // these levels are Passed first
        std::pair<int, int> skipped;
        std::string expected;
    };
    const Case cases[] = {
        {"the next level of the chapter", {}, {1, 2}, "1-3"},
        {"over the chapter's end", {{1, 1}, {1, 2}}, {1, 3}, "2-1"},
        {"round to the start", {{2, 1}}, {2, 2}, "1-1"},
    };
    WriteLevels({{1, 3}, {2, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves all cases, so the states of the previous case must go first.
        Manager().ResetAllLevelStates();
        for (const auto& [chapter, level] : c.played)
            Manager().SetLevelState(chapter, level, LevelState::Passed);
        Manager().SetLevelUnlocked(c.skipped.first, c.skipped.second);
        // Opened by hand so that the skip of 1-3 can land on 2-1 without relying on the chapter
        // rule.
        Manager().SetLevelUnlocked(2, 1);
        Play(c.skipped.first, c.skipped.second);
        Manager().SkipCurrentLevel();
        EXPECT_EQ(Manager().GetLevelState(c.skipped.first, c.skipped.second), LevelState::Skipped);
        EXPECT_EQ(Current(), c.expected);
    }
}

// The level after the last number there is, asked for by passing, skipping and moving on.
TEST_F(LevelPlayTest, NumbersAtTheEndOfTheRangeHaveNoNextLevel) {
    const int last = std::numeric_limits<std::int32_t>::max();
    WriteLevels({{1, 1}, {last, 8}});
    WriteLevel(MakeLevel(1, last));
    // The eighth pass would open chapter last + 1, which does not fit in 32 bits. The skip and
    // pass of level 1-last below would open level last + 1 in the same way.
    for (int level = 1; level <= 8; ++level) Manager().SetLevelState(last, level, LevelState::Passed);
    Manager().SetLevelState(1, last, LevelState::Skipped);
    Manager().SetLevelState(1, last, LevelState::Passed);
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(last), 8);
    // A chapter depends on the passes of the one before it, and the lowest int has no number
    // before it.
    EXPECT_FALSE(Manager().IsChapterUnlocked(std::numeric_limits<std::int32_t>::min()));
    Play(1, last);
    Manager().LoadNextLevel();
    EXPECT_EQ(Current(), "1-1") << "the first unfinished level";
    Play(last, 8);
    Manager().LoadNextLevel();
    EXPECT_EQ(Current(), "1-1");
}

TEST_F(LevelPlayTest, SettingThePositionSavesIt) {
    WriteLevels({{1, 2}, {2, 3}});
    Manager().SetCurrentPlayingLevel(2, 3);
    EXPECT_EQ(Current(), "2-3");
    auto saved = engine::FromJsonText<PlayerData>(Saved("PlayerData"));
    EXPECT_EQ(saved.lastChapterIndex, 1);
    EXPECT_EQ(std::make_pair(saved.lastPlayedChapter, saved.lastPlayedLevel), std::make_pair(2, 3));

    Manager().SetCurrentPlayingLevel(3, 1);  // not in the catalogue: the first entry
    EXPECT_EQ(Manager().currentChapterID(), 3);
    EXPECT_EQ(Current(), "1-1");

    // Entries run 1-1, 1-2, 2-1, 2-2, 2-3, so index 4 is the last. Setting by index also takes the
    // chapter from the entry, replacing the 3 left above.
    Manager().SetCurrentLevelIndex(4);
    EXPECT_EQ(Current(), "2-3");
    EXPECT_EQ(Manager().currentChapterID(), 2);
    // Indices outside 0 to 4 are ignored, not clamped; clamping -1 would have moved to 1-1.
    Manager().SetCurrentLevelIndex(5);
    Manager().SetCurrentLevelIndex(-1);
    EXPECT_EQ(Current(), "2-3");
}

}  // namespace
}  // namespace progress_test
