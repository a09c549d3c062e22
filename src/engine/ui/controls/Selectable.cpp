/*
 * Turns pointer events and the interactable flag into one state and moves the target graphic's
 * tint to that state's colour. The pointer handlers set the inside and down flags and call
 * RefreshState, which either applies the new tint at once or records a fade for Update to advance.
 * Update also re-evaluates the state, so a direct write to interactable is noticed without the
 * setter.
 */
#include "engine/ui/controls/Selectable.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    interactable = value;
    // While the control is disabled the tint stays as OnDisable left it; OnEnable evaluates the
    // new flag later.
    if (isActiveAndEnabled()) RefreshState();
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (graphic == targetGraphic_.get()) return;
    // White is neutral for a multiplying tint, so the graphic let go does not keep this control's
    // colour.
    if (Graphic* old = targetGraphic_.get()) old->tint = Color::White();
    targetGraphic_ = graphic;
    // The new graphic takes the tint as it stands, even halfway through a fade, so the fade
    // carries on without a jump.
    if (transition == Transition::ColorTint) ApplyTint(tintNow_);
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // The graphic may have been added after this control.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
    RefreshState(true);
}

// Forgets the pointer, or a press held now would still count at the next enable. The state is
// written directly, so OnStateChanged does not run.
void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    state_ = SelectionState::Normal;
    fadeDuration_ = 0;
    tintTo_ = TintFor(SelectionState::Normal);
    if (transition == Transition::ColorTint) ApplyTint(tintTo_);
}

void Selectable::Update() {
    if (EvaluateState() != state_) RefreshState();
    if (fadeDuration_ <= 0) return;
    fadeElapsed_ += Time::unscaledDeltaTime();
    // With a duration of 0.1 and 0.025 seconds elapsed, t is 0.25. A long frame is capped at 1, so
    // the fade cannot overshoot.
    const float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    ApplyTint(Color::Lerp(tintFrom_, tintTo_, t));
    if (t >= 1) fadeDuration_ = 0;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != 0) return;
    pointerDown_ = true;
    // A touch has no hover: the press itself puts the pointer inside.
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != 0) return;
    pointerDown_ = false;
    RefreshState();
}

void Selectable::RefreshState(bool instant) {
    const SelectionState next = EvaluateState();
    const bool changed = next != state_;
    state_ = next;
    if (transition == Transition::ColorTint) {
        const Color target = TintFor(next);
        if (instant || colors.fadeDuration <= 0) {
            fadeDuration_ = 0;
            tintTo_ = target;
            ApplyTint(target);
        } else if (!(target == tintTo_)) {
            // Starting from the tint on show lets an interrupted fade turn round smoothly. A
            // refresh with an unchanged target does not get here, so it does not restart the fade.
            tintFrom_ = tintNow_;
            tintTo_ = target;
            fadeElapsed_ = 0;
            fadeDuration_ = colors.fadeDuration;
        }
    }
    if (changed) OnStateChanged(next);
}

// The order decides: disabled beats the pointer. A press that slides off the control reads as
// Normal, and as Pressed again when it returns before release.
Selectable::SelectionState Selectable::EvaluateState() const {
    if (!interactable) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TintFor(SelectionState state) const {
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    return {tint.r * m, tint.g * m, tint.b * m, tint.a * m};
}

void Selectable::ApplyTint(Color tint) {
    tintNow_ = tint;
    if (Graphic* graphic = targetGraphic_.get()) graphic->tint = tint;
}

}  // namespace engine
