#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Escape also stands for a phone's Back key.
enum class KeyCode {
    Return,
    KeypadEnter,
    Backspace,
    Escape,
    Delete,
    Left,
    Right,
    Home,
    End,
    Tab,
    Up,
    Down,
    Space,
    R,
    H
};
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::H) + 1;
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One raw input event, as the window or the driver delivers it. Positions are screen pixels
// with the origin at the top-left, as windows report them.
struct InputEvent {
    enum class Kind {
        PointerMove,
        PointerButton,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        Key,
        Text,
        Wheel
    };
    Kind kind = Kind::PointerMove;
    Vector2 position;
    int button = 0;  // 0 primary, 1 right
    bool down = false;
    bool repeat = false;  // a held key repeating: counts as pressed again
    bool shift = false;   // a key pressed with shift held (Shift+Tab)
    KeyCode key = KeyCode::Return;
    std::string text;
    float wheel = 0;  // notches turned: positive away from the player (up), negative towards
};

// The input of the current frame. Events queued during a frame take effect at the start of
// the next one, so "down this frame" and "up this frame" are stable for a whole frame.
class InputState {
  public:
    void Queue(InputEvent event) { queued_.push_back(std::move(event)); }
    void SetScreenHeight(float height) { screenHeight_ = height; }
    void BeginFrame();

    bool MouseButtonDown(int button) const { return Valid(button) && buttons_[button].down; }
    bool MouseButtonHeld(int button) const { return Valid(button) && buttons_[button].held; }
    bool MouseButtonUp(int button) const { return Valid(button) && buttons_[button].up; }
    Vector2 mousePosition() const { return mouse_; }
    int touchCount() const { return touchActive_ ? 1 : 0; }
    Touch GetTouch(int index) const { return index == 0 ? touch_ : Touch{}; }
    bool KeyDown(KeyCode key) const;
    bool KeyHeld(KeyCode key) const;
    bool KeyUp(KeyCode key) const;
    // Pressed this frame with shift held.
    bool KeyDownShifted(KeyCode key) const;
    // Whoever handled this frame's press of the key takes it: KeyDown is false for it afterwards.
    void ConsumeKeyDown(KeyCode key) { keys_[static_cast<int>(key)].down = false; }
    const std::string& inputString() const { return text_; }
    // The mouse wheel's notches this frame (positive up).
    float mouseScrollDelta() const { return wheel_; }

  private:
    struct ButtonState {
        bool down = false;
        bool held = false;
        bool up = false;
        bool shifted = false;
    };
    static constexpr int kButtons = 3;
    static constexpr int kKeys = kKeyCodeCount;
    static bool Valid(int button) { return button >= 0 && button < kButtons; }
    Vector2 ToBottomLeft(Vector2 topLeft) const { return {topLeft.x, screenHeight_ - topLeft.y}; }
    void Apply(const InputEvent& event);

    std::vector<InputEvent> queued_;
    float screenHeight_ = 1920;
    ButtonState buttons_[kButtons];
    ButtonState keys_[kKeys];
    Vector2 mouse_;
    Touch touch_;
    bool touchActive_ = false;
    bool touchEndedLastFrame_ = false;
    Vector2 touchPrevious_;
    std::string text_;
    float wheel_ = 0;
};

// What game code reads, in the engine's own words: mouse buttons 0 (primary) and 1 (right),
// the first touch, a few keys, the text typed this frame. Positions have the origin bottom-left.
class Input {
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKeyDownShifted(KeyCode key);
    static void ConsumeKeyDown(KeyCode key);
    static const std::string& inputString();
    static float mouseScrollDelta();
};

}  // namespace engine
