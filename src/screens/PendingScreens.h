#pragma once

#include "core/BasePanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainPanel.h"
#include "screens/SettingPanel.h"
#include "screens/ShopPanel.h"

// The editor screen as the screens know it: its class lives in the editor, above the screens, so
// the editor hands the game manager a maker for it (GameManager::editorScreenMaker). Without one,
// this stand-in is asked for under the editor screen's class name and ends in the UI manager's
// missing-template error when the "ui" bundle has no such template.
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
