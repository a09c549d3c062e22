/*
 * Moves a focus among the controls on screen and presses the focused one from the keyboard.
 * Process first drops a focus that no longer holds, then reads the keys, and gathers Candidates
 * only when one of them applies. Focus is the single place where the focus is set; it also points
 * the ring at the control and keeps the event system's selection in step. Whether a control is
 * reachable is decided by the same raycast the pointer uses.
 */
#include "engine/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"

namespace engine {
namespace {

Vector2 Centre(const Selectable& control) {
    const Rect r = control.gameObject()->rect().WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The control is what the pointer would reach at its centre.
bool Uncovered(const Selectable& control) {
    const EventSystem* events = EventSystem::current();
    // Without an event system nothing can be raycast, so no control can hold or take the focus.
    if (!events) return false;
    const Vector2 at = Centre(control);
    if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(Screen::width()) ||
        at.y > static_cast<float>(Screen::height()))
        return false;
    const auto hits = events->RaycastAll(at);
    if (hits.empty()) return false;
    SceneObject* hit = hits.front().gameObject;
    // A hit on a child counts as the control itself, such as a label drawn over its button.
    return hit == control.gameObject() || (hit && hit->IsChildOf(control.gameObject()));
}

bool ReadingOrder(Selectable* a, Selectable* b) {
    const Rect ra = a->gameObject()->rect().WorldRect();
    const Rect rb = b->gameObject()->rect().WorldRect();
    const float ya = ra.y + ra.height / 2, yb = rb.y + rb.height / 2;
    // One row when their centres are closer than half the lower control's height.
    if (std::fabs(ya - yb) > std::min(ra.height, rb.height) / 2) return ya > yb;
    return ra.x < rb.x;
}

// A text field being typed in keeps the arrows, Space and Return for itself; one on a screen out
// of view (the editor's, parked beside the title menu) types nothing the player sees.
bool TypingInField() {
    const InputField* field = InputField::typing();
    return field && field->isFocused() && Uncovered(*field);
}

// Process also asks this before Return and Space, so a true result leaves those keys alone as
// well.
bool UsesArrows(Selectable* control) {
    return TypingInField() || dynamic_cast<Slider*>(control);
}

}  // namespace

std::vector<Selectable*> KeyboardFocus::Candidates() {
    std::vector<Selectable*> out;
    for (Canvas* canvas : Canvas::RootCanvases())
        for (Selectable* control : canvas->gameObject()->GetComponentsInChildren<Selectable>())
            if (control->IsInteractable() && !dynamic_cast<Slider*>(control) && Uncovered(*control))
                out.push_back(control);
    std::stable_sort(out.begin(), out.end(), ReadingOrder);
    return out;
}

Selectable* KeyboardFocus::focused() const {
    return focused_.get();
}

void KeyboardFocus::Focus(Selectable* control) {
    focused_ = control;
    // The ring is created on first use and kept across scene loads; if it has been destroyed, the
    // Ref is null and a new one is made.
    if (!ring_) {
        ring_ = SceneObject::Create("FocusRing");
        ring_->AddComponent<FocusRing>();
        DontDestroyOnLoad(ring_.get());
    }
    ring_->GetComponent<FocusRing>()->target = control ? control->gameObject() : nullptr;
    // The text field takes the typing as when it is pressed; any other control ends an edit.
    if (EventSystem* events = EventSystem::current())
        events->SetSelectedGameObject(dynamic_cast<InputField*>(control) ? control->gameObject() : nullptr);
}

// Unlike Focus(nullptr), this leaves the event system's selection alone, so a press on a text
// field does not lose the selection it has just made.
void KeyboardFocus::Clear() {
    focused_ = nullptr;
    if (ring_) ring_->GetComponent<FocusRing>()->target = nullptr;
}

void KeyboardFocus::PointerPressed() {
    Clear();
}

void KeyboardFocus::Process() {
    if (!Runtime::Current()) return;
    InputState& input = Runtime::Get().input();
    if (!enabled) {
        Clear();
        return;
    }
    // A control that went away or is covered now has lost the focus.
    if (Selectable* now = focused_.get(); now && (!now->IsInteractable() || !Uncovered(*now))) Clear();

    const bool tab = input.KeyDown(KeyCode::Tab);
    const KeyCode arrows[] = {KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down};
    const Vector2 directions[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    int arrow = -1;
    // When several arrows go down in one frame, the last in the table wins: Left with Up moves up.
    for (int i = 0; i < 4; ++i)
        if (input.KeyDown(arrows[i])) arrow = i;
    if (arrow >= 0 && UsesArrows(focused_.get())) arrow = -1;
    const bool press = (input.KeyDown(KeyCode::Return) || input.KeyDown(KeyCode::KeypadEnter) ||
                        input.KeyDown(KeyCode::Space)) &&
                       !UsesArrows(focused_.get());
    if (!tab && arrow < 0 && !press) return;

    const std::vector<Selectable*> candidates = Candidates();
    if (press) {
        // All three are consumed, whichever was pressed, and before the control acts.
        input.ConsumeKeyDown(KeyCode::Return);
        input.ConsumeKeyDown(KeyCode::KeypadEnter);
        input.ConsumeKeyDown(KeyCode::Space);
        Selectable* target = focused_.get();
        if (!target)
            for (Selectable* c : candidates)
                if (auto* button = dynamic_cast<Button*>(c); button && button->defaultButton) target = c;
        if (!target) {
            // With nothing to press, the key only brings the focus to the first control; a second
            // press acts on it.
            if (!candidates.empty()) Focus(candidates.front());
            return;
        }
        Ref<Selectable> pressed(target);
        if (auto* button = dynamic_cast<Button*>(target))
            button->onClick.Invoke();
        else if (auto* toggle = dynamic_cast<Toggle*>(target))
            toggle->SetIsOn(!toggle->isOn());
        else if (dynamic_cast<InputField*>(target))
            Focus(target);
        return;
    }
    if (candidates.empty()) return;
    Selectable* current = focused_.get();
    auto at = std::find(candidates.begin(), candidates.end(), current);
    if (tab) {
        const bool back = input.KeyDownShifted(KeyCode::Tab);
        input.ConsumeKeyDown(KeyCode::Tab);
        const long n = static_cast<long>(candidates.size());
        long index =
            at == candidates.end() ? (back ? n - 1 : 0) : (at - candidates.begin()) + (back ? -1 : 1);
        // Wraps at both ends. The added n is needed because % keeps the sign: with 4 controls,
        // going back from 0 gives -1 and then 3, and going on from 3 gives 4 and then 0.
        index = (index % n + n) % n;
        Focus(candidates[static_cast<size_t>(index)]);
        return;
    }
    input.ConsumeKeyDown(arrows[arrow]);
    if (at == candidates.end()) {
        Focus(candidates.front());
        return;
    }
    // The nearest control that way, a control off to the side counting as farther.
    const Vector2 from = Centre(*current);
    const Vector2 d = directions[arrow];
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* c : candidates) {
        if (c == current) continue;
        const Vector2 delta = Centre(*c) - from;
        const float along = delta.x * d.x + delta.y * d.y;
        // Leaves out controls behind the current one or level with it to within a pixel.
        if (along <= 1) continue;
        const float aside = std::fabs(delta.x * d.y - delta.y * d.x);
        // Pressing Right, a control 100 ahead and level scores 100, while one 60 ahead and 30 off
        // to the side scores 120, so the level one wins.
        const float score = along + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    // With nothing that way the focus stays put; unlike Tab, arrows do not wrap.
    if (best) Focus(best);
}

}  // namespace engine
