#pragma once

#include <string>

#include "core/BasePanel.h"

namespace engine {
class Button;
}

// The title menu: start playing, the level list and the shop. Until the first-play guide has
// been seen only the start button is offered; the editor and quit buttons stay hidden. The
// first showing starts the background music at the volumes saved in the settings.
class MainPanel : public BasePanel {
  public:
    // Set in the template.
    engine::Ref<engine::Button> startGameBtn;
    engine::Ref<engine::Button> levelSelectBtn;
    engine::Ref<engine::Button> shopBtn;
    engine::Ref<engine::Button> editorBtn;
    engine::Ref<engine::Button> quitBtn;
    bool isInitialized = false;
    // Designers start the game with --editor: the editor button is then shown. Players never see it.
    static inline bool showEditorButton = false;

    void ShowMe() override;
    void HideMe() override {}
    void ClickBtn(const std::string& btnName) override;
    void RefreshButtonVisibility() { UpdateButtonVisibility(); }
    void InitializePanel();
    void UpdateButtonVisibility();
    static void SetButtonActive(engine::Button* button, bool active);

    static void RegisterComponentType();
};
