#pragma once

#include "core/BasePanel.h"

// Stand-ins for the main menu, the level chooser, the editor, settings and shop screens until their own
// classes exist: the game manager asks the UI manager for them under their class names, the "ui" bundle has
// no template for them yet, and the request ends in the UI manager's missing-template error. Replace each
// with the real panel's header when it lands.
namespace pending_screens {

class MainPanel : public BasePanel {
  public:
    void ShowMe() override {}
    void HideMe() override {}
};

class LevelSelectPanel : public BasePanel {
  public:
    void ShowMe() override {}
    void HideMe() override {}
    void SwitchToChapter(int /*chapterIndex*/) {}
};

class EditorPanel : public BasePanel {
  public:
    void ShowMe() override {}
    void HideMe() override {}
};

class SettingPanel : public BasePanel {
  public:
    void ShowMe() override {}
    void HideMe() override {}
};

class ShopPanel : public BasePanel {
  public:
    void ShowMe() override {}
    void HideMe() override {}
};

}  // namespace pending_screens

using MainPanelClass = pending_screens::MainPanel;
using LevelSelectPanelClass = pending_screens::LevelSelectPanel;
using EditorPanelClass = pending_screens::EditorPanel;
using SettingPanelClass = pending_screens::SettingPanel;
using ShopPanelClass = pending_screens::ShopPanel;
