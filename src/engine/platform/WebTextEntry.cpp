#ifdef __EMSCRIPTEN__

#include "engine/platform/WebTextEntry.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Letterbox.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/TextEntryBridge.h"
#include "engine/ui/controls/TextInput.h"
#include "engine/ui/controls/Utf8.h"

namespace engine {
namespace {

struct Entry {
    TextEntryBridge bridge;
    bool open = false;
    bool blurred = false;  // the player left the <input> (the keyboard's Done, another element)
    Rect placed;           // where the <input> was put last, screen pixels from the top-left
    float placedFont = 0;
};

Entry& TheEntry() {
    static Entry entry;
    return entry;
}

float ScreenHeight() {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    return Letterbox({static_cast<float>(width), static_cast<float>(height)}).height;
}

void Open() {
    InputField* field = InputField::typing();
    if (!field) return;
    Entry& entry = TheEntry();
    entry.open = true;
    entry.blurred = false;
    entry.placed = {};
    entry.placedFont = 0;
    entry.bridge.Reset(utf8::Decode(field->text()));
    EM_ASM({ Module['tidyshopTextOpen'](UTF8ToString($0), $1); }, field->text().c_str(),
           field->characterLimit);
}

void Close() {
    Entry& entry = TheEntry();
    if (!entry.open) return;
    entry.open = false;
    entry.bridge.Reset({});
    EM_ASM({ Module['tidyshopTextClose'](); });
}

// The <input> follows the field (panels slide and scale); its font is the field's text size.
void Place(InputField& field) {
    Entry& entry = TheEntry();
    const float screenHeight = ScreenHeight();
    const Rect world = field.gameObject()->rect().WorldRect();
    const Rect box{world.x, screenHeight - (world.y + world.height), world.width, world.height};
    float font = 0;
    float inset = 0;  // from the field's left edge to its text's
    if (Label* label = field.textComponent.get()) {
        const Rect local = label->gameObject()->rect().rect();
        const Rect shown = label->gameObject()->rect().WorldRect();
        font = local.height > 0 ? label->fontSize * shown.height / local.height : 0;
        inset = shown.x - world.x;
    }
    if (box == entry.placed && font == entry.placedFont) return;
    entry.placed = box;
    entry.placedFont = font;
    EM_ASM({ Module['tidyshopTextPlace']($0, $1, $2, $3, $4, $5); }, box.x, box.y, box.width, box.height,
           font, inset);
}

}  // namespace

void WebTextEntry::Install() {
    TextInput::SetHooks(&Open, &Close);
}

void WebTextEntry::Uninstall() {
    Close();
    TextInput::SetHooks(nullptr, nullptr);
}

void WebTextEntry::Pump(InputState& input) {
    Entry& entry = TheEntry();
    if (!entry.open) return;
    InputField* field = InputField::typing();
    if (!field) {
        Close();
        return;
    }
    Place(*field);
    if (entry.blurred && entry.bridge.idle()) {
        entry.blurred = false;
        field->DeactivateInputField();
        return;
    }
    const std::u32string chars = utf8::Decode(field->text());
    if (!entry.bridge.idle()) {
        entry.bridge.Feed(input, static_cast<size_t>(field->caretPosition()), chars.size());
        return;
    }
    // The field keeps only what it allows (its length limit): the <input> shows what it kept.
    if (chars != entry.bridge.boxText()) {
        entry.bridge.Reset(chars);
        EM_ASM({ Module['tidyshopTextSet'](UTF8ToString($0)); }, field->text().c_str());
    }
}

}  // namespace engine

// The page's <input> shows `value` now, its caret `caret` characters (code points) in.
extern "C" EMSCRIPTEN_KEEPALIVE void tidyshop_text_changed(const char* value, int caret) {
    engine::Entry& entry = engine::TheEntry();
    if (!entry.open || !value) return;
    entry.bridge.BoxChanged(engine::utf8::Decode(value), static_cast<size_t>(std::max(caret, 0)));
}

// A key the <input> does not keep: 0 Return, 1 Escape, 2 Tab, 3 Shift+Tab.
extern "C" EMSCRIPTEN_KEEPALIVE void tidyshop_text_key(int key) {
    engine::Entry& entry = engine::TheEntry();
    if (!entry.open) return;
    switch (key) {
        case 0:
            entry.bridge.Press(engine::KeyCode::Return);
            break;
        case 1:
            entry.bridge.Press(engine::KeyCode::Escape);
            break;
        default:
            entry.bridge.Press(engine::KeyCode::Tab);
            break;
    }
}

// The player left the <input>: the field's edit ends once what was typed has reached it.
extern "C" EMSCRIPTEN_KEEPALIVE void tidyshop_text_blurred() {
    engine::Entry& entry = engine::TheEntry();
    if (entry.open) entry.blurred = true;
}

// Whether a press at (x, y), CSS pixels from the canvas's top-left corner, would give an input
// field the focus: the page then focuses its <input> within the tap itself, before the game's
// next frame sees the press (a phone opens its keyboard only for a focus inside a gesture).
extern "C" EMSCRIPTEN_KEEPALIVE int tidyshop_text_field_at(double x, double y) {
    using namespace engine;
    EventSystem* events = EventSystem::current();
    if (!events) return 0;
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    if (cssWidth <= 0 || cssHeight <= 0) return 0;
    const Rect area = Letterbox({static_cast<float>(width), static_cast<float>(height)});
    const float px = static_cast<float>(x * width / cssWidth) - area.x;
    const float py = static_cast<float>(y * height / cssHeight) - area.y;
    const auto hits = events->RaycastAll({px, area.height - py});
    if (hits.empty()) return 0;
    SceneObject* target = GetEventHandler<ISelectHandler>(hits.front().gameObject);
    InputField* field = target ? target->GetComponent<InputField>() : nullptr;
    return field && field->IsInteractable() ? 1 : 0;
}

#else

#include "engine/platform/WebTextEntry.h"

// Outside the browser the window's own text input serves.
namespace engine {
void WebTextEntry::Install() {}
void WebTextEntry::Uninstall() {}
void WebTextEntry::Pump(InputState&) {}
}  // namespace engine

#endif
