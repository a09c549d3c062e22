#pragma once

#include "core/BasePanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainPanel.h"
#include "screens/SettingPanel.h"
#include "screens/ShopPanel.h"

// A stand-in for the editor screen until its own class exists: the game manager asks the UI
// manager for it under its class name, the "ui" bundle has no template for it yet, and the request
// ends in the UI manager's missing-template error. Replace it with the real panel's header when it
// lands.
namespace pending_screens {

class EditorPanel : public BasePanel {
  public:
    void ShowMe() override {}
    void HideMe() override {}
};

}  // namespace pending_screens

using MainPanelClass = MainPanel;
using LevelSelectPanelClass = LevelSelectPanel;
using EditorPanelClass = pending_screens::EditorPanel;
using SettingPanelClass = SettingPanel;
using ShopPanelClass = ShopPanel;
