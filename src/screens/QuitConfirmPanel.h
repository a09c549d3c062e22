#pragma once

#include <string>

#include "core/BasePanel.h"

// Asked on the title menu before the game quits (Escape there): "quitYesBtn" quits,
// "quitNoBtn" goes back to the menu.
class QuitConfirmPanel : public BasePanel {
  public:
    static void RegisterComponentType();

    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;
};
