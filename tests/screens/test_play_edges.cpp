// The edges of a level's play, played through the driver as a player would: screens over the
// board keep the pointer, the end of the catalogue, and leaving a level while its win is shown.
#include "PlayTest.h"

#include "board/Solver.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"

namespace {

// Plays levels move by move through the driver and checks what happens around them: covered
// boards, the end of the catalogue, a win cut short, refused moves and grades. WinCurrentLevel
// lets the solver find the moves, and PassAllBut arranges level states so that a chosen level is
// the one left to win. The win is paid at the winning move but its panel comes later, so the tests
// wait before looking for it, and some leave the level in between.
class PlayEdgesTest : public PlayTest {
  protected:
    // Plays the solver's shortest moves for the level on the board.
    void WinCurrentLevel() {
        // Solves the level as the catalogue holds it, not the board as it stands, so call this
        // only before a move has been made.
        const SolveResult solved = SolveLevel(*Levels().CurrentLevel());
        // An ASSERT here ends only this helper; the calling test carries on with its own checks.
        ASSERT_TRUE(solved.Solved()) << CurrentLevel();
        PlayAll(FormatBoardMoves(solved.moves));
        ASSERT_TRUE(Game()->IsWinning()) << CurrentLevel();
    }
    // Every level passed but `open` (unlocked) and, when given, `skipped`.
    void PassAllBut(int chapter, int level, int skippedChapter = 0, int skippedLevel = 0) {
        // This is relied on to leave the levels passed, not merely open. The exceptions are set
        // after it, since it would otherwise overwrite them, and the level is loaded last, once
        // the states are final.
        Levels().UnlockAllLevels();
        Levels().SetLevelState(chapter, level, LevelState::Unlocked);
        // Chapter 0 stands for no skipped level, which is what the default arguments give.
        if (skippedChapter > 0) Levels().SetLevelState(skippedChapter, skippedLevel, LevelState::Skipped);
        ASSERT_TRUE(Levels().LoadLevelByChapterAndLevelID(chapter, level));
        Step(3);
    }
};

}  // namespace

TEST_F(PlayEdgesTest, AScreenOverTheBoardKeepsEveryDragFromIt) {
    StartGame(1, 2);
    for (const char* opener : {"GamePanel/shopBtn", "GamePanel/SettingBtn", "GamePanel/skipBtn"}) {
        SCOPED_TRACE(opener);
        // Tiles and skin are noted afresh for each screen, so a change is blamed on the opener
        // named in the trace.
        const std::vector<TileData> tiles = Game()->tileMap->CurrentTiles();
        const int skin = Levels().GetCurrentSkinId();
        Click(std::string("Canvas/Middle/") + opener);
        Wait(0.6);
        // Along the top row, clear of the screens' own buttons lower down.
        PlayAll("R2+1 R2-1 R2+1");
        EXPECT_EQ(CurrentLevel(), "1-2");
        // Had the three drags got through, 5 of the 8 steps would be left. Their number is odd so
        // that they do not cancel out: row 2 would end one cell over and the tiles would differ.
        EXPECT_EQ(Game()->RemainingSteps, 8) << "no step through the screen on top";
        EXPECT_EQ(Game()->tileMap->CurrentTiles(), tiles) << "the hidden board did not move";
        EXPECT_EQ(Levels().GetCurrentSkinId(), skin);
        // Only the screen that this round opened needs closing. The skip panel is left by its
        // continue button, so the level stays 1-2 for the next round.
        if (Shown("ShopPanel")) Click("CloseBtn");
        if (Shown("SettingPanel")) Click("CloseBtn");
        if (Shown("SkipPanel")) Click("ContinueBtn");
        Step(3);
    }
    // The same kind of drag must work once nothing covers the board; otherwise the checks above
    // could pass with a dead pointer.
    Play("R0+1");
    EXPECT_EQ(Game()->RemainingSteps, 7) << "with nothing on top the board plays again";
}

TEST_F(PlayEdgesTest, AfterTheLastOpenLevelAClosingScreenLeadsToTheChooserOrTheMenu) {
    StartGame(1, 2);
    // 7-12 is the last level of the catalogue, so winning it leaves nothing to go on to.
    PassAllBut(7, 12);
    WinCurrentLevel();
    Wait(3.5);
    ASSERT_TRUE(Shown("WinPanel"));
    Click("nextLevelBtn");
    Step(3);
    ASSERT_TRUE(Shown("AllClearPanel")) << "every level is passed";
    EXPECT_EQ(Text("messageTmp"), "全部 " + std::to_string(Levels().GetLevelCount()) +
                                      " 关都整理好了！\n杂货店焕然一新，谢谢你的巧手。");
    EXPECT_FALSE(Shown("WinPanel"));
    Click("chooserBtn");
    Step(3);
    EXPECT_FALSE(Shown("AllClearPanel"));
    GameManager& manager = *GameManager::InstanceIfExists();
    // A panel in use sits at (0, 0) and the others are moved sideways, so positions tell which
    // screen the player sees.
    EXPECT_EQ(manager.levelSelectPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_NE(manager.gamePanel->gameObject()->rect().anchoredPosition.x, 0.0f);

    // The same end, to the title menu.
    Levels().SetLevelState(7, 12, LevelState::Unlocked);
    ASSERT_TRUE(Levels().LoadLevelByChapterAndLevelID(7, 12));
    // The first half ended in the chooser, so that is the panel to switch away from.
    manager.SwitchPanel(manager.levelSelectPanel.get(), manager.gamePanel.get());
    Step(3);
    WinCurrentLevel();
    Wait(3.5);
    Click("nextLevelBtn");
    Step(3);
    ASSERT_TRUE(Shown("AllClearPanel"));
    Click("menuBtn");
    Step(3);
    EXPECT_FALSE(Shown("AllClearPanel"));
    EXPECT_EQ(manager.mainPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
}

TEST_F(PlayEdgesTest, TheLastLevelWonWithAnEarlierOneOpenGoesOnToThatOne) {
    StartGame(1, 2);
    // 3-4 is skipped, not passed, and so still counts as open when the search for a next level
    // starts.
    PassAllBut(7, 12, 3, 4);
    WinCurrentLevel();
    Wait(3.5);
    Click("nextLevelBtn");
    Step(3);
    EXPECT_FALSE(Shown("AllClearPanel"));
    EXPECT_EQ(CurrentLevel(), "3-4");
    EXPECT_EQ(Text("levelInfoTMP"), "关卡 3-4");
    // The counter, its label and the number of tiles must all come from 3-4, with nothing left
    // over from 7-12.
    EXPECT_EQ(Game()->RemainingSteps, Levels().CurrentLevel()->StepLimit);
    EXPECT_EQ(Text("stepCountTMP"), std::to_string(Levels().CurrentLevel()->StepLimit));
    EXPECT_EQ(Game()->tileMap->CurrentTiles().size(), Levels().CurrentLevel()->Tiles.size());
    EXPECT_FALSE(Game()->IsWinning());
}

TEST_F(PlayEdgesTest, LeavingALevelWhileItsWinPlaysEndsThePresentation) {
    StartGame(1, 2);
    const int gold = Levels().TotalGold();
    // The reward is read before the win, so the payment can be checked against gold noted at the
    // same moment.
    const int reward = Levels().GetLevelGoldReward(1, 2);
    PlayAll("C0+1 R1-1");
    EXPECT_EQ(Levels().TotalGold(), gold + reward) << "the win is paid at the winning move";
    EXPECT_EQ(Levels().GetBestStep(1, 2), 2);
    Wait(0.8);

    Click("restartBtn");  // during the board's flight onto the target
    // As long as the other tests give the win panel to appear, so one that was still on its way
    // would show by now.
    Wait(3.5);
    EXPECT_FALSE(Shown("WinPanel")) << "no win screen after a restart";
    EXPECT_EQ(Levels().TotalGold(), gold + reward) << "and no second payment";
    EXPECT_EQ(Game()->RemainingSteps, 8);
    EXPECT_FALSE(Game()->IsWinning());
    Play("R0+1");
    EXPECT_EQ(Game()->RemainingSteps, 7) << "the restarted level plays";

    // Home during a win: the win screen stays away from the chooser.
    Click("restartBtn");
    Step(2);
    // The level is won a second time here, and a level already passed pays nothing, which is why
    // the total at the end still holds one reward.
    PlayAll("C0+1 R1-1");
    Wait(0.5);
    Click("homeBtn");
    Wait(3.5);
    EXPECT_FALSE(Shown("WinPanel")) << "the win screen never comes up over the chooser";
    GameManager& manager = *GameManager::InstanceIfExists();
    EXPECT_EQ(manager.levelSelectPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(Levels().TotalGold(), gold + reward);
}

TEST_F(PlayEdgesTest, ARefusedMoveSaysWhyForAMoment) {
    StartGame(1, 2);
    EXPECT_FALSE(Shown("refusedTip"));
    // Calls the board's own callback, so the tip is tested without having to find a drag that
    // would be refused.
    Game()->tileMap->dragManager->onMoveRefused(1);  // as the board calls it when a band springs back
    Step(1);
    EXPECT_TRUE(Shown("refusedTip"));
    EXPECT_EQ(Text("refusedTipTmp"), "大件物品不能跨在边上");
    EXPECT_EQ(Game()->RemainingSteps, 8);
    // A tenth of a second beyond the tip's own time, so the check does not fall on the very frame
    // it disappears.
    Wait(GamePanel::REFUSED_TIP_SECONDS + 0.1);
    EXPECT_FALSE(Shown("refusedTip"));
}

TEST_F(PlayEdgesTest, TheWinScreenAndTheChooserGradeALevelByItsBestSteps) {
    StartGame(1, 2);  // 8 steps, 2 at the fewest
    // The first two moves cancel each other, and the last two solve the level, which makes 4 steps
    // against an optimum of 2. The slack is 8 - 2 = 6 and half of it is 3, so up to 5 steps earn
    // two stars.
    PlayAll("R2+1 R2-1 C0+1 R1-1");
    Wait(3.5);
    EXPECT_EQ(Text("stepNum"), "4");
    EXPECT_TRUE(Shown("starsTmp"));
    EXPECT_EQ(Text("starsTmp"), "★★☆") << "4 is within half the slack of 6 over the optimum";
    // The path is given in full because the level screen has a homeBtn of its own.
    Click("Canvas/Top/WinPanel/homeBtn");
    Step(3);
    // The chooser works its grade out from the stored best step, so it must agree with the win
    // panel.
    EXPECT_EQ(Text("Canvas/Middle/LevelSelectPanel/ChapterObject/LevelButtonContainer/Level2/StarsTmp"),
              "★★☆");
    EXPECT_FALSE(Shown("Canvas/Middle/LevelSelectPanel/ChapterObject/LevelButtonContainer/Level3/StarsTmp"))
        << "a level not passed has no grade";
}
