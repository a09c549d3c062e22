#pragma once

#include <string>
#include <string_view>

#include "engine/ui/controls/Selectable.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {

class Label;
class InputCaret;

// A single line of text the player types. Selecting it (pressing it) gives it focus and starts
// the platform's text entry; typed text goes in at the caret, Backspace and Delete remove,
// Left/Right/Home/End move the caret; Return or keypad Enter ends the edit, Escape ends it with
// the text as it was when focus came. Losing focus also ends the edit.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    // The edit ended with Return or keypad Enter (after onEndEdit): the player sends the text.
    UIEvent<const std::string&> onSubmit;

    // Shows the text. The field reads it as plain, single-line text (rich text and wrapping off).
    Ref<Label> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // Applies to text typed or set afterwards.
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;        // in characters; 0 for none
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret on
    float caretWidth = 3;

    const std::string& text() const { return text_; }
    // Keeps only what could have been typed: characters the content type allows, up to the limit.
    void SetText(std::string_view value) { Assign(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Assign(value, false); }

    bool isFocused() const { return focused_; }
    // The field being typed in now, or null: it keeps the keys it reads for itself.
    static InputField* typing() { return typing_.get(); }
    // In characters from the start.
    int caretPosition() const { return static_cast<int>(caret_); }
    void SetCaretPosition(int position);
    void ActivateInputField();
    void DeactivateInputField() { EndEdit(false); }

    void OnSelect() override { ActivateInputField(); }
    void OnDeselect() override { EndEdit(false); }
    void OnPointerDown(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

  private:
    static inline Ref<InputField> typing_;
    void Assign(std::string_view value, bool notify);
    // The character as it may go in at `position`, or 0 when the content type refuses it.
    char32_t Validate(char32_t ch, size_t position, const std::u32string& text) const;
    bool Insert(char32_t ch);
    void EndEdit(bool cancelled);
    void ApplyChars();  // re-encodes the text after an edit
    void RefreshLabel();
    void PlaceCaret();

    std::u32string chars_;
    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
    std::u32string originalChars_;
    float blinkStart_ = 0;
    Ref<InputCaret> caretGraphic_;
};

}  // namespace engine
