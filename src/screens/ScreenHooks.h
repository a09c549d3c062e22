#pragma once

#include <functional>

// The four main screens the game manager switches by position.
enum class MainScreen { Main, LevelSelect, Game, Editor };

// How the menus reach what lies outside them: the game manager's screen switch and editor
// toggle, the in-level screen (shown again, its board's drag switch) and the rewarded advert.
// The game installs the real ones at start-up (InstallGameScreenHooks); a missing hook is
// skipped with a warning, so a menu works on its own in a development scene or a test.
struct ScreenHooks {
    std::function<void(MainScreen from, MainScreen to)> switchPanel;
    std::function<void()> toggleEditorMode;
    std::function<void()> showGamePanel;
    std::function<void(bool enabled)> setBoardDragEnabled;
    // Shows a rewarded advert; `onReward` runs once on the main thread if the reward was earned.
    std::function<void(std::function<void()> onReward)> showRewardedAd;

    static ScreenHooks& Current();

    static void SwitchPanel(MainScreen from, MainScreen to);
    static void ToggleEditorMode();
    static void ShowGamePanel();
    static void SetBoardDragEnabled(bool enabled);
    static void ShowRewardedAd(std::function<void()> onReward);
};
