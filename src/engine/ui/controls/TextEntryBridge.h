#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

// A text box the platform keeps over the field being typed in (the browser's <input>, which
// brings up a phone's keyboard and its IME) reports its whole value as it changes; this turns
// each change into what a keyboard sends the field: caret keys to the place of the change,
// Backspace for what went, the text that came. One press a frame, as the field reads each key
// once a frame; text that follows a press waits for the next frame, so the field sees them in
// the order they were typed.
class TextEntryBridge {
  public:
    // The box starts showing `text`, with nothing pending.
    void Reset(std::u32string_view text);
    // The box shows `value` now, its caret `caret` characters from the start.
    void BoxChanged(std::u32string_view value, size_t caret);
    // A key the box does not keep for itself (Return, Escape, Tab), after the edits before it.
    void Press(KeyCode key);

    // Queues this frame's part for a field of `fieldLength` characters with its caret at
    // `fieldCaret`.
    void Feed(InputState& input, size_t fieldCaret, size_t fieldLength);
    bool idle() const { return steps_.empty(); }
    // The box's value as last reported (or reset).
    const std::u32string& boxText() const { return box_; }

  private:
    struct Step {
        enum class Kind { Edit, Caret, Key } kind = Kind::Edit;
        size_t start = 0;    // Edit: where the change begins; Caret: where the caret goes
        size_t removed = 0;  // Edit: characters taken out after `start`
        std::u32string inserted;
        KeyCode key = KeyCode::Return;
    };

    std::u32string box_;
    size_t boxCaret_ = 0;
    std::deque<Step> steps_;
};

}  // namespace engine
