/*
 * Holds references to its registered toggles and keeps their states within the group's rule.
 * Toggle::Set calls NotifyToggleOn, whose setter calls re-enter Toggle::Set for the others, while
 * Start repairs the initial state.
 */
#include "engine/ui/controls/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/controls/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& t : toggles_)
        if (t && t->isOn()) on.push_back(t.get());
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Toggle::Set reads this flag; without it the last toggle would refuse to go off.
    switchingAllOff_ = true;
    // The loop walks a copy because listeners may join or leave the group and so change toggles_.
    const auto snapshot = toggles_;
    for (const auto& t : snapshot)
        if (t) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    switchingAllOff_ = false;
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::Register(Toggle* toggle) {
    Prune();
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // References whose toggle is gone are dropped in the same pass.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    const auto snapshot = toggles_;
    for (const auto& t : snapshot) {
        if (!t || t.get() == toggle) continue;
        notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::EnsureValidState() {
    Prune();
    if (allowSwitchOff || toggles_.empty()) return;
    const auto on = ActiveToggles();
    if (on.empty()) {
        // Prune has just removed empty references, so the front one can be used.
        toggles_.front()->SetIsOn(true);
    } else if (on.size() > 1) {
        // The list follows registration order: with the second and fourth on, the second stays.
        NotifyToggleOn(on.front(), true);
    }
}

void ToggleGroup::Prune() {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
}

}  // namespace engine
