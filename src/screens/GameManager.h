#pragma once

#include <cstdint>
#include <functional>

#include "core/SingletonAutoMono.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "screens/GameState.h"
#include "screens/ScreenHooks.h"

class BasePanel;
class GamePanel;
class LevelManager;
class TileMap;

// Starts the game: makes the four main screens (main menu, level chooser, in-level screen,
// editor screen), parks all but the main menu off-screen to the right, preloads the common
// sounds, then waits for the bundles and the advert service, reloads the player record and shows
// the main menu. It moves screens in and out of view, keeps the coarse game state, toggles the
// level editor and saves the player position when the app quits.
class GameManager : public SingletonAutoMono<GameManager> {
  public:
    GameState CurrentState = GameState::Ready;
    // How the editor screen is made: the editor lives in a folder above the screens and installs
    // this when its components are registered. Without it the stand-in panel is asked for.
    static inline std::function<void(GameManager&)> editorScreenMaker;
    // The level editor component (an IEditorToggle); may be none.
    engine::Ref<engine::Component> LevelEditor;
    engine::Ref<::TileMap> TileMap;
    engine::Ref<BasePanel> mainPanel;
    engine::Ref<BasePanel> levelSelectPanel;
    engine::Ref<GamePanel> gamePanel;
    engine::Ref<BasePanel> editorPanel;
    float screenWidth = 0;
    float offScreenDistance = 0;

    // Development shortcut: after start-up, go straight to the in-level screen on this level;
    // chapter 0 for the normal start at the main menu.
    static void SetStartLevel(std::int32_t chapterID, std::int32_t levelID) {
        startChapter = chapterID;
        startLevel = levelID;
    }

    // Makes the component known to scene templates.
    static void RegisterComponentType();
    // The game manager when it has been made (and the app is not quitting); never makes one.
    static GameManager* InstanceIfExists() { return isQuitting ? nullptr : existing.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // Parks `fromPanel` off-screen and brings `toPanel` into view with its ShowMe; either may be
    // none. Immediate; neither panel is hidden.
    void SwitchPanel(BasePanel* fromPanel, BasePanel* toPanel);
    void InitPanelPosition(BasePanel* panel, bool isCenter);
    void StartGame();
    void CompleteLevel();
    void OnLevelCompleted();
    void ToggleEditorMode();
    void AdjustCameraToCenter();

    // True once the start-up routine has finished.
    bool IsStarted() const { return started_; }

  private:
    // Asks the UI manager for one of the four main screens; once made it is kept in `field` and
    // placed in the middle or parked to the right.
    template <class Panel, class Field>
    void CreateMainScreen(Field& field, bool isCenter);
    // The menus reach the screen switch, the editor toggle, the in-level screen and the adverts
    // through their hooks.
    void InstallScreenHooks();
    BasePanel* ScreenOf(MainScreen screen) const;
    engine::Routine StartUp();
    static float ParkedDistance(float screenPixels);
    // Goes to the in-level screen on the start level given on the command line.
    engine::Routine OpenStartLevel();

    static inline std::int32_t startChapter = 0;
    static inline std::int32_t startLevel = 0;
    static inline engine::Ref<GameManager> existing;
    engine::Ref<LevelManager> levelManager_;
    bool listening_ = false;
    bool started_ = false;
};
