#pragma once

namespace engine {

class InputState;

// Typing on a phone in the browser: SDL brings up no on-screen keyboard there, so while an input
// field has the focus the page keeps a real <input> over it (platform/web/tidyshop-pre.js),
// focused within the tap that chose the field so the phone's keyboard opens. What the player types
// there, IME text included, reaches the field as a keyboard's text and keys (TextEntryBridge).
class WebTextEntry {
  public:
    // Installs the text-input hooks that open and close the page's <input>.
    static void Install();
    static void Uninstall();
    // Once a frame, before the frame's input: places the <input> over the field, feeds the field
    // what was typed since.
    static void Pump(InputState& input);
};

}  // namespace engine
