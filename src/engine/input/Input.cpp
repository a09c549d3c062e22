/*
 * Turns queued input events into a per-frame snapshot and lets game code poll it through static
 * calls. BeginFrame first clears what lasts a single frame, then passes the queued events to Apply
 * in order, holding some touch events back for the next frame. Apply updates the mouse, button,
 * key, touch, text and wheel state. The static Input functions read that state from the Runtime's
 * InputState, so they answer for the latest BeginFrame and not for events still queued.
 */
#include "engine/input/Input.h"

#include "engine/scene/Runtime.h"

namespace engine {

void InputState::BeginFrame() {
    // The held flag is left alone: it lasts from press to release, while down and up last one
    // frame.
    for (auto& b : buttons_) b.down = b.up = false;
    for (auto& k : keys_) k.down = k.up = k.shifted = false;
    text_.clear();
    wheel_ = 0;
    if (touchActive_) {
        // An ended or cancelled touch stays readable for the frame in which it ended and is
        // dropped here, one frame later.
        if (touchEndedLastFrame_) {
            touchActive_ = false;
            touchEndedLastFrame_ = false;
        } else {
            // Stands unless an event below moves or ends the touch in this frame.
            touch_.phase = TouchPhase::Stationary;
            touch_.deltaPosition = {};
        }
    }
    touchPrevious_ = touch_.position;
    std::vector<InputEvent> events;
    // Emptying the queue first lets the loop put events back into queued_ without changing the
    // list it walks.
    events.swap(queued_);
    // A touch begins, ends or is cancelled at most once a frame: a quick tap can begin and end
    // between two frames (a browser delivers both at once), and the frame must see it begin, so
    // that a button sees its press. What comes after waits for the next frame, in order.
    bool changed = false;
    bool touchWaits = false;
    for (const auto& e : events) {
        const bool changes = e.kind == InputEvent::Kind::TouchBegan ||
                             e.kind == InputEvent::Kind::TouchEnded ||
                             e.kind == InputEvent::Kind::TouchCanceled;
        const bool touch = changes || e.kind == InputEvent::Kind::TouchMoved;
        // Once set, this holds back every later touch event, moves included, so touches keep their
        // order. Began, Ended, Began queued together take three frames, one each. Keys, mouse,
        // text and wheel still apply at once.
        touchWaits = touchWaits || (changes && changed);
        if (touch && touchWaits) {
            queued_.push_back(e);
            continue;
        }
        changed = changed || changes;
        Apply(e);
    }
}

void InputState::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::PointerMove:
            mouse_ = ToBottomLeft(e.position);
            break;
        case K::PointerButton:
            mouse_ = ToBottomLeft(e.position);
            if (!Valid(e.button)) break;
            if (e.down) {
                buttons_[e.button].down = true;
                buttons_[e.button].held = true;
            } else if (buttons_[e.button].held) {
                // A release counts only after a press, so a stray one reports nothing.
                buttons_[e.button].up = true;
                buttons_[e.button].held = false;
            }
            break;
        case K::TouchBegan:
            touchActive_ = true;
            touchEndedLastFrame_ = false;
            touch_ = Touch{0, ToBottomLeft(e.position), {}, TouchPhase::Began};
            break;
        case K::TouchMoved:
            if (!touchActive_) break;
            touch_.position = ToBottomLeft(e.position);
            // Measured from the frame's start, so several moves add up: from x 10, moves to 14 and
            // then 20 give 10, not 6.
            touch_.deltaPosition = touch_.position - touchPrevious_;
            // A move in the frame the touch began must not hide the Began phase.
            if (touch_.phase != TouchPhase::Began) touch_.phase = TouchPhase::Moved;
            break;
        case K::TouchEnded:
        case K::TouchCanceled:
            if (!touchActive_) break;
            touch_.position = ToBottomLeft(e.position);
            touch_.phase = e.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            // The touch stays active so that this frame can read its final phase; the next
            // BeginFrame removes it.
            touchEndedLastFrame_ = true;
            break;
        case K::Key: {
            auto& k = keys_[static_cast<int>(e.key)];
            if (e.down) {
                // An auto-repeat counts as a fresh press although the key is already held.
                k.down = !k.held || e.repeat;
                // Once set, shifted stays for the frame, even if a later repeat comes without
                // shift.
                k.shifted = k.shifted || (k.down && e.shift);
                k.held = true;
            } else {
                k.up = k.held;
                k.held = false;
            }
            break;
        }
        case K::Text:
            text_ += e.text;
            break;
        case K::Wheel:
            wheel_ += e.wheel;
            break;
    }
}

bool InputState::KeyDown(KeyCode key) const {
    return keys_[static_cast<int>(key)].down;
}
bool InputState::KeyHeld(KeyCode key) const {
    return keys_[static_cast<int>(key)].held;
}
bool InputState::KeyUp(KeyCode key) const {
    return keys_[static_cast<int>(key)].up;
}
bool InputState::KeyDownShifted(KeyCode key) const {
    return keys_[static_cast<int>(key)].down && keys_[static_cast<int>(key)].shifted;
}

static const InputState& State() {
    return Runtime::Get().input();
}

bool Input::GetMouseButtonDown(int button) {
    return State().MouseButtonDown(button);
}
bool Input::GetMouseButton(int button) {
    return State().MouseButtonHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State().MouseButtonUp(button);
}
Vector2 Input::mousePosition() {
    return State().mousePosition();
}
int Input::touchCount() {
    return State().touchCount();
}
Touch Input::GetTouch(int index) {
    return State().GetTouch(index);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return State().KeyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().KeyUp(key);
}
bool Input::GetKeyDownShifted(KeyCode key) {
    return State().KeyDownShifted(key);
}
void Input::ConsumeKeyDown(KeyCode key) {
    // Goes to the Runtime directly because State() gives only const access.
    Runtime::Get().input().ConsumeKeyDown(key);
}
const std::string& Input::inputString() {
    return State().inputString();
}
float Input::mouseScrollDelta() {
    return State().mouseScrollDelta();
}

}  // namespace engine
