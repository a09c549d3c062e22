// The game from the keyboard, as a desktop player plays it: keyboard play on the board, Escape
// back through the screens, the keyboard's focus through a screen's buttons, the wheel in the
// level chooser.
#include "board/BoardKeyboardPlay.h"
#include "board/BoardModel.h"
#include "core/BasePanel.h"
#include "core/UIMgr.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Selectable.h"
#include "screens/LevelSelectPanel.h"
#include "screens/PlayTest.h"
#include "screens/ScreenKeys.h"

namespace {

// Plays the game by sending key, wheel and pointer commands to the driver, then checks the board,
// the panels and the keyboard focus. PlayByKeys turns a written move into key presses and watches
// the keyboard-play component to know when to stop. Keys and panel changes take effect over
// frames, so the tests step the game before looking at panels. The board helpers need a level in
// play, and OnScreen tells a shown panel from one parked at the side.
class DesktopKeysTest : public PlayTest {
  protected:
    void Key(const std::string& key, bool shift = false) {
        Json command{{"cmd", "key"}, {"key", key}};
        // The shift field is sent only when it is held; a plain key carries no such field.
        if (shift) command["shift"] = true;
        Send(command);
    }
    // Dereferences the component without a check, so call it only while a game with a tile map is
    // running.
    BoardKeyboardPlay& Keys() { return *Game()->tileMap->GetComponent<BoardKeyboardPlay>(); }

    // Plays a move ("R0+2") from the keyboard: the cursor to the band's line, Space, the arrows
    // until the band shows at the move's distance, Space.
    void PlayByKeys(const std::string& moveText) {
        const auto move = ParseBoardMove(moveText);
        // A failed ASSERT in this helper leaves only the helper, not the test that called it, so
        // the checks after the call still run.
        ASSERT_TRUE(move) << moveText;
        const bool row = move->axis == BoardAxis::Row;
        // The key that shows the cursor does not move it, so it must not be counted as a step
        // towards the line.
        if (!Keys().cursorShown) Key("Up");  // the first key shows the cursor
        for (int guard = 0; guard < 10 && (row ? Keys().cursor.y : Keys().cursor.x) != move->line; ++guard)
            Key(row ? "Up" : "Right");
        // Only Up or Right is pressed, so a line with a smaller number is reached by coming round
        // the edge. Ten presses without arriving end the loop, and this check then reports it.
        ASSERT_EQ(row ? Keys().cursor.y : Keys().cursor.x, move->line);
        Key("Space");
        ASSERT_TRUE(Keys().carrying);
        const std::int32_t size = row ? Game()->tileMap->Width() : Game()->tileMap->Height();
        // Distances that differ by whole turns of the band are the same move: on a band of 4, a
        // shown 3 and a wanted -1 differ by 4, which leaves remainder 0. Adding size keeps the
        // remainder from going negative.
        auto same = [size](std::int32_t a, std::int32_t b) { return ((a - b) % size + size) % size == 0; };
        // A positive distance goes right for a row and up for a column, so "C0-1" presses Down.
        const char* arrow =
            row ? (move->distance > 0 ? "Right" : "Left") : (move->distance > 0 ? "Up" : "Down");
        // The axis must be set as well as the distance, since a band just picked up has not been
        // sent along a row or a column yet. One press may pass over a distance where the band
        // could not rest, so the shown distance is read after each press rather than counting
        // presses.
        for (int guard = 0; guard < 10 && !(Keys().axis != 0 && same(Keys().distance, move->distance));
             ++guard)
            Key(arrow);
        ASSERT_TRUE(same(Keys().distance, move->distance)) << moveText;
        Key("Space");
        Step(3);
        EXPECT_FALSE(Keys().carrying);
    }
    // Being active is not enough, because a panel off to the side can be active too; its anchored
    // x must also lie within 1 of the centre. A null panel counts as not on screen.
    bool OnScreen(BasePanel* panel) {
        return panel && panel->gameObject()->activeInHierarchy() &&
               std::abs(panel->gameObject()->rect().anchoredPosition.x) < 1;
    }
    // Gives the focused control's object name, or "none" when the keyboard has no focus, so tests
    // can compare plain text.
    std::string Focused() {
        engine::Selectable* focused = engine::EventSystem::current()->keyboardFocus().focused();
        return focused ? focused->gameObject()->name : "none";
    }
};

TEST_F(DesktopKeysTest, KeyboardPlayWinsTheFirstLevelInTheSolversTwoMoves) {
    StartGame(1, 1);
    // Column 2 goes up by one and then column 0 down by one. However many keys a carry takes, only
    // the drop counts as a step.
    PlayByKeys("C2+1");
    EXPECT_EQ(Game()->UsedStep, 1) << "one carried band is one move";
    PlayByKeys("C0-1");
    // The win panel comes up only after the win has been shown on the board, so the test gives it
    // time.
    Wait(3);
    EXPECT_TRUE(Shown("WinPanel"));
    EXPECT_EQ(Levels().GetLevelState(1, 1), LevelState::Passed);
}

TEST_F(DesktopKeysTest, KeyboardPlayMovesTiedBandsAsADragWouldAndWinsTheLevel) {
    // 2-5 ties rows and columns with tall and wide tiles.
    StartGame(2, 5);
    // A copy of the model serves as the reference: each move is applied to it directly and its
    // tiles must equal those the keys produced on the real board.
    BoardModel expected = Game()->tileMap->Model();
    for (const std::string move : {"R0+2", "C0+2", "R2+2", "C0+2"}) {
        PlayByKeys(move);
        ASSERT_TRUE(expected.ApplyMove(*ParseBoardMove(move)));
        EXPECT_EQ(Game()->tileMap->Model().Tiles(), expected.Tiles()) << "after " << move;
    }
    // Four carried bands make four steps, whatever number of arrow presses each of them took.
    EXPECT_EQ(Game()->UsedStep, 4);
    Wait(3);
    EXPECT_TRUE(Shown("WinPanel"));
}

TEST_F(DesktopKeysTest, ACarriedBandNeverRestsAcrossTheSeamAndEscapePutsItBackFree) {
    StartGame(2, 5);
    // Tiles and remaining steps are noted before the band is lifted, so that putting it back can
    // be checked against both.
    const auto before = Game()->tileMap->Model().Tiles();
    const int steps = Game()->RemainingSteps;
    Key("Up");  // shows the cursor on (0, 0)
    Key("Space");
    for (int press = 0; press < 6; ++press) {
        Key("Right");
        // The cursor stands on (0, 0), so the band carried sideways is row 0. Each press must show
        // a distance the model allows for that row, or 0, which is home.
        EXPECT_TRUE(Game()->tileMap->Model().IsDistanceAllowed(BoardAxis::Row, 0, Keys().distance) ||
                    Keys().distance == 0)
            << "shown at a distance a drag could not end at: " << Keys().distance;
    }
    // While a band is carried, Escape belongs to the board; it must not also act as the way back
    // to the chooser.
    Key("Escape");
    Step(3);
    EXPECT_FALSE(Keys().carrying);
    EXPECT_EQ(Game()->tileMap->Model().Tiles(), before);
    EXPECT_EQ(Game()->RemainingSteps, steps) << "putting back costs nothing";
    EXPECT_TRUE(OnScreen(Game())) << "Escape put the band back and stayed in the level";

    // A band picked up and dropped where it was costs nothing either.
    Key("Space");
    Key("Space");
    EXPECT_EQ(Game()->RemainingSteps, steps);
}

TEST_F(DesktopKeysTest, RestartsWithRAndAsksForTheHintWithH) {
    StartGame(1, 2);
    PlayByKeys("R0+1");
    ASSERT_EQ(Game()->UsedStep, 1);
    // The step counter going from 1 back to 0 shows that the level really began again.
    Key("R");
    Step(3);
    EXPECT_EQ(Game()->UsedStep, 0);
    Key("H");
    Step(3);
    // The hint is not given outright: pressing H has to lead to an advert, which the fixture
    // counts.
    EXPECT_GE(advertsShown, 1) << "the hint is offered for an advert";
}

TEST_F(DesktopKeysTest, EscapeClosesTheTopPanelThenGoesBackOneScreenAndAsksBeforeQuitting) {
    StartGame(1, 2);
    GameManager* game = GameManager::InstanceIfExists();
    Click("Canvas/Middle/GamePanel/shopBtn");
    Step(5);
    ASSERT_TRUE(Shown("ShopPanel"));
    // Each Escape may undo one thing only. Here it closes the shop, and the level beneath must
    // still be in place.
    Key("Escape");
    Step(2);
    EXPECT_FALSE(Shown("ShopPanel"));
    EXPECT_TRUE(OnScreen(Game()));

    Key("Back");  // a phone's Back key does the same
    Step(2);
    EXPECT_TRUE(OnScreen(game->levelSelectPanel.get())) << "level -> chooser";
    Key("Escape");
    Step(2);
    EXPECT_TRUE(OnScreen(game->mainPanel.get())) << "chooser -> title";
    Key("Escape");
    Step(5);
    ASSERT_TRUE(Shown("QuitConfirmPanel")) << "the title menu asks first";
    // Opening the question must not quit by itself; the request may come only from its answer.
    EXPECT_FALSE(app->quitRequested());
    Key("Escape");
    Step(2);
    EXPECT_FALSE(Shown("QuitConfirmPanel")) << "Escape on the question stays";
    EXPECT_FALSE(app->quitRequested());
    Key("Escape");
    Step(2);
    ASSERT_TRUE(Shown("QuitConfirmPanel"));
    // Return works without a Tab first, so the question must open with a default button ready to
    // be pressed.
    Key("Return");  // the question's default button quits
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(DesktopKeysTest, TabAndTheArrowsMoveAVisibleFocusAndReturnPressesIt) {
    StartGame();
    Levels().SetGuideShown(true);
    GameManager* game = GameManager::InstanceIfExists();
    game->mainPanel->ShowMe();
    Step(2);
    Key("Tab");
    Step(1);
    EXPECT_EQ(Focused(), "startGameBtn") << "reading order: the first button";
    EXPECT_TRUE(Find("FocusRing")["activeInHierarchy"].get<bool>());
    Key("Tab");
    const std::string second = Focused();
    // The name is not fixed, only that it differs from the first, so adding a button to the title
    // menu does not break this.
    EXPECT_NE(second, "startGameBtn");
    Key("Tab", true);
    EXPECT_EQ(Focused(), "startGameBtn") << "Shift+Tab goes back";
    // Going back from the first button must come round to another one instead of staying put or
    // losing the focus.
    Key("Tab", true);
    EXPECT_NE(Focused(), "startGameBtn") << "and round";

    // In the chooser the arrows go from level button to level button.
    while (Focused() != "levelSelectBtn") Key("Tab");
    // Return presses the focused button, so the chooser is reached without the pointer.
    Key("Return");
    Step(3);
    ASSERT_TRUE(OnScreen(game->levelSelectPanel.get()));
    Key("Down");
    // The first arrow in a newly opened screen has to land on a control, not leave the focus at
    // "none".
    const std::string first = Focused();
    EXPECT_NE(first, "none");
    Key("Right");
    EXPECT_NE(Focused(), first);
    // A press of the pointer hides the ring until the keyboard is used again.
    Send({{"cmd", "pointer"}, {"action", "down"}, {"x", 5}, {"y", 5}});
    Send({{"cmd", "pointer"}, {"action", "up"}, {"x", 5}, {"y", 5}});
    // Focused() reads the focus itself, so this asks for more than a hidden ring.
    EXPECT_EQ(Focused(), "none");
}

TEST_F(DesktopKeysTest, TheFocusNeverGoesBehindAnOpenPanelNorOntoTheBoardInPlay) {
    StartGame(1, 2);
    Key("Tab");
    EXPECT_EQ(Focused(), "none") << "the board in play keeps the keys";
    Click("SettingBtn");
    Step(5);
    for (int i = 0; i < 12; ++i) {
        Key("Tab");
        engine::Selectable* focused = engine::EventSystem::current()->keyboardFocus().focused();
        ASSERT_NE(focused, nullptr);
        // The topmost overlay is looked up anew for each Tab, and each stop has to lie inside it,
        // never on a button of the level beneath.
        EXPECT_TRUE(focused->gameObject()->IsChildOf(ScreenKeys::TopmostOverlay()->gameObject()))
            << focused->gameObject()->Path() << " lies behind the settings";
    }
}

TEST_F(DesktopKeysTest, TheMouseWheelTurnsTheChoosersChapters) {
    StartGame();
    GameManager* game = GameManager::InstanceIfExists();
    game->SwitchPanel(game->mainPanel.get(), game->levelSelectPanel.get());
    // The manager hands the chooser out as a plain panel; the chapter index belongs to
    // LevelSelectPanel, hence the cast.
    auto* chooser = dynamic_cast<LevelSelectPanel*>(game->levelSelectPanel.get());
    Step(2);
    ASSERT_EQ(chooser->currentChapterIndex, 0);
    Send({{"cmd", "wheel"}, {"x", 540}, {"y", 960}, {"notches", -1}});
    // The turn gets half a second to finish before the index is read and the wheel moves again.
    Wait(0.5);
    EXPECT_EQ(chooser->currentChapterIndex, 1) << "towards the player: the next chapter";
    Send({{"cmd", "wheel"}, {"x", 540}, {"y", 960}, {"notches", 1}});
    Wait(0.5);
    EXPECT_EQ(chooser->currentChapterIndex, 0);
    Send({{"cmd", "wheel"}, {"x", 540}, {"y", 960}, {"notches", 1}});
    Wait(0.5);
    EXPECT_EQ(chooser->currentChapterIndex, 0) << "nothing before the first chapter";
}

// A small window (418x743 on a 1366x768 screen) is narrower than half the canvas: the screens
// parked at twice the screen's width in pixels would still show beside the title menu.
TEST_F(DesktopKeysTest, TheParkedScreensStayOutOfViewInASmallWindow) {
    // The window size has to be set before StartGame, which builds the screens for it.
    screen = {418, 743};
    StartGame();
    GameManager* game = GameManager::InstanceIfExists();
    // The braced list needs one element type, so the game panel is cast to BasePanel like its
    // neighbours.
    for (BasePanel* parked : {game->levelSelectPanel.get(), static_cast<BasePanel*>(game->gamePanel.get()),
                              game->editorPanel.get()}) {
        if (!parked) continue;  // no editor screen in these tests
        // A left edge at 418 or beyond puts the whole panel to the right of the window, so no
        // strip of it can show.
        EXPECT_GE(parked->gameObject()->rect().WorldRect().x, screen.x) << parked->gameObject()->name;
    }
    Key("Tab");
    EXPECT_EQ(Focused(), "startGameBtn") << "nothing of a parked screen takes the focus";
}

}  // namespace
