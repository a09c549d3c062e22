/*
 * Runs the title menu. The first ShowMe applies the saved volumes, starts the music and sets the
 * buttons; later ones just refresh the buttons, with isInitialized telling the two apart. Clicks
 * arrive in ClickBtn by button name and lead to another screen, the shop or the end of the
 * program.
 */
#include "screens/MainPanel.h"

#include "core/AudioConfig.h"
#include "core/MusicMgr.h"
#include "core/TypeNameOf.h"
#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/NextPictures.h"
#include "engine/ui/controls/Button.h"
#include "progress/LevelManager.h"
#include "screens/ScreenHooks.h"
#include "screens/ShopPanel.h"

void MainPanel::ShowMe() {
    engine::NextPictures::OpensNext(TypeNameOf<ShopPanel>());
    if (!isInitialized) {
        InitializePanel();
        return;
    }
    // The guide may have been seen since the last showing, so visibility is worked out again.
    UpdateButtonVisibility();
}

void MainPanel::InitializePanel() {
    // The volumes saved in the settings hold from the first note, not only once the settings
    // screen has been opened in this run.
    if (const LevelManager* levels = LevelManager::Instance()) {
        MusicMgr::Instance()->ChangeBKMusicValue(levels->playerData.musicVolume);
        MusicMgr::Instance()->ChangeSoundValue(levels->playerData.soundVolume);
    }
    // Comes after the volume calls, so the music does not start at another volume.
    AudioConfig::PlayRandomBGM();
    UpdateButtonVisibility();
    isInitialized = true;
}

void MainPanel::UpdateButtonVisibility() {
    const LevelManager* levels = LevelManager::Instance();
    // Without a LevelManager the guide counts as seen, which leaves the level list and shop
    // reachable.
    const bool guideSeen = !levels || levels->IsGuideShown();
    SetButtonActive(startGameBtn.get(), true);
    SetButtonActive(levelSelectBtn.get(), guideSeen);
    SetButtonActive(shopBtn.get(), guideSeen);
    SetButtonActive(editorBtn.get(), showEditorButton);
    SetButtonActive(quitBtn.get(), false);
}

void MainPanel::SetButtonActive(engine::Button* button, bool active) {
    if (button) button->gameObject()->SetActive(active);
}

// Start and level list each answer to two button names. Unknown names return before the click
// sound.
void MainPanel::ClickBtn(const std::string& btnName) {
    const bool start = btnName == "startGameBtn" || btnName == "playBtn";
    const bool levelList = btnName == "levelSelectBtn" || btnName == "levelBtn";
    if (!start && !levelList && btnName != "shopBtn" && btnName != "editorBtn" && btnName != "quitBtn")
        return;
    AudioConfig::PlayButtonClick();
    if (start) {
        ScreenHooks::SwitchPanel(MainScreen::Main, MainScreen::Game);
        // Loads the level after the switch to the game screen, the same order as in
        // LevelSelectPanel::LoadLevel.
        LevelManager::Instance()->LoadLastPlayingLevel();
    } else if (levelList) {
        ScreenHooks::SwitchPanel(MainScreen::Main, MainScreen::LevelSelect);
    } else if (btnName == "shopBtn") {
        UIMgr::Instance()->ShowPanel<ShopPanel>(E_UILayer::Top);
    } else if (btnName == "editorBtn") {
        // Editor mode is toggled before the switch, so it has already changed when the Editor
        // screen is asked for.
        ScreenHooks::ToggleEditorMode();
        ScreenHooks::SwitchPanel(MainScreen::Main, MainScreen::Editor);
    } else {
        engine::System::Quit();
    }
}

// isInitialized is left out because it is run-time state, not template data.
void MainPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<MainPanel>(
        "MainPanel", engine::Field("startGameBtn", &MainPanel::startGameBtn),
        engine::Field("levelSelectBtn", &MainPanel::levelSelectBtn),
        engine::Field("shopBtn", &MainPanel::shopBtn), engine::Field("editorBtn", &MainPanel::editorBtn),
        engine::Field("quitBtn", &MainPanel::quitBtn));
}
