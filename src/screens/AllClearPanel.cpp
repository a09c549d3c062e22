/*
 * Runs the panel that closes the game once the levels are done: showing it fills in the message,
 * plays the win sound and starts the confetti, and hiding it undoes the display. Its two buttons
 * both hide the panel and swap the in-level screen for another one, the level chooser or the main
 * menu.
 */
#include "screens/AllClearPanel.h"

#include "core/AudioConfig.h"
#include "core/EventCenter.h"
#include "core/UIMgr.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "progress/LevelManager.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"

std::string AllClearPanel::MessageFor(int levelCount) {
    return "全部 " + std::to_string(levelCount) + " 关都整理好了！\n杂货店焕然一新，谢谢你的巧手。";
}

void AllClearPanel::ShowMe() {
    gameObject()->SetActive(true);
    // InstanceIfExists does not create a manager just for the text; without one the label keeps
    // what it had.
    if (LevelManager* levels = LevelManager::InstanceIfExists(); levels && messageTmp)
        messageTmp->text = MessageFor(levels->GetLevelCount());
    AudioConfig::PlayWinSound();
    if (confettiEffect) confettiEffect->Play();
}

void AllClearPanel::HideMe() {
    if (confettiEffect) confettiEffect->Stop();
    gameObject()->SetActive(false);
}

void AllClearPanel::ClickBtn(const std::string& btnName) {
    // May be null; the panel is then still hidden, but no screen is switched.
    GameManager* manager = GameManager::InstanceIfExists();
    if (btnName == "chooserBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->HidePanel<AllClearPanel>();
        if (manager) manager->SwitchPanel(manager->gamePanel.get(), manager->levelSelectPanel.get());
        // Raised after the switch to the chooser, and only on this path; going to the menu does
        // not announce it.
        EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
    } else if (btnName == "menuBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->HidePanel<AllClearPanel>();
        if (manager) manager->SwitchPanel(manager->gamePanel.get(), manager->mainPanel.get());
    }
}
