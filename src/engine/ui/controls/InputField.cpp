/*
 * Edits one line of text as UTF-32 characters, so the caret and the limit count characters rather
 * than UTF-8 bytes. Typed and assigned text passes the same filters into chars_, from which
 * ApplyChars derives text_ and the label before listeners hear of a change. Focus opens an edit
 * and keeps a copy of the characters; EndEdit closes it, restoring that copy on cancel. Update
 * handles keys while focused, and LateUpdate then places the caret from the frame's final state.
 */
#include "engine/ui/controls/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/InputCaret.h"
#include "engine/ui/controls/TextInput.h"
#include "engine/ui/controls/Utf8.h"

namespace engine {
namespace {

// Control characters never go into a single-line field.
bool IsControl(char32_t ch) {
    // Besides the codes below 0x20, such as tab and newline, this covers 0x7F to 0x9F; 0xA0 and
    // above pass.
    return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

bool IsLeft(TextAnchor a) {
    return a == TextAnchor::UpperLeft || a == TextAnchor::MiddleLeft || a == TextAnchor::LowerLeft;
}
bool IsRight(TextAnchor a) {
    return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight;
}
bool IsUpper(TextAnchor a) {
    return a == TextAnchor::UpperLeft || a == TextAnchor::UpperCenter || a == TextAnchor::UpperRight;
}
bool IsLower(TextAnchor a) {
    return a == TextAnchor::LowerLeft || a == TextAnchor::LowerCenter || a == TextAnchor::LowerRight;
}

}  // namespace

void InputField::SetCaretPosition(int position) {
    caret_ = static_cast<size_t>(std::clamp(position, 0, static_cast<int>(chars_.size())));
    blinkStart_ = Time::unscaledTime();
}

void InputField::ActivateInputField() {
    // A press can arrive both as OnSelect and OnPointerDown; the second call must not overwrite
    // originalChars_ or move the caret.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    typing_ = this;
    originalChars_ = chars_;
    caret_ = chars_.size();
    blinkStart_ = Time::unscaledTime();
    TextInput::Start();
    PlaceCaret();
}

void InputField::EndEdit(bool cancelled) {
    if (!focused_) return;
    // Cleared before the events, so a listener that ends the edit again returns at the check above
    // instead of recursing.
    focused_ = false;
    // Another field may have registered itself already, and its entry must stay.
    if (typing_ == this) typing_ = nullptr;
    TextInput::Stop();
    PlaceCaret();
    // On a cancel that undoes something, listeners get onValueChanged with the restored text
    // before onEndEdit.
    if (cancelled && chars_ != originalChars_) {
        chars_ = originalChars_;
        caret_ = chars_.size();
        ApplyChars();
        onValueChanged.Invoke(text_);
    }
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == 0) ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    RefreshLabel();
}

void InputField::OnDisable() {
    // Switched off mid-edit: the edit stops without callbacks, which could reach objects that
    // are going away with this one.
    if (focused_) {
        focused_ = false;
        if (typing_ == this) typing_ = nullptr;
        TextInput::Stop();
    }
    PlaceCaret();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (Runtime* runtime = Runtime::Current()) runtime->WakeBy(0);  // the caret blinks
    // A field that stops being interactable mid-edit keeps what was typed so far.
    if (!IsInteractable()) {
        EndEdit(false);
        return;
    }
    bool changed = false;
    for (char32_t ch : utf8::Decode(Input::inputString())) changed |= Insert(ch);
    if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
        chars_.erase(--caret_, 1);
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::Delete) && caret_ < chars_.size()) {
        chars_.erase(caret_, 1);
        changed = true;
    }
    // Taken after the insertions and deletions, so it detects plain caret moves; edits are covered
    // by `changed`. Either restarts the blink, keeping the caret visible while the player works.
    const size_t caretBefore = caret_;
    if (Input::GetKeyDown(KeyCode::Left) && caret_ > 0) --caret_;
    if (Input::GetKeyDown(KeyCode::Right) && caret_ < chars_.size()) ++caret_;
    if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
    if (Input::GetKeyDown(KeyCode::End)) caret_ = chars_.size();
    if (changed || caret_ != caretBefore) blinkStart_ = Time::unscaledTime();
    if (changed) {
        ApplyChars();
        onValueChanged.Invoke(text_);
    }
    if (!focused_) return;  // a listener ended the edit
    if (Input::GetKeyDown(KeyCode::Escape)) {
        Input::ConsumeKeyDown(KeyCode::Escape);  // the edit ends; the screen stays
        EndEdit(true);
    } else if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        EndEdit(false);
        onSubmit.Invoke(text_);
    }
}

void InputField::LateUpdate() {
    PlaceCaret();
}

// Refused characters are dropped one by one and do not count towards the limit: "1.2.3" in a
// DecimalNumber field becomes "1.23". The caret goes to the end even when the text is unchanged,
// but then no event is sent.
void InputField::Assign(std::string_view value, bool notify) {
    std::u32string accepted;
    for (char32_t ch : utf8::Decode(value)) {
        if (IsControl(ch)) continue;
        if (characterLimit > 0 && accepted.size() >= static_cast<size_t>(characterLimit)) break;
        if (char32_t ok = Validate(ch, accepted.size(), accepted)) accepted.push_back(ok);
    }
    caret_ = accepted.size();
    if (accepted == chars_) return;
    chars_ = std::move(accepted);
    ApplyChars();
    if (notify) onValueChanged.Invoke(text_);
}

// Returning 0 for refusal is unambiguous because both callers filter control characters, including
// 0, beforehand. `text` is the content before insertion: with "-5", a digit at position 0 is
// refused, while at position 1 it goes in.
char32_t InputField::Validate(char32_t ch, size_t position, const std::u32string& text) const {
    if (contentType == ContentType::Standard) return ch;
    // Nothing goes in front of a minus sign.
    if (position == 0 && !text.empty() && text.front() == U'-') return 0;
    if (ch >= U'0' && ch <= U'9') return ch;
    if (ch == U'-' && position == 0) return ch;
    if (ch == U'.' && contentType == ContentType::DecimalNumber && text.find(U'.') == std::u32string::npos)
        return ch;
    return 0;
}

bool InputField::Insert(char32_t ch) {
    if (IsControl(ch)) return false;
    if (characterLimit > 0 && chars_.size() >= static_cast<size_t>(characterLimit)) return false;
    const char32_t accepted = Validate(ch, caret_, chars_);
    if (!accepted) return false;
    chars_.insert(caret_, 1, accepted);
    ++caret_;
    return true;
}

void InputField::ApplyChars() {
    text_ = utf8::Encode(chars_);
    // Keeps the caret within the text if the characters have become fewer.
    caret_ = std::min(caret_, chars_.size());
    RefreshLabel();
}

void InputField::RefreshLabel() {
    if (Label* label = textComponent.get()) {
        // With rich text off, typed tags such as <b> appear as written.
        label->richText = false;
        label->wrap = false;
        label->text = text_;
    }
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(chars_.empty());
}

void InputField::PlaceCaret() {
    Label* label = textComponent.get();
    InputCaret* caret = caretGraphic_.get();
    // The caret is positioned in the label's local space, so it has to be the label's child; when
    // textComponent changes, the old one is destroyed and a new one made below.
    if (caret && (!label || caret->gameObject()->parent() != label->gameObject())) {
        Destroy(caret->gameObject());
        caretGraphic_.reset();
        caret = nullptr;
    }
    const float period = caretBlinkRate > 0 ? 1 / caretBlinkRate : 0;
    // Lit for the first half of each period: at 0.85 blinks per second the period is about 1.18 s,
    // so it shows for about 0.59 s after blinkStart_.
    const bool blinkOn = period <= 0 || std::fmod(Time::unscaledTime() - blinkStart_, period) < period / 2;
    const bool show = focused_ && label && isActiveAndEnabled() && blinkOn;
    if (!show) {
        if (caret) caret->SetEnabled(false);
        return;
    }
    if (!caret) {
        SceneObject* object = SceneObject::Create("Caret", label->gameObject());
        caret = object->AddComponent<InputCaret>();
        caretGraphic_ = caret;
    }
    const Rect area = label->gameObject()->rect().rect();
    const float before = label->MeasureWidth(utf8::Encode(std::u32string_view(chars_).substr(0, caret_)));
    const float whole = label->MeasureWidth(text_);
    // Left-aligned text starts at xMin; otherwise the free width shifts it. Centred text 80 wide
    // in an area from -100 to 100 starts at -40, so with 30 units before the caret x is -10.
    float x = area.xMin() + before;
    if (!IsLeft(label->alignment))
        x += IsRight(label->alignment) ? area.width - whole : (area.width - whole) / 2;
    // A font size of 40 gives a bar 48 high, or less if the label is lower than that.
    const float lineHeight = std::min(area.height, label->fontSize * 1.2f);
    float y = area.center().y;
    if (IsUpper(label->alignment)) y = area.yMax() - lineHeight / 2;
    if (IsLower(label->alignment)) y = area.yMin() + lineHeight / 2;
    UIRect& r = caret->gameObject()->rect();
    r.sizeDelta = {caretWidth, lineHeight};
    r.SetLocalPosition({x, y, 0});
    caret->color = label->color;
    caret->SetEnabled(true);
}

}  // namespace engine
