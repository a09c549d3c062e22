/*
 * Compares each new value of the box with the last one and keeps the difference as steps, which
 * Feed plays into the field from the front of the list. The two ends run at different speeds:
 * BoxChanged brings box_ and boxCaret_ up to date at once, while Feed queues at most one press or
 * one piece of text a call. Differences are taken against box_, so box and field must hold the
 * same text at Reset.
 */
#include "engine/ui/controls/TextEntryBridge.h"

#include <algorithm>

#include "engine/ui/controls/Utf8.h"

namespace engine {
namespace {

void QueuePress(InputState& input, KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = true;
    input.Queue(e);
    e.down = false;
    input.Queue(e);
}

// One caret key from `at` towards `to` in a text of `length` characters.
KeyCode CaretKeyTowards(size_t at, size_t to, size_t length) {
    // Home and End cover the two ends in one press; a place between them is reached one character
    // a call, so going from 5 to 3 takes two Lefts.
    if (to == 0) return KeyCode::Home;
    if (to >= length) return KeyCode::End;
    return to < at ? KeyCode::Left : KeyCode::Right;
}

}  // namespace

void TextEntryBridge::Reset(std::u32string_view text) {
    box_ = text;
    boxCaret_ = box_.size();
    steps_.clear();
}

void TextEntryBridge::BoxChanged(std::u32string_view value, size_t caret) {
    caret = std::min(caret, value.size());
    if (value != box_) {
        const size_t shorter = std::min(value.size(), box_.size());
        size_t prefix = 0;
        while (prefix < shorter && value[prefix] == box_[prefix]) ++prefix;
        // The suffix may not reach into the prefix, or repeated letters would count twice: "aaa"
        // to "aa" has prefix 2 and suffix 0, so one character is removed at 2.
        size_t suffix = 0;
        while (suffix < shorter - prefix &&
               value[value.size() - 1 - suffix] == box_[box_.size() - 1 - suffix])
            ++suffix;
        Step edit;
        edit.start = prefix;
        edit.removed = box_.size() - prefix - suffix;
        edit.inserted = value.substr(prefix, value.size() - prefix - suffix);
        // Where the field's caret will stand once the edit is played; a caret step is needed only
        // if the box reports another place.
        boxCaret_ = prefix + edit.inserted.size();
        steps_.push_back(std::move(edit));
        box_ = value;
    }
    if (caret == boxCaret_) return;
    boxCaret_ = caret;
    // Of several caret moves in a row only the last matters.
    if (!steps_.empty() && steps_.back().kind == Step::Kind::Caret) steps_.pop_back();
    Step move;
    move.kind = Step::Kind::Caret;
    move.start = caret;
    steps_.push_back(std::move(move));
}

void TextEntryBridge::Press(KeyCode key) {
    Step press;
    press.kind = Step::Kind::Key;
    press.key = key;
    steps_.push_back(std::move(press));
}

void TextEntryBridge::Feed(InputState& input, size_t fieldCaret, size_t fieldLength) {
    while (!steps_.empty()) {
        Step& step = steps_.front();
        switch (step.kind) {
            case Step::Kind::Key:
                QueuePress(input, step.key);
                steps_.pop_front();
                return;
            case Step::Kind::Caret:
                // Stays at the front until the field reports the caret in place; an empty field
                // has nowhere to move it.
                if (fieldCaret != step.start && fieldLength > 0) {
                    QueuePress(input, CaretKeyTowards(fieldCaret, step.start, fieldLength));
                    return;
                }
                steps_.pop_front();
                break;
            case Step::Kind::Edit: {
                // Backspace deletes leftwards, so the caret goes to the end of the removed part
                // first. "cat" to "cut" is start 1, removed 1: Left from 3 to 2, Backspace, then
                // "u", over three calls.
                const size_t end = step.start + step.removed;
                // An end beyond the field's text could never be reached, so the move is skipped
                // then.
                if (fieldCaret != end && end <= fieldLength) {
                    QueuePress(input, CaretKeyTowards(fieldCaret, end, fieldLength));
                    return;
                }
                if (step.removed > 0 && fieldCaret > 0) {
                    // Lowers the end computed in the next call too, in step with the caret that
                    // Backspace moves back.
                    --step.removed;
                    QueuePress(input, KeyCode::Backspace);
                    return;
                }
                if (!step.inserted.empty()) {
                    InputEvent typed;
                    typed.kind = InputEvent::Kind::Text;
                    typed.text = utf8::Encode(step.inserted);
                    input.Queue(std::move(typed));
                    steps_.pop_front();
                    return;
                }
                steps_.pop_front();
                break;
            }
        }
    }
}

}  // namespace engine
