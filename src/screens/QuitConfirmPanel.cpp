/*
 * Shows and hides itself through its object's active flag and answers two button names; other
 * names do nothing, not even the click sound.
 */
#include "screens/QuitConfirmPanel.h"

#include "core/AudioConfig.h"
#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"

void QuitConfirmPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<QuitConfirmPanel>("QuitConfirmPanel");
}

void QuitConfirmPanel::ShowMe() {
    gameObject()->SetActive(true);
}

void QuitConfirmPanel::HideMe() {
    gameObject()->SetActive(false);
}

void QuitConfirmPanel::ClickBtn(const std::string& btnName) {
    if (btnName == "quitYesBtn") {
        AudioConfig::PlayButtonClick();
        engine::System::Quit();
    } else if (btnName == "quitNoBtn") {
        AudioConfig::PlayButtonClick();
        // Goes through the manager instead of calling HideMe, so that the manager knows the panel
        // has closed.
        UIMgr::Instance()->HidePanel<QuitConfirmPanel>();
    }
}
