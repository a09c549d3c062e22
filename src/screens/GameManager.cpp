/*
 * Brings the game up and moves its main screens in and out of view. Awake registers the instance,
 * installs the callbacks through which other code reaches it and asks the UI manager for the
 * screens; Start then runs a routine that waits in turn for the bundles and the advert service
 * before it loads the player's record and shows the menu. CurrentState gates starting and
 * completing a level, and completing one raises an event that brings up the win panel. OnDestroy
 * takes back what Awake and the start-up routine registered.
 */
#include "screens/GameManager.h"

#include <algorithm>

#include "board/TileMap.h"
#include "core/ABMgr.h"
#include "core/AudioConfig.h"
#include "core/EventCenter.h"
#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "progress/LevelManager.h"
#include "screens/EditorToggle.h"
#include "screens/GamePanel.h"
#include "screens/PendingScreens.h"
#include "screens/RewardedAds.h"
#include "screens/ScreenHooks.h"
#include "screens/ScreenKeys.h"
#include "screens/WinPanel.h"

void GameManager::Awake() {
    SingletonAutoMono<GameManager>::Awake();
    // A second instance stops before it can take over `existing`, the board provider or the hooks.
    // OnDestroy compares `existing` with itself for the same reason: destroying a duplicate leaves
    // the first instance's registrations in place.
    if (IsDuplicate()) return;
    existing = this;
    // The manager is looked up on each call instead of being captured, so after it is destroyed,
    // or while the app quits, the level manager gets null and not a dangling board.
    LevelManager::gameBoardProvider = []() -> ::TileMap* {
        GameManager* game = InstanceIfExists();
        return game ? game->TileMap.get() : nullptr;
    };

    InstallScreenHooks();
    gameObject()->AddComponent<ScreenKeys>();

    // Measured once here and used by every later SwitchPanel; InitPanelPosition measures afresh
    // when its panel arrives.
    screenWidth = static_cast<float>(engine::Screen::width());
    offScreenDistance = ParkedDistance(screenWidth);

    if (RewardedAds::Touch()) engine::Log::Info("[GameManager] AdManager实例已创建");

    CreateMainScreen<MainPanelClass>(mainPanel, true);
    CreateMainScreen<LevelSelectPanelClass>(levelSelectPanel, false);
    CreateMainScreen<GamePanel>(gamePanel, false);
    if (editorScreenMaker)
        editorScreenMaker(*this);
    else
        CreateMainScreen<EditorPanelClass>(editorPanel, false);

    CurrentState = GameState::Ready;
    AudioConfig::PreloadAllCommonSounds();
}

template <class Panel, class Field>
void GameManager::CreateMainScreen(Field& field, bool isCenter) {
    // The panel comes through a callback that may run after this manager is gone. `field` is a
    // reference into the manager, so the Ref has to be tested before anything is written to it.
    engine::Ref<GameManager> self(this);
    UIMgr::Instance()->ShowPanel<Panel>(
        E_UILayer::Middle,
        [self, &field, isCenter](Panel* panel) {
            if (!self) return;
            field = panel;
            self->InitPanelPosition(panel, isCenter);
        },
        true);
}

// Gives null for a screen whose callback has not yet delivered it; SwitchPanel accepts null on
// either side.
BasePanel* GameManager::ScreenOf(MainScreen screen) const {
    switch (screen) {
        case MainScreen::Main:
            return mainPanel.get();
        case MainScreen::LevelSelect:
            return levelSelectPanel.get();
        case MainScreen::Game:
            return gamePanel.get();
        case MainScreen::Editor:
            return editorPanel.get();
    }
    return nullptr;
}

void GameManager::InstallScreenHooks() {
    ScreenHooks& hooks = ScreenHooks::Current();
    // Like the editor and drag hooks below, this finds the manager when it is called, so a call
    // after its destruction or during quitting does nothing.
    hooks.switchPanel = [](MainScreen from, MainScreen to) {
        if (GameManager* game = InstanceIfExists())
            game->SwitchPanel(game->ScreenOf(from), game->ScreenOf(to));
    };
    hooks.toggleEditorMode = [] {
        if (GameManager* game = InstanceIfExists()) game->ToggleEditorMode();
    };
    hooks.showGamePanel = [] { UIMgr::Instance()->ShowPanel<GamePanel>(E_UILayer::Middle); };
    hooks.setBoardDragEnabled = [](bool enabled) {
        GameManager* game = InstanceIfExists();
        if (game && game->gamePanel) game->gamePanel->SetBoardDragEnabled(enabled);
    };
    hooks.showRewardedAd = [](std::function<void()> onReward) {
        RewardedAds::ShowRewardedAd(std::move(onReward));
    };
}

void GameManager::Start() {
    if (IsDuplicate()) return;
    StartRoutine(StartUp());
}

engine::Routine GameManager::StartUp() {
    engine::Log::Info("[GameManager] 开始初始化游戏...");
    engine::Log::Info("[GameManager] 等待 ABMgr 初始化...");
    // Each co_await in this routine holds back everything below it: the player record, the menu
    // and the level-completed listener all wait for the bundles and then for the adverts.
    co_await ABMgr::Instance()->Initialize();
    engine::Log::Info("[GameManager] ABMgr 初始化完成");
    engine::Log::Info("[GameManager] 开始预初始化广告系统...");
    if (RewardedAds::Touch()) {
        engine::Log::Info("[GameManager] AdManager实例已创建，等待初始化完成");
        co_await RewardedAds::WaitForInitialization();
    } else {
        engine::Log::Warning("[GameManager] AdManager实例未找到");
    }
    engine::Log::Info("[GameManager] 开始预加载音效...");
    // Awake made the same request before the wait for the bundles. The NextFrame after it lets a
    // frame pass before the player record is loaded.
    AudioConfig::PreloadAllCommonSounds();
    co_await engine::NextFrame();
    engine::Log::Info("[GameManager] 音效预加载完成");
    if (LevelManager* levels = LevelManager::Instance()) {
        levelManager_ = levels;
        engine::Log::Info("[GameManager] 正在加载玩家数据...");
        levels->LoadPlayerData();
    } else {
        engine::Log::Error("[GameManager] LevelManager实例不可用");
    }
    engine::Log::Info("[GameManager] 显示主菜单...");
    UIMgr::Instance()->ShowPanel<MainPanelClass>(E_UILayer::Middle);
    // The flag keeps the listener from being added twice and tells OnDestroy whether there is one
    // to remove.
    if (!listening_) {
        EventCenter::Instance()->AddEventListener(E_EventType::E_LevelCompleted, this,
                                                  &GameManager::OnLevelCompleted);
        listening_ = true;
    }
    engine::Log::Info("[GameManager] 游戏初始化完成");
    // Set before the start level is opened, so IsStarted() can already be true while
    // OpenStartLevel is still waiting for the in-level screen.
    started_ = true;
    if (startChapter > 0) co_await OpenStartLevel();
}

engine::Routine GameManager::OpenStartLevel() {
    // The screen arrives through the callback in CreateMainScreen. Switching earlier would pass
    // null as the target and park the main menu with nothing in its place.
    co_await engine::Until([this] { return static_cast<bool>(gamePanel); });
    LevelManager* levels = LevelManager::Instance();
    if (!levels) co_return;
    // A chapter and level that the catalogue lacks leave the player at the main menu.
    if (!levels->GetLevelData(startChapter, startLevel)) {
        engine::Log::Error("[GameManager] 没有关卡 {0}-{1}", startChapter, startLevel);
        co_return;
    }
    // The index must be set before the switch, because GamePanel::ShowMe loads whichever level is
    // current.
    levels->SetCurrentLevelIndex(levels->GetLevelIndex(startChapter, startLevel));
    SwitchPanel(mainPanel.get(), gamePanel.get());
}

void GameManager::OnDestroy() {
    if (existing.get() == this) {
        existing.reset();
        LevelManager::gameBoardProvider = nullptr;
        ScreenHooks::Current() = {};
    }
    // The event centre may be gone first at shutdown, so it is checked before Instance() is
    // called.
    if (listening_ && !EventCenter::InstanceisNull())
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_LevelCompleted, this,
                                                     &GameManager::OnLevelCompleted);
    listening_ = false;
}

void GameManager::OnApplicationQuit() {
    // The level manager may have heard of the quit first (and then no longer hands itself out):
    // the handle taken at start-up still reaches it.
    LevelManager* levels = levelManager_ ? levelManager_.get() : LevelManager::InstanceIfExists();
    if (levels) {
        // The level open at this moment goes into the record before the save, so that the save
        // includes it.
        if (const LevelData* level = levels->CurrentLevel())
            levels->SetCurrentPlayingLevel(level->ChapterID, level->LevelID);
        levels->SavePlayerData();
        engine::Log::Info("[GameManager] 退出游戏前已保存玩家数据");
    }
    SingletonAutoMono<GameManager>::OnApplicationQuit();
}

void GameManager::SwitchPanel(BasePanel* fromPanel, BasePanel* toPanel) {
    // Parking comes before centring: if both arguments are the same panel, it ends up in view.
    // ShowMe runs last, when the panel is already in its place.
    if (fromPanel) fromPanel->gameObject()->rect().anchoredPosition = {offScreenDistance, 0};
    if (toPanel) {
        toPanel->gameObject()->rect().anchoredPosition = {0, 0};
        toPanel->ShowMe();
    }
}

void GameManager::InitPanelPosition(BasePanel* panel, bool isCenter) {
    if (!panel) return;
    panel->gameObject()->rect().anchoredPosition =
        isCenter ? engine::Vector2{0, 0}
                 : engine::Vector2{ParkedDistance(static_cast<float>(engine::Screen::width())), 0};
}

// Twice the screen's width in pixels, as the game has always parked its screens; but the position
// is in canvas units, so on a screen narrower than half the canvas's width (a window under 540
// pixels wide) that would leave a parked screen in view. Never less than two canvas widths.
float GameManager::ParkedDistance(float screenPixels) {
    UIMgr* ui = UIMgr::Instance();
    // The wider of the design width and the actual canvas width counts. With a canvas 1080 units
    // wide, a 500-pixel window gives 2 * 1080 = 2160 and a 1440-pixel one 2 * 1440 = 2880. With no
    // canvas the width is 0 and the pixels alone decide.
    const float canvasWidth = ui && ui->uiCanvas ? std::max(ui->uiCanvas->referenceResolution.x,
                                                            ui->uiCanvas->gameObject()->rect().size().x)
                                                 : 0;
    return 2 * std::max(screenPixels, canvasWidth);
}

void GameManager::StartGame() {
    // Accepted only from Ready or Win. The early returns below leave CurrentState as it was, so a
    // start that failed for want of a panel or board can be tried again.
    if (CurrentState != GameState::Ready && CurrentState != GameState::Win) return;
    GamePanel* panel = engine::FindObjectOfType<GamePanel>();
    if (!panel) {
        engine::Log::Error("无法找到GamePanel，无法开始游戏");
        return;
    }
    LevelManager* levels = LevelManager::Instance();
    // The panel's own board is preferred, with a search among its children as the fallback. Either
    // way the level manager is given the board before LoadLevel is called.
    TileMap = panel->tileMap;
    if (TileMap && levels) levels->TileMap = TileMap;
    if (!TileMap) {
        ::TileMap* found = panel->gameObject()->GetComponentInChildren<::TileMap>(true);
        if (!found) return;
        TileMap = found;
        if (levels) levels->TileMap = found;
    }
    if (!TileMap->TileMapContainer) return;
    if (levels) levels->LoadLevel(0);
    AdjustCameraToCenter();
    CurrentState = GameState::Playing;
}

void GameManager::CompleteLevel() {
    if (CurrentState != GameState::Playing) return;
    // The state changes before the event goes out, so a listener that calls CompleteLevel again is
    // turned back by the check above and the event is raised once per win.
    CurrentState = GameState::Win;
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelCompleted);
}

void GameManager::OnLevelCompleted() {
    UIMgr::Instance()->ShowPanel<WinPanel>(E_UILayer::Top);
}

void GameManager::ToggleEditorMode() {
    if (CurrentState == GameState::Editor) {
        // Leaving the editor leads to Ready whatever the state was on entering, so StartGame is
        // accepted afterwards.
        CurrentState = GameState::Ready;
    } else {
        CurrentState = GameState::Editor;
        if (TileMap) TileMap->gameObject()->SetActive(true);
    }
    // With no editor component, or one that is not an IEditorToggle, the cast gives null and only
    // the state changes.
    if (auto* editor = dynamic_cast<IEditorToggle*>(LevelEditor.get())) editor->ToggleEditorMode();
}

void GameManager::AdjustCameraToCenter() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !TileMap) return;
    camera->orthographic = true;
    // Centres on the board, taking one world unit per cell, with a margin of 2 added to half its
    // longer side: a 3 x 4 board puts the camera at (1.5, 2) with size 4 * 0.5 + 2 = 4. The
    // camera's z is kept.
    camera->position = {static_cast<float>(TileMap->Width()) * 0.5f,
                        static_cast<float>(TileMap->Height()) * 0.5f, camera->position.z};
    camera->orthographicSize = static_cast<float>(std::max(TileMap->Width(), TileMap->Height())) * 0.5f + 2;
}
