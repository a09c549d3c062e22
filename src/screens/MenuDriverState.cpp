/*
 * Builds JSON snapshots of the menus for the engine's driver: the chapter chooser, the shop and
 * the saved settings. Each report looks up its panel and the LevelManager afresh on every call and
 * returns JSON null when one it needs is absent, so callers must expect null as well as an object.
 * What the player owns or has reached comes from LevelManager, while whether a button can be
 * pressed is read from the live panel.
 */
#include "screens/MenuDriverState.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "core/UIMgr.h"
#include "engine/driver/DriverState.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/controls/Button.h"
#include "progress/LevelManager.h"
#include "screens/LevelSelectPanel.h"
#include "screens/ShopPanel.h"

namespace {

using Json = nlohmann::ordered_json;

template <class T>
T* LivePanel() {
    // Tested first so that asking for a report does not call Instance() when there is no UI
    // manager.
    if (UIMgr::InstanceisNull()) return nullptr;
    T* found = nullptr;
    // The lambda writes to a local by reference, so the result depends on GetPanel running it
    // before returning; if it is not run, the caller gets null.
    UIMgr::Instance()->GetPanel<T>([&found](T* panel) { found = panel; });
    return found;
}

// A null object and an object without a Button both count as not interactable, so callers can pass
// a failed lookup straight in.
bool Interactable(const engine::SceneObject* object) {
    const auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    return button && button->IsInteractable();
}

// {"index", "animating", "levels": [{"level", "state", "interactable"}...]}: the chapter shown
// (counted from 0) and its twelve buttons; null before the chooser exists.
Json ChapterReport() {
    const LevelSelectPanel* panel = LivePanel<LevelSelectPanel>();
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (!panel || !levels) return nullptr;
    Json report = {{"index", panel->currentChapterIndex}, {"animating", panel->isAnimating}};
    // The panel counts chapters from 0 and LevelManager from 1: index 0 asks about chapter 1,
    // index 6 about chapter 7.
    report["unlocked"] = levels->IsChapterUnlocked(panel->currentChapterIndex + 1);
    Json buttons = Json::array();
    for (std::int32_t level = 1; level <= LevelSelectPanel::LEVELS_PER_CHAPTER; ++level) {
        const engine::SceneObject* container = panel->levelButtonContainer.get();
        // Buttons are found by child name, Level1 to Level12. A missing container or child still
        // gets its entry, with the state from LevelManager and interactable false.
        const engine::SceneObject* button =
            container ? container->FindChild(fmt::format("Level{0}", level)) : nullptr;
        buttons.push_back(
            {{"level", level},
             {"state", static_cast<int>(levels->GetLevelState(panel->currentChapterIndex + 1, level))},
             {"interactable", Interactable(button) && container->activeSelf()}});
    }
    report["levels"] = std::move(buttons);
    return report;
}

// {"gold", "owned", "inUse", "buttons": [{"skin", "interactable"}...]}; null before the shop exists.
Json ShopReport() {
    const ShopPanel* panel = LivePanel<ShopPanel>();
    const LevelManager* levels = LevelManager::InstanceIfExists();
    if (!panel || !levels) return nullptr;
    Json report = {{"gold", levels->TotalGold()},
                   {"owned", levels->GetOwnedSkinIds()},
                   {"inUse", levels->GetCurrentSkinId()}};
    Json buttons = Json::array();
    for (std::int32_t skin = 1; skin <= ShopPanel::SKINS; ++skin) {
        // Skins are numbered from 1 and the array from 0, so skin 1 reads itemCostBtns[0]. An
        // unset button reports false.
        const auto& button = panel->itemCostBtns[skin - 1];
        buttons.push_back({{"skin", skin}, {"interactable", button && button->IsInteractable()}});
    }
    report["buttons"] = std::move(buttons);
    return report;
}

// {"musicVolume", "soundVolume", "vibration"} as saved.
Json SettingsReport() {
    const LevelManager* levels = LevelManager::InstanceIfExists();
    if (!levels) return nullptr;
    return {{"musicVolume", levels->playerData.musicVolume},
            {"soundVolume", levels->playerData.soundVolume},
            {"vibration", levels->playerData.shakeEnabled}};
}

}  // namespace

// Passes the functions themselves, so neither the panels nor LevelManager need exist yet at this
// point.
void RegisterMenuDriverState() {
    engine::DriverState::Register("chapter", ChapterReport);
    engine::DriverState::Register("shop", ShopReport);
    engine::DriverState::Register("settings", SettingsReport);
}
