#pragma once

#include <string>

#include "core/BasePanel.h"

// Opened by the in-level screen's skip button at any time during play: skip the level for an
// advert ("AdSkipBtn"), or go back to it ("ContinueBtn").
class SkipPanel : public BasePanel {
  public:
    static void RegisterComponentType();

    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;
    void OnAdCompleted();
};
