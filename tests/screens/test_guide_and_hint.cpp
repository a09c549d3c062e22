// The first-play guide on level 1-1 and the solver's hint.
#include "PlayTest.h"

#include "board/Solver.h"
#include "screens/GuildGuideManager.h"
#include "screens/HintPresenter.h"

class GuideTest : public PlayTest {
  protected:
    void TapScreen() {
        // Press and release go to a fixed point instead of a named object, so Click's check for a
        // covered target does not apply.
        Send({{"cmd", "pointer"}, {"action", "down"}, {"x", 540}, {"y", 300}});
        Send({{"cmd", "pointer"}, {"action", "up"}, {"x", 540}, {"y", 300}});
    }
    GuildGuideManager& Guide() { return *Game()->guildGuideManager; }
};

TEST_F(GuideTest, TheGuideTypesAtTwentyCharactersASecondAndRunsOnce) {
    StartGame(1, 1);
    ASSERT_TRUE(Shown("GuildRoot"));
    // Started while the screen came up: the first text takes 23 x 0.05 s.
    const std::string first = GuildGuideManager::STEP1_TEXT;
    EXPECT_TRUE(Guide().isTyping);
    EXPECT_FALSE(Game()->tileMap->dragManager->enabled()) << "the board waits for the guide";
    TapScreen();
    EXPECT_EQ(Guide().step, 1) << "taps while typing do nothing";
    // 23 x 0.05 = 1.15 s, so 1.2 s is just enough for the whole text.
    Wait(1.2);
    EXPECT_FALSE(Guide().isTyping);
    EXPECT_EQ(Text("guildTmp"), first);
    EXPECT_TRUE(Shown("guildOverTip"));

    TapScreen();
    EXPECT_EQ(Guide().step, 2);
    EXPECT_TRUE(Shown("tipImg"));
    EXPECT_FALSE(Shown("guildOverTip"));
    Wait(0.5);
    EXPECT_NE(Text("guildTmp"), GuildGuideManager::STEP2_TEXT) << "still typing at 10 characters";
    // Brings the total to 1.2 s, time for 24 characters at 0.05 s each.
    Wait(0.7);
    EXPECT_EQ(Text("guildTmp"), GuildGuideManager::STEP2_TEXT);
    TapScreen();
    EXPECT_FALSE(Shown("GuildRoot"));
    EXPECT_TRUE(Levels().IsGuideShown());
    EXPECT_TRUE(Game()->tileMap->dragManager->enabled());
    EXPECT_TRUE(Shown("tipTmp")) << "the hint text breathes once the guide is done";

    // Seen once: 1-1 again shows no guide.
    Game()->ShowMe();
    Step(2);
    EXPECT_FALSE(Shown("GuildRoot"));
}

TEST_F(GuideTest, AGuideLeftOpenOnTheFirstLevelClosesOnAnyOtherAndGivesTheBoardBack) {
    StartGame(1, 1);
    ASSERT_TRUE(Shown("GuildRoot"));
    // Changes the level while the guide is open, and ShowMe then brings it up. The guide is closed
    // without being finished, so it is not recorded as seen.
    Levels().SetCurrentLevelIndex(Levels().GetLevelIndex(1, 2));
    Game()->ShowMe();
    Step(2);
    EXPECT_FALSE(Shown("GuildRoot"));
    EXPECT_TRUE(Game()->tileMap->dragManager->enabled());
    EXPECT_FALSE(Levels().IsGuideShown());
}

class HintTest : public PlayTest {
  protected:
    HintPresenter& Hint() { return *Game()->hintPresenter; }
    // Asks for a hint and waits for the worker's answer.
    void AskForHint() {
        Click("hintBtn");
        // The worker answers outside the frame loop, so frames are stepped until the presenter is
        // idle and holds a move or reports the goal unreachable. Without the Reachable check the
        // wait would run to its limit of 600 frames whenever no move can come.
        for (int i = 0; i < 600 && (Hint().Busy() || (!Hint().ShownMove() && Hint().Reachable())); ++i)
            Step();
        Step();
    }
};

TEST_F(HintTest, FollowingTheHintWinsInTheOptimalNumberOfMoves) {
    StartGame(1, 3);
    // The solver supplies the expected count, so no solution is written down here; a result of 0
    // or less would leave nothing to follow.
    const int optimal = SolveLevel(*Levels().CurrentLevel()).OptimalMoves();
    ASSERT_GT(optimal, 0);
    int moves = 0;
    // The bound allows one move beyond the optimum, so hints that lead astray end the loop and
    // fail the checks below instead of running on.
    while (!Game()->IsWinning() && moves <= optimal) {
        AskForHint();
        ASSERT_TRUE(Hint().ShownMove()) << "after " << moves << " moves";
        EXPECT_TRUE(Shown("BandMarker"));
        // Kept as text before the move is played, because the shown hint goes away when the board
        // changes.
        const std::string move = FormatBoardMove(*Hint().ShownMove());
        const int stepsBefore = Game()->RemainingSteps;
        Step(5);
        EXPECT_EQ(Game()->RemainingSteps, stepsBefore) << "a hint costs no step";
        Play(move);
        ++moves;
        EXPECT_FALSE(Shown("BandMarker")) << "the hint goes when the board changes";
    }
    EXPECT_TRUE(Game()->IsWinning());
    EXPECT_EQ(moves, optimal);
    // One advert is paid for each hint, and a hint is asked for before every move.
    EXPECT_EQ(advertsShown, optimal);
}

TEST_F(HintTest, WithTooFewStepsLeftTheHintOffersTheRestart) {
    StartGame(1, 3);
    Game()->SetAdditionalSteps(1);  // the level needs 3
    AskForHint();
    EXPECT_FALSE(Hint().Reachable());
    EXPECT_FALSE(Hint().ShownMove());
    EXPECT_EQ(Text("hintText"), HintPresenter::UNREACHABLE_TEXT);
    ASSERT_TRUE(Shown("hintRestartBtn"));
    // No move has been made, so the restart must leave the tiles as they are and only bring the
    // step count back from 1 to the limit.
    const std::vector<TileData> before = Game()->tileMap->CurrentTiles();
    EXPECT_EQ(Game()->RemainingSteps, 1);
    Click("hintRestartBtn");
    Step(2);
    EXPECT_EQ(Game()->RemainingSteps, Levels().CurrentLevel()->StepLimit);
    EXPECT_EQ(Game()->tileMap->CurrentTiles(), before);
    EXPECT_FALSE(Shown("HintBubble"));
}
