#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Selectable;

// The keyboard's way through a screen's controls. Tab and Shift+Tab go through them in reading
// order, the arrow keys to the nearest one that way; Return (or keypad Enter, or Space) presses
// the focused one, or the screen's default button when none has the focus. A control can take
// the focus when it is interactable, its centre is on the screen and nothing covers it there, so
// the focus never goes behind an open panel nor onto a screen parked off the screen. The focused
// control shows a ring (FocusRing) until the pointer is pressed.
class KeyboardFocus {
  public:
    // Off while the game uses these keys itself (a board in play).
    bool enabled = true;

    // Reads this frame's keys; the event system calls it after the pointer.
    void Process();
    // The pointer was pressed: the ring goes until the keyboard is used again.
    void PointerPressed();

    Selectable* focused() const;
    void Focus(Selectable* control);
    void Clear();

    // The controls that can take the focus now, in reading order (top to bottom, then left to right).
    static std::vector<Selectable*> Candidates();

  private:
    Ref<Selectable> focused_;
    Ref<SceneObject> ring_;
};

}  // namespace engine
