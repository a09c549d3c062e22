// The in-level screen on shipped levels: the step counters, a win by the solver's moves, a
// failure, an advert continuation and the mask over boards of every shape.
#include "PlayTest.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"
#include "screens/FailPanel.h"
#include "screens/WinPanel.h"

namespace {

// Listed effects that have stopped are left out, so a sound started twice gives 2 and one that has
// ended gives 0.
int PlayingEffects(const nlohmann::ordered_json& audio, const std::string& clip) {
    int count = 0;
    for (const auto& effect : audio["effects"])
        if (effect["clip"] == clip && effect["playing"].get<bool>()) ++count;
    return count;
}

}  // namespace

TEST_F(PlayTest, TheStepCountersFollowTheirTable) {
    StartGame(1, 2);  // step limit 8
    GamePanel& game = *Game();
    EXPECT_EQ(CurrentLevel(), "1-2");
    EXPECT_EQ(game.RemainingSteps, 8);
    EXPECT_EQ(Text("stepCountTMP"), "8");
    EXPECT_EQ(Text("levelInfoTMP"), "关卡 1-2");

    Play("R0+1");
    EXPECT_EQ(game.RemainingSteps, 7);
    EXPECT_EQ(game.UsedStep, 1);
    EXPECT_EQ(Text("stepCountTMP"), "7");

    // Advert steps replace what is left instead of adding to it: 7 becomes 6, not 13. The step
    // already used stays counted.
    game.AddStepsByAd(6);
    EXPECT_EQ(game.RemainingSteps, 6);
    EXPECT_EQ(game.UsedStep, 1);
    EXPECT_EQ(game.AdAddStepCount, 6);
    game.ResetStepCount();  // keeps the advert steps
    EXPECT_EQ(game.RemainingSteps, 8);
    EXPECT_EQ(game.UsedStep, 0);
    EXPECT_EQ(game.AdAddStepCount, 6);
    EXPECT_EQ(game.InitialStepLimit, 8);
    // This overwrites the remaining steps too, 8 becoming 4. ResetAllStepData then returns to 8
    // and, unlike ResetStepCount, also clears the advert steps.
    game.SetAdditionalSteps(4);
    EXPECT_EQ(game.RemainingSteps, 4);
    game.ResetAllStepData();
    EXPECT_EQ(game.RemainingSteps, 8);
    EXPECT_EQ(game.AdAddStepCount, 0);
    EXPECT_EQ(game.FailedUsedSteps, 0);
}

TEST_F(PlayTest, AWinningMoveWinsOncePaysOnceAndRecordsTheBestStep) {
    StartGame(1, 2);
    // Gold and reward are read before the win, so the later sum holds whatever amount the table
    // gives this level.
    const int gold = Levels().TotalGold();
    const int reward = Levels().GetLevelGoldReward(1, 2);
    // These two moves solve the level. The win is known as soon as the last drag settles, while
    // the panel comes only after the animation.
    PlayAll("C0+1 R1-1");
    EXPECT_TRUE(Game()->IsWinning());
    EXPECT_FALSE(Game()->tileMap->dragManager->dragEnabled) << "the board takes no moves while the win plays";
    Wait(2.1);  // the win animation
    ASSERT_TRUE(Shown("WinPanel"));
    // The checks up to the next wait fall in the short span where the panel is up but its buttons
    // are still hidden.
    Step(2);
    EXPECT_EQ(PlayingEffects(Send({{"cmd", "state"}, {"what", "audio"}})["state"], "win"), 1);
    EXPECT_FALSE(Shown("nextLevelBtn")) << "the buttons wait for the show";
    EXPECT_EQ(Text("stepNum"), "2");
    Wait(1.2);
    EXPECT_TRUE(Shown("nextLevelBtn"));
    EXPECT_EQ(Levels().TotalGold(), gold + reward);
    EXPECT_EQ(Levels().GetBestStep(1, 2), 2);
    EXPECT_EQ(Levels().GetLevelState(1, 2), LevelState::Passed);
    // A first win has no earlier result to compare with, so the history line stays hidden.
    EXPECT_FALSE(Shown("historyBestStep"));

    Click("nextLevelBtn");
    Step(2);
    EXPECT_EQ(CurrentLevel(), "1-3");
    EXPECT_FALSE(Shown("WinPanel"));
    // Winning turned dragging off, so loading the next level has to turn it on again.
    EXPECT_TRUE(Game()->tileMap->dragManager->dragEnabled);
    EXPECT_EQ(Game()->RemainingSteps, Levels().CurrentLevel()->StepLimit);
}

TEST_F(PlayTest, ReplayingAWonLevelPaysNothingAndShowsTheBestStep) {
    StartGame(1, 2);
    PlayAll("C0+1 R1-1");
    // Covers both waits of a win in one go: 2.1 s for the animation and 1.2 s for the buttons make
    // 3.3 s.
    Wait(3.5);
    // Read after the first payment, so an equal total later shows that the second win paid
    // nothing.
    const int gold = Levels().TotalGold();
    Click("Canvas/Top/WinPanel/restartBtn");
    Step(2);
    EXPECT_EQ(CurrentLevel(), "1-2");
    EXPECT_EQ(Game()->RemainingSteps, 8);
    // The first two moves cancel each other, so the same solution now takes 4 steps. That is worse
    // than the stored 2, which must survive.
    PlayAll("R0+1 R0-1 C0+1 R1-1");
    Wait(3.5);
    EXPECT_EQ(Text("stepNum"), "4");
    EXPECT_EQ(Levels().TotalGold(), gold);
    EXPECT_TRUE(Shown("alreadyPassedTip"));
    EXPECT_EQ(Text("historyBestStep"), "历史最佳步数: 2");
    EXPECT_EQ(Levels().GetBestStep(1, 2), 2);

    Click("Canvas/Top/WinPanel/homeBtn");
    Step(2);
    EXPECT_FALSE(Shown("WinPanel"));
    GameManager& manager = *GameManager::InstanceIfExists();
    EXPECT_EQ(manager.levelSelectPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(manager.gamePanel->gameObject()->rect().anchoredPosition.x, 2.0f * 1080);
}

TEST_F(PlayTest, RunningOutOfStepsShowsTheCountdownThenTheSkipOffer) {
    StartGame(1, 2);
    // Seven moves leave one of the 8 steps, so nothing fails yet; the next one uses it up. Both
    // calls start with R0+1, so the row ends up shifted by two and the level stays unsolved.
    PlayWaste(7);
    EXPECT_FALSE(Shown("FailPanel"));
    PlayWaste(1);
    Step(2);
    ASSERT_TRUE(Shown("FailPanel"));
    EXPECT_EQ(Text("countDownTMP"), "10秒");
    EXPECT_EQ(Text("adStepTMP"), "6");
    EXPECT_FALSE(Game()->tileMap->dragManager->dragEnabled);
    Wait(1.0);
    EXPECT_EQ(Text("countDownTMP"), "9秒");
    // Together with the second above this uses up the 10-second countdown, after which the offer
    // of more steps gives way to the offer to skip.
    Wait(9.0);
    EXPECT_EQ(Text("countDownTMP"), "0秒");
    EXPECT_FALSE(Shown("adAddStepBtn"));
    EXPECT_TRUE(Shown("adSkipLevelBtn"));
    EXPECT_TRUE(Shown("skipTip"));

    Click("adSkipLevelBtn");
    Step(2);
    EXPECT_EQ(Levels().GetLevelState(1, 2), LevelState::Skipped);
    EXPECT_EQ(CurrentLevel(), "1-3");
    EXPECT_FALSE(Shown("FailPanel"));
}

TEST_F(PlayTest, ExtraStepsForAnAdvertRestoreTheBoardAndCountInTheWin) {
    StartGame(1, 2);
    PlayWaste(6);
    PlayAll("R0+1 C1+1");  // the last of the 8 steps leaves the board changed
    Step(2);
    ASSERT_TRUE(Shown("FailPanel"));
    // Taken at the moment of failure, because the board must return to this position and not to
    // the level's start.
    const std::vector<TileData> failed = Game()->tileMap->CurrentTiles();
    // Four of the 10 seconds pass, so the button for more steps is still on offer.
    Wait(4.0);
    Click("adAddStepBtn");
    Step(2);
    EXPECT_FALSE(Shown("FailPanel"));
    EXPECT_EQ(Game()->tileMap->CurrentTiles(), failed) << "the board comes back tile for tile";
    EXPECT_EQ(Game()->RemainingSteps, 6);
    // Both counters read 0 here, yet the 8 steps already spent still count in the number shown at
    // the win.
    EXPECT_EQ(Game()->UsedStep, 0);
    EXPECT_EQ(Game()->AdAddStepCount, 6);
    EXPECT_EQ(Game()->FailedUsedSteps, 0);
    EXPECT_TRUE(Game()->tileMap->dragManager->dragEnabled);

    // The first two moves undo C1+1 and R0+1 in reverse order, since a row and a column that cross
    // do not commute. The last two are the usual solution, so 4 of the 6 steps are used.
    PlayAll("C1-1 R0-1 C0+1 R1-1");
    Wait(3.5);
    ASSERT_TRUE(Shown("WinPanel"));
    EXPECT_EQ(Text("stepNum"), "12");  // the 8 steps of the first allowance and 4 more
    EXPECT_EQ(Levels().GetLevelState(1, 2), LevelState::Passed);
}

TEST_F(PlayTest, ChallengingAgainReloadsTheLevelWithTheFullAllowance) {
    StartGame(1, 2);
    PlayWaste(8);
    Step(2);
    Click("challengeAgainBtn");
    Step(2);
    EXPECT_FALSE(Shown("FailPanel"));
    // The full 8 return, unlike the advert offer, which gives 6 steps and keeps the failed board.
    EXPECT_EQ(Game()->RemainingSteps, 8);
    EXPECT_EQ(Game()->AdAddStepCount, 0);
    EXPECT_EQ(Game()->tileMap->CurrentTiles(), Levels().CurrentLevel()->Tiles);
}

TEST_F(PlayTest, TheSkipButtonSkipsTheLevelForAnAdvertAtAnyTime) {
    StartGame(1, 2);
    Play("R0+1");
    Click("skipBtn");
    Step(3);
    ASSERT_TRUE(Shown("SkipPanel"));
    // Continuing only closes the panel; no advert is requested, so the count stays at 0.
    Click("ContinueBtn");
    Step(2);
    EXPECT_FALSE(Shown("SkipPanel"));
    EXPECT_EQ(advertsShown, 0);

    rewardAdverts = false;  // an advert that is not finished changes nothing
    Click("skipBtn");
    Step(2);
    Click("AdSkipBtn");
    Step(2);
    EXPECT_TRUE(Shown("SkipPanel"));
    EXPECT_EQ(CurrentLevel(), "1-2");

    rewardAdverts = true;
    Click("AdSkipBtn");
    Step(2);
    EXPECT_FALSE(Shown("SkipPanel"));
    EXPECT_EQ(Levels().GetLevelState(1, 2), LevelState::Skipped);
    EXPECT_EQ(CurrentLevel(), "1-3");
    // The unfinished advert counts as well: one for each click on AdSkipBtn.
    EXPECT_EQ(advertsShown, 2);
}

TEST_F(PlayTest, TheMaskHasTheBoardsShape) {
    StartGame(1, 2);
    GamePanel& game = *Game();
    engine::UIRect& mask = game.maskContainer->rect();
    // Expected values are built from the original size and position, and the cases run in a row on
    // the same panel, so an adjustment that built on the previous one would fail.
    const engine::Vector2 size = game.originalMaskSize;
    const engine::Vector2 at = game.originalMaskPosition;
    const float cell = game.tileMap->GetCellSize().y;
    // The longer side keeps its full length and the shorter one shrinks by the ratio, so 3 x 5 is
    // 3 / 5 = 0.6 wide. Missing rows also lift the mask: 4 x 3 loses one row of 0.75 cell, half of
    // which is 0.375.
    const struct {
        int width, height;
        engine::Vector2 size;
        float rise;
    } cases[] = {
        {4, 4, size, 0},
        {3, 4, {size.x * 0.75f, size.y}, 0},
        {4, 3, {size.x, size.y * 0.75f}, cell * 0.375f},
        {3, 5, {size.x * 0.6f, size.y}, 0},
        {5, 3, {size.x, size.y * 0.6f}, cell * 0.6f},  // 2 of 5 rows lost: half a scaled cell each
    };
    for (const auto& c : cases) {
        game.AdjustMaskContainer(c.width, c.height);
        EXPECT_NEAR(mask.sizeDelta.x, c.size.x, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(mask.sizeDelta.y, c.size.y, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(mask.anchoredPosition.y, at.y + c.rise, 0.01f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(mask.anchoredPosition.x, at.x);
    }
}
