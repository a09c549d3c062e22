/*
 * Checks the settings panel and the main menu through their effects outside the panel: the saved
 * player data, the music manager, the clipboard, the last opened link and the recorded screen
 * switches. Volume tests drag the handle with the mouse, while the button tests call ClickBtn by
 * name. The saved values must be in place before a panel is shown, since showing is what reads
 * them.
 */
#include <gtest/gtest.h>

#include "core/MusicMgr.h"
#include "engine/app/Screen.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "screens/MainPanel.h"
#include "screens/MenuTestSupport.h"
#include "screens/SettingPanel.h"
#include "services/ServicesConfig.h"

namespace {

using engine::InputEvent;

class SettingsTest : public menus_test::MenuTest {
  protected:
    SettingPanel& Settings() { return Show<SettingPanel>(E_UILayer::Top); }

    // Drags the music handle with the mouse to `barX` units right of the bar's centre.
    void DragMusicTo(SettingPanel& panel, float barX) {
        const engine::Vector2 handle = panel.musicBar->rect().WorldRect().center();
        const engine::Vector2 bar = panel.musicProgressImg->gameObject()->rect().WorldRect().center();
        // The target is counted from the bar's centre and not from the handle, so the result does
        // not depend on the volume at which the drag starts.
        Drag(handle, {bar.x + barX, handle.y});
    }
};

TEST_F(SettingsTest, TheHandleStandsForTheSavedVolumeAndADragSavesTheNewOne) {
    SettingPanel& panel = Settings();
    // musicBarStartPosX is the middle of the bar, so half a width is taken off to reach the left
    // end. A share of 0.4 on a scale up to 2.5 is a volume of 1.
    const float left = panel.musicBarStartPosX - panel.musicBarWidth / 2;
    EXPECT_FLOAT_EQ(panel.musicBar->rect().anchoredPosition.x, left + 0.4f * panel.musicBarWidth);

    // A quarter of the width right of the centre is three quarters of the bar, and 0.75 * 2.5 =
    // 1.875.
    DragMusicTo(panel, panel.musicBarWidth / 4);
    EXPECT_NEAR(panel.musicBar->rect().anchoredPosition.x, panel.musicBarStartPosX + panel.musicBarWidth / 4,
                0.01);
    EXPECT_NEAR(Levels().playerData.musicVolume, 1.875, 1e-4);
    EXPECT_NEAR(MusicMgr::Instance()->bkMusicValue, 1.875, 1e-4);
    // The new volume is in the saved data as soon as the drag ends, without the panel being
    // closed.
    EXPECT_NE(SavedPlayerData().find(R"("musicVolume":1.875)"), std::string::npos) << SavedPlayerData();

    DragMusicTo(panel, panel.musicBarWidth);  // past the end
    EXPECT_FLOAT_EQ(Levels().playerData.musicVolume, 2.5f);
    EXPECT_FLOAT_EQ(Levels().playerData.soundVolume, 1.0f);
}

TEST_F(SettingsTest, ASavedVolumeSurvivesARestart) {
    DragMusicTo(Settings(), -1000);  // before the start
    // Zero is a valid saved volume: after the restart it must not be mistaken for a missing value
    // and replaced by a default.
    EXPECT_FLOAT_EQ(Levels().playerData.musicVolume, 0.0f);
    // The old runtime is shut down first, because the assignment alone would build the new one
    // while the old one was still running.
    runtime.Reset();
    runtime = testing_support::TestRuntime();
    // SetUp runs once per test, so the second runtime needs this start-up routine launched by hand
    // before a panel is shown.
    ABMgr::Instance()->StartRoutine(ABMgr::Instance()->Initialize());
    SettingPanel& again = Settings();
    EXPECT_FLOAT_EQ(Levels().playerData.musicVolume, 0.0f);
    EXPECT_FLOAT_EQ(again.musicBar->rect().anchoredPosition.x,
                    again.musicBarStartPosX - again.musicBarWidth / 2);
}

TEST_F(SettingsTest, VibrationSwitchesAndTheBoardIsFrozenWhileOpen) {
    SettingPanel& panel = Settings();
    EXPECT_TRUE(panel.shakeOpenImg->gameObject()->activeSelf());
    // The icon on display is the one to press: pressing it turns the setting over and swaps it for
    // the other icon.
    panel.ClickBtn("ShakeOpenImg");
    EXPECT_FALSE(SettingPanel::IsShakeEnabled());
    EXPECT_FALSE(panel.shakeOpenImg->gameObject()->activeSelf());
    EXPECT_TRUE(panel.shakeCloseImg->gameObject()->activeSelf());
    EXPECT_NE(SavedPlayerData().find(R"("shakeEnabled":false)"), std::string::npos);
    panel.ClickBtn("ShakeCloseImg");
    EXPECT_TRUE(SettingPanel::IsShakeEnabled());

    panel.ClickBtn("CloseBtn");
    EXPECT_FALSE(panel.gameObject()->activeSelf());
    // Opening blocks dragging on the board and closing allows it again. Exactly two entries mean
    // that the vibration presses in between sent nothing.
    EXPECT_EQ(boardDrag, (std::vector<bool>{false, true}));
}

TEST_F(SettingsTest, TheLinksOpenAndTheGroupNumberGoesToTheClipboard) {
    SettingPanel& panel = Settings();
    const ServicesConfig links = ServicesConfig::Get();
    // An empty number would let the clipboard checks below pass without anything having been
    // copied.
    ASSERT_EQ(links.chatGroupNumber.size(), 10u);
    panel.ClickBtn("CopyQQ");
    EXPECT_EQ(engine::System::GetClipboardText(), links.chatGroupNumber);
    panel.ClickBtn("policyItem");
    EXPECT_EQ(engine::System::LastOpenedURL(), links.privacyPolicyLink);
    panel.ClickBtn("AboutGameBtn");
    EXPECT_EQ(engine::System::LastOpenedURL(), links.storePageLink);
    // CopyQQ left the same number in the clipboard, so it is emptied to prove that JoinQQBtn
    // copies it too.
    engine::System::SetClipboardText("");
    panel.ClickBtn("JoinQQBtn");
    EXPECT_EQ(engine::System::GetClipboardText(), links.chatGroupNumber);
    EXPECT_EQ(engine::System::LastOpenedURL(), links.chatGroupLink);
}

class MainMenuTest : public menus_test::MenuTest {
  protected:
    bool Active(const engine::Ref<engine::Button>& button) {
        // A button that does not exist counts as hidden, so a false result does not tell the two
        // apart.
        return button && button->gameObject()->activeSelf();
    }
};

TEST_F(MainMenuTest, UntilTheGuideIsSeenOnlyTheStartButtonShows) {
    MainPanel& menu = Show<MainPanel>();
    EXPECT_TRUE(Active(menu.startGameBtn));
    EXPECT_FALSE(Active(menu.levelSelectBtn));
    EXPECT_FALSE(Active(menu.shopBtn));
    EXPECT_FALSE(Active(menu.editorBtn));
    EXPECT_FALSE(Active(menu.quitBtn));

    Levels().SetGuideShown(true);
    // The menu decides which buttons to show each time it is shown, so the changed guide flag
    // takes effect only after this call.
    menu.ShowMe();
    EXPECT_TRUE(Active(menu.levelSelectBtn));
    EXPECT_TRUE(Active(menu.shopBtn));
    EXPECT_FALSE(Active(menu.editorBtn));
}

TEST_F(MainMenuTest, TheFirstShowingStartsTheMusicAtTheSavedVolumeAndTheButtonsSwitchScreens) {
    Levels().playerData.musicVolume = 0.0f;  // muted in an earlier run
    Levels().playerData.soundVolume = 2.0f;
    MainPanel& menu = Show<MainPanel>();
    // Held by reference, because the music source may appear only some frames later and a copy
    // taken now would stay empty.
    const auto& music = MusicMgr::Instance()->bkMusic;
    ASSERT_TRUE(StepUntil([&music] { return music && music->isPlaying(); }));
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_FLOAT_EQ(MusicMgr::Instance()->soundValue, 2.0f);

    menu.ClickBtn("levelSelectBtn");
    menu.ClickBtn("startGameBtn");
    // An unknown button name is ignored, as the two recorded switches show.
    menu.ClickBtn("somethingElse");
    EXPECT_EQ(switches,
              (std::vector<std::pair<MainScreen, MainScreen>>{{MainScreen::Main, MainScreen::LevelSelect},
                                                              {MainScreen::Main, MainScreen::Game}}));
}

}  // namespace
