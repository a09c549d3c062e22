/*
 * Holds an on/off state, shows it through the checkmark and settles it with an optional group.
 * Both public setters end in Set, which lets the group correct the value before onValueChanged
 * fires; the group in turn calls the setters of the other toggles.
 */
#include "engine/ui/controls/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/controls/ToggleGroup.h"

namespace engine {

void Toggle::SetGraphic(Graphic* checkmark) {
    graphic_ = checkmark;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == group_.get()) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = group;
    if (!group) return;
    group->Register(this);
    if (isOn_) group->NotifyToggleOn(this, true);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != 0 || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = group_.get()) group->Unregister(this);
    group_.reset();
}

void Toggle::Set(bool value, bool notify) {
    const bool was = isOn_;
    // Stored before the group is asked. When switching off, AnyTogglesOn then sees only the
    // others; when switching on, the others find this one on and may go off.
    isOn_ = value;
    if (ToggleGroup* group = group_.get(); group && group->enabled()) {
        // The last toggle on stays on unless the group allows none.
        const bool keepOne =
            was && !group->allowSwitchOff && !group->switchingAllOff_ && !group->AnyTogglesOn();
        if (isOn_ || keepOne) {
            isOn_ = true;
            if (!was) group->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    // A switch-off refused by the group has restored isOn_, so no event fires.
    if (notify && isOn_ != was) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* checkmark = graphic_.get()) checkmark->SetEnabled(isOn_);
}

}  // namespace engine
