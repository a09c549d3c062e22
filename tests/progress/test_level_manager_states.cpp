// Level states: every transition, the chapter rule, best steps, and the test and cheat unlock.
#include <gtest/gtest.h>

#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "progress/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace progress_test {
namespace {

using engine::LogLevel;
using testsupport::LogCapture;

// Checks how one state change spreads through the table and into the saved file. A first pass or a
// skip opens the next level, and the eighth pass in a chapter opens the first level of the next
// chapter, while skips do not count. States() shows the table as text, with 0 for Locked, 1 for
// Unlocked, 2 for Skipped and 3 for Passed. Tests that ask whether something was written first
// make the manager, then remove the saves, so that a file found later comes from the step under
// test.
class LevelStatesTest : public LevelManagerTest {
  protected:
    // Both ends are included. Going upwards matters, since a pass or skip may open the next level,
    // which the following round then overwrites.
    void SetStates(int chapter, int from, int to, LevelState state) {
        for (int level = from; level <= to; ++level) Manager().SetLevelState(chapter, level, state);
    }
};

TEST_F(LevelStatesTest, TheEighthFirstPassOpensTheNextChapterAndRepeatsChangeNothing) {
    // Twelve levels, so that chapter 2 opening at the eighth pass shows a count at work and not
    // the completion of chapter 1.
    WriteLevels({{1, 12}, {2, 2}});
    SetStates(1, 1, 7, LevelState::Passed);
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 7);
    EXPECT_FALSE(Manager().IsChapterUnlocked(2));
    EXPECT_EQ(Manager().GetLevelState(2, 1), LevelState::Locked);
    EXPECT_EQ(Manager().GetLevelState(1, 8), LevelState::Unlocked) << "a pass opens the next level";

    Manager().SetLevelState(1, 8, LevelState::Passed);
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 8);
    EXPECT_TRUE(Manager().IsChapterUnlocked(2));
    // Stays true after the chapter has opened: it tells that the count is reached, not that an
    // unlock is still to be done.
    EXPECT_TRUE(Manager().ShouldUnlockChapter(2));
    EXPECT_EQ(Manager().GetLevelState(2, 1), LevelState::Unlocked);
    EXPECT_EQ(Manager().GetLevelState(1, 9), LevelState::Unlocked);
    EXPECT_FALSE(Manager().IsChapterUnlocked(3));

    // Taken with eight passes in place, so that the repeated passes below can be compared against
    // the whole table.
    const std::string before = States();
    Manager().SetLevelState(1, 8, LevelState::Passed);
    Manager().SetLevelState(1, 3, LevelState::Passed);
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 8) << "a repeat pass is no first pass";
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(Manager().IsFirstTimePass(1, 8));
    EXPECT_TRUE(Manager().IsFirstTimePass(1, 9));
}

TEST_F(LevelStatesTest, SkippedLevelsNeverCountTowardsTheNextChapter) {
    struct Case {
        int passedUpTo;  // 1-1 .. this one passed, the rest up to 1-12 skipped
        bool openAfterPassing12;
    };
    // With 7 passes and 5 skips, passing 1-12 makes 8 and opens chapter 2. With 6 passes and 6
    // skips it makes 7, one short.
    for (const Case c : {Case{7, true}, Case{6, false}}) {
        SCOPED_TRACE(c.passedUpTo);
        WriteLevels({{1, 12}, {2, 1}});
        // The manager survives from one round to the next, so the earlier round's passes must be
        // cleared or they would be counted again.
        Manager().ResetAllLevelStates();
        SetStates(1, 1, c.passedUpTo, LevelState::Passed);
        SetStates(1, c.passedUpTo + 1, 12, LevelState::Skipped);
        EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), c.passedUpTo);
        EXPECT_FALSE(Manager().IsChapterUnlocked(2));
        EXPECT_EQ(Manager().GetLevelState(2, 1), LevelState::Locked) << "skipping 1-12 opens nothing";
        // Skipping the last level of a chapter must not create an entry for a level that the
        // catalogue lacks.
        EXPECT_EQ(States().find("1-13"), std::string::npos);

        // Passing a skipped level is a first pass.
        Manager().SetLevelState(1, 12, LevelState::Passed);
        EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), c.passedUpTo + 1);
        EXPECT_EQ(Manager().IsChapterUnlocked(2), c.openAfterPassing12);
        EXPECT_EQ(Manager().GetLevelState(2, 1),
                  c.openAfterPassing12 ? LevelState::Unlocked : LevelState::Locked);
    }
}

// Taking a pass back (a replay skipped by advert) must close the chapter it opened the count for.
TEST_F(LevelStatesTest, APassTakenBackNoLongerCountsTowardsTheNextChapter) {
    for (const LevelState lower : {LevelState::Skipped, LevelState::Unlocked, LevelState::Locked}) {
        SCOPED_TRACE(static_cast<int>(lower));
        WriteLevels({{1, 12}, {2, 1}});
        Manager().ResetAllLevelStates();
        SetStates(1, 1, 8, LevelState::Passed);
        ASSERT_TRUE(Manager().IsChapterUnlocked(2));
        // The count drops from 8 to 7 whichever lower state replaces the pass, and
        // IsChapterUnlocked follows it down. So the answer is not fixed once a chapter has opened.
        Manager().SetLevelState(1, 3, lower);
        EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 7);
        EXPECT_FALSE(Manager().IsChapterUnlocked(2));
        Manager().SetLevelState(1, 3, LevelState::Passed);
        EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 8) << "passing it again is a first pass again";
    }
}

TEST_F(LevelStatesTest, SavedStatesAreKeptToKnownStatesAndTheFirstLevelStaysOpen) {
    WriteLevels({{1, 3}});
    // One entry for each kind of trouble: the first level stored as Locked, a number that is no
    // state, and a state that is not a number.
    WriteText(
        SaveFile("LevelStates"),
        R"({"states":[{"levelKey":"1-1","state":0,"bestStep":4},{"levelKey":"1-2","state":9,"bestStep":3},)"
        R"({"levelKey":"1-3","state":"x","bestStep":5}]})");
    // The file is read when the manager is first used, in States() below, so the capture has to be
    // running before that.
    LogCapture capture;
    EXPECT_EQ(States(), "1-1=1 1-2=0 1-3=0")
        << "1-1 opened; an unknown state and an unreadable one are Locked";
    EXPECT_EQ(Manager().GetBestStep(1, 1), 4);
    EXPECT_EQ(Manager().GetBestStep(1, 3), 5) << "the entry's other fields are kept";
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "[LevelManager] 保存的关卡状态中 1-1 未解锁，已重新开放"));
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "[LevelManager] 关卡 1-2 的状态 9 无效，按未解锁处理"));
}

TEST_F(LevelStatesTest, AnEmptyTableOpensOnlyTheFirstChapter) {
    // No 1-1 in the catalogue, so preparing the states leaves the table empty.
    WriteLevels({{2, 3}});
    WriteText(SaveFile("LevelStates"), R"({"states":[]})");
    EXPECT_TRUE(Manager().LevelStateTable().empty());
    EXPECT_TRUE(Manager().IsChapterUnlocked(1));
    EXPECT_FALSE(Manager().IsChapterUnlocked(2));
    EXPECT_FALSE(Manager().IsChapterUnlocked(0));
    // A level without an entry reads as Locked, and by the same logic as not yet passed, so
    // lookups need no check for a missing key.
    EXPECT_EQ(Manager().GetLevelState(1, 1), LevelState::Locked);
    EXPECT_FALSE(Manager().IsLevelUnlocked(2, 1));
    EXPECT_TRUE(Manager().IsFirstTimePass(2, 1));
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 0);
    // Null although the catalogue holds three levels, so a caller has to check the result.
    EXPECT_EQ(Manager().FindNextUnfinishedLevel(), nullptr);
}

TEST_F(LevelStatesTest, LevelsOutsideTheCatalogueAreIgnoredAndNothingIsWritten) {
    WriteLevels({{1, 12}, {2, 1}});
    const std::string before = States();
    // Reading the states above already made the manager, so any file found at the end would come
    // from the ignored calls.
    RemoveSaves();
    // Covers chapter 0, a negative chapter, level 0, a chapter that is absent, and 1-13, which is
    // one past the end of chapter 1.
    for (const auto& [chapter, level] :
         std::vector<std::pair<int, int>>{{0, 5}, {3, 99}, {1, 0}, {-1, 1}, {1, 13}, {3, 1}}) {
        for (const LevelState state : {LevelState::Passed, LevelState::Skipped, LevelState::Unlocked}) {
            Manager().SetLevelState(chapter, level, state);
            Manager().SetLevelUnlocked(chapter, level);
        }
    }
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(Exists("LevelStates"));
    EXPECT_FALSE(Exists("PlayerData"));
}

TEST_F(LevelStatesTest, StatesAreStoredAsGivenAndSkippingOpensTheNextLevel) {
    WriteLevels({{1, 3}});
    Manager().SetLevelState(1, 1, LevelState::Skipped);
    EXPECT_EQ(States(), "1-1=2 1-2=1 1-3=0");
    Manager().SetLevelState(1, 2, LevelState::Passed);
    // The skip overwrites the pass of 1-2, but 1-3, opened by that pass, stays open: lowering a
    // level does not undo what it opened.
    Manager().SetLevelState(1, 2, LevelState::Skipped);
    EXPECT_EQ(States(), "1-1=2 1-2=2 1-3=1") << "callers guard passes; the table does not";
    // This lowers 1-1 from Skipped to Unlocked, so the call sets the state and does not merely
    // open locked levels.
    Manager().SetLevelUnlocked(1, 1);
    EXPECT_EQ(Manager().GetLevelState(1, 1), LevelState::Unlocked);
    EXPECT_EQ(
        Saved("LevelStates"),
        R"({"states":[{"levelKey":"1-1","state":1,"bestStep":-1},{"levelKey":"1-2","state":2,"bestStep":-1},)"
        R"({"levelKey":"1-3","state":1,"bestStep":-1}]})");
}

TEST_F(LevelStatesTest, ReadingSavedStatesRecountsAndOpensChaptersWithoutWriting) {
    WriteLevels({{1, 12}, {2, 1}});
    CopyFixtureSave("saves/LevelStatesChapterOnePassed.json", "LevelStates");
    // Kept to show at the end that opening 2-1 while reading changed memory and not the file.
    const std::string file = Saved("LevelStates");

    EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 8) << "keys that are not chapter-level do not count";
    EXPECT_EQ(Manager().GetLevelState(2, 1), LevelState::Unlocked) << "the chapter rule holds over the file";
    EXPECT_EQ(Manager().GetLevelState(1, 9), LevelState::Skipped);
    EXPECT_EQ(Manager().GetBestStep(1, 1), 6);
    EXPECT_EQ(Manager().GetBestStep(1, 2), -1) << "a stored 0 is no best step";
    // at() throws on a missing key, so this also proves that the stored 0 became an entry of -1
    // and was not dropped.
    EXPECT_EQ(Manager().BestStepTable().at("1-2"), -1);
    EXPECT_EQ(Manager().GetBestStep(1, 4), 9);
    EXPECT_EQ(Saved("LevelStates"), file);
}

TEST_F(LevelStatesTest, BestStepsKeepTheLowestCount) {
    WriteLevels({{1, 2}});
    EXPECT_EQ(Manager().GetBestStep(1, 1), -1) << "never won";
    Manager().UpdateBestStep(1, 1, 9);
    EXPECT_EQ(Manager().GetBestStep(1, 1), 9);
    EXPECT_NE(Saved("LevelStates").find(R"({"levelKey":"1-1","state":1,"bestStep":9})"), std::string::npos);

    // With the file gone, a count of 12 that is worse than 9, and then an equal 9, can be seen to
    // write nothing.
    RemoveSaves();
    Manager().UpdateBestStep(1, 1, 12);
    EXPECT_EQ(Manager().GetBestStep(1, 1), 9);
    Manager().UpdateBestStep(1, 1, 9);
    EXPECT_FALSE(Exists("LevelStates")) << "no better count, nothing written";

    Manager().UpdateBestStep(1, 1, 7);
    EXPECT_EQ(Manager().GetBestStep(1, 1), 7);
    EXPECT_NE(Saved("LevelStates").find(R"("bestStep":7)"), std::string::npos);
}

TEST_F(LevelStatesTest, ABestStepOfZeroOrLessIsNone) {
    WriteLevels({{1, 2}});
    for (const int none : {0, -3}) {
        SCOPED_TRACE(none);
        Manager().UpdateBestStep(1, 1, none);
        EXPECT_EQ(Manager().GetBestStep(1, 1), -1);
        Manager().UpdateBestStep(1, 1, 8);
        EXPECT_EQ(Manager().GetBestStep(1, 1), 8) << "the next win sets a best step";
        // Wipes the 8 again, as a count of zero or less replaces even a real best step. The unlock
        // after the loop depends on this: it would leave an 8 alone and gives 10 just because
        // there is none.
        Manager().UpdateBestStep(1, 1, none);
    }
    Manager().UnlockAllLevels();
    EXPECT_EQ(Manager().GetBestStep(1, 1), 10) << "the unlock gives it the unlock's best step";
}

TEST_F(LevelStatesTest, UnlockingAChapterOpensItsFirstLevelOnce) {
    WriteLevels({{1, 2}, {2, 2}});
    Manager();
    RemoveSaves();
    Manager().CheckChapterUnlockCondition();
    EXPECT_FALSE(Exists("LevelStates")) << "chapter 2 is not due";
    // Opens the chapter directly, with no passes in chapter 1; the check above is what applies the
    // count.
    Manager().UnlockChapter(2);
    EXPECT_EQ(Manager().GetLevelState(2, 1), LevelState::Unlocked);
    EXPECT_TRUE(Exists("LevelStates"));
    // A second unlock that simply wrote Unlocked to 2-1 would lose this pass.
    Manager().SetLevelState(2, 1, LevelState::Passed);
    RemoveSaves();
    Manager().UnlockChapter(2);
    EXPECT_EQ(Manager().GetLevelState(2, 1), LevelState::Passed);
    EXPECT_FALSE(Exists("LevelStates"));
}

TEST_F(LevelStatesTest, CheatUnlockPassesEverythingAndRestoringResetsProgress) {
    WriteLevels({{1, 12}, {2, 12}, {3, 1}});
    // Gives 1-2 a real best step while it is still locked, so the unlock has one to preserve.
    Manager().UpdateBestStep(1, 2, 4);
    int updates = 0;
    EventCenter::Instance()->AddEventListener(E_EventType::E_LevelDataUpdated, [&] { ++updates; });
    RemoveSaves();

    LogCapture unlock;
    Manager().ToggleCheatMode();
    EXPECT_EQ(
        unlock.Described(),
        (std::vector<std::string>{"Info: [LevelManager] 作弊功能：解锁所有关卡",
                                  "Info: [LevelManager] 作弊模式激活：已解锁 25 个关卡，所有章节均可访问"}));
    EXPECT_TRUE(Manager().isCheatModeActive);
    for (const auto& level : Manager().GetAllLevels())
        EXPECT_EQ(Manager().GetLevelState(level.ChapterID, level.LevelID), LevelState::Passed);
    // The unlock also brings the pass counts up to date, here all 12 levels of chapter 2. Chapter
    // 3 is then open by the ordinary rule.
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(2), 12);
    EXPECT_TRUE(Manager().IsChapterUnlocked(3));
    EXPECT_EQ(Manager().GetBestStep(1, 1), 10);
    EXPECT_EQ(Manager().GetBestStep(1, 2), 4) << "a real best step stays";
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(Exists("LevelStates"));
    EXPECT_FALSE(Exists("PlayerData")) << "the unlock leaves the player record alone";

    LogCapture restore;
    Manager().ToggleCheatMode();
    EXPECT_EQ(restore.Described().front(), "Info: [LevelManager] 作弊功能：恢复正常模式");
    EXPECT_EQ(restore.Described().back(),
              "Info: [LevelManager] 正常模式恢复：关卡状态已重置，回到正常游戏进度");
    EXPECT_FALSE(Manager().isCheatModeActive);
    // The first 16 characters end just before the state of 1-3, enough to see 1-1 open and 1-2
    // locked again.
    EXPECT_EQ(States().substr(0, 16), "1-1=1 1-2=0 1-3=");
    EXPECT_EQ(Manager().GetLevelState(3, 1), LevelState::Locked);
    EXPECT_EQ(Manager().GetChapterPassedLevelCount(1), 0);
    EXPECT_EQ(Manager().GetBestStep(1, 1), 10) << "best steps outlive the restore";
    EXPECT_EQ(updates, 2);
    // Unlike the unlock, the restore writes the player record too; the file was absent until this
    // point.
    EXPECT_TRUE(Exists("PlayerData"));
}

// Made from a scene template with the switch on, or with the start-up default turned on.
class TestModeTest : public LevelManagerTest {
  protected:
    // Both ways of switching the mode on must give the same course: the flag and a log line at
    // creation, then the unlock itself on the next frame.
    void ExpectUnlockOneFrameAfterCreation(bool fromTemplate) {
        WriteLevels({{1, 3}});
        LogCapture capture;
        if (fromTemplate) {
            // The template names the component by its type, so the type has to be registered
            // before the template is parsed and instantiated.
            LevelManager::RegisterComponentType();
            const auto scene = engine::Template::Parse(
                "TestScene",
                R"({"name": "Managers", "components": [{"type": "LevelManager", "fields": {"enableTestCheatMode": true}}]})",
                "test");
            ASSERT_NE(engine::Instantiate(scene), nullptr);
            engine::ComponentRegistry::Unregister("LevelManager");
        } else {
            // Has to come before the first Manager() call, because the default is taken over when
            // the manager is made.
            LevelManager::SetDefaultTestCheatMode(true);
        }
        EXPECT_TRUE(Manager().enableTestCheatMode);
        EXPECT_TRUE(capture.Has(LogLevel::Info, "[LevelManager] 测试模式启动：自动解锁所有关卡"));
        // Still locked here, which shows that the unlock waits for the frame stepped below and is
        // not part of creation.
        EXPECT_EQ(Manager().GetLevelState(1, 3), LevelState::Locked);
        runtime.Step();
        EXPECT_EQ(Manager().GetLevelState(1, 3), LevelState::Passed);
        EXPECT_TRUE(Manager().isCheatModeActive);
        EXPECT_EQ(capture.Described().back(), "Info: [LevelManager] 测试模式：已自动解锁 3 个关卡");
    }
};

TEST_F(TestModeTest, SwitchedOnInTheSceneTemplate) {
    ExpectUnlockOneFrameAfterCreation(true);
}

TEST_F(TestModeTest, SwitchedOnAtStartUp) {
    ExpectUnlockOneFrameAfterCreation(false);
}

TEST_F(TestModeTest, OffByDefault) {
    WriteLevels({{1, 3}});
    EXPECT_FALSE(Manager().enableTestCheatMode);
    // Two frames, one more than the unlock takes when the mode is on.
    runtime.Step(2);
    EXPECT_EQ(Manager().GetLevelState(1, 3), LevelState::Locked);
    EXPECT_FALSE(Manager().isCheatModeActive);
}

}  // namespace
}  // namespace progress_test
