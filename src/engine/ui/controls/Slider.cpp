/*
 * Keeps a value within a range and shows it by setting the anchors of the fill and the handle to
 * the value's fraction of the track. A press or drag becomes a fraction of the click rectangle,
 * and SetNormalizedValue and Set then clamp it, lay it out and notify. LateUpdate repeats the
 * layout, so a changed direction or range shows without a call.
 */
#include "engine/ui/controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIRect.h"

namespace engine {
namespace {
float& AxisOf(Vector2& v, bool horizontal) {
    return horizontal ? v.x : v.y;
}
}  // namespace

// The bounds are sorted because std::clamp needs them in order, and minValue may be the larger.
// NaN becomes the lower bound, since clamping would let it through.
float Slider::ClampValue(float value) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    return value;
}

float Slider::normalizedValue() const {
    // The span keeps its sign, so an inverted range works: from 10 to 0, the value 4 gives -6 /
    // -10 = 0.6.
    const float span = maxValue - minValue;
    if (std::abs(span) < 1e-6f) return 0;
    return std::clamp((value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) return;
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Set(float value, bool notify) {
    const float before = value_;
    value_ = ClampValue(value);
    UpdateVisuals();
    // Listeners run last, when the value and the layout are already up to date.
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    // Reversed, a fraction of 0.25 gives 0.75, and the fill covers 0.75 to 1.
    const float at = reversed() ? 1 - n : n;
    if (SceneObject* fill = fillRect.get()) {
        UIRect& r = fill->rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        if (reversed())
            AxisOf(r.anchorMin, horizontal()) = at;
        else
            AxisOf(r.anchorMax, horizontal()) = at;
    }
    if (SceneObject* handle = handleRect.get()) {
        UIRect& r = handle->rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        // Both anchors meet at the value along the track, while across it they still span the
        // parent.
        AxisOf(r.anchorMin, horizontal()) = at;
        AxisOf(r.anchorMax, horizontal()) = at;
    }
}

UIRect& Slider::ClickRect() const {
    if (SceneObject* handle = handleRect.get(); handle && handle->parent()) return handle->parent()->rect();
    if (SceneObject* fill = fillRect.get(); fill && fill->parent()) return fill->parent()->rect();
    return gameObject()->rect();
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != 0 || !IsInteractable()) return;
    handleOffset_ = {};
    SceneObject* handle = handleRect.get();
    Vector2 inHandle;
    if (handle &&
        UIRect::RectangleContainsScreenPoint(handle->rect(), data.position, data.pressEventCamera) &&
        UIRect::ScreenPointToLocalPoint(handle->rect(), data.position, data.pressEventCamera, inHandle)) {
        // A press on the handle only records its distance from the handle's centre; the value
        // waits for a drag. A press elsewhere leaves the offset at zero and sets the value at
        // once.
        handleOffset_ = inHandle - handle->rect().rect().center();
        return;
    }
    SetFromPointer(data);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button != 0 || !IsInteractable()) return;
    SetFromPointer(data);
}

void Slider::SetFromPointer(const PointerEventData& data) {
    UIRect& area = ClickRect();
    Vector2 local;
    if (!UIRect::ScreenPointToLocalPoint(area, data.position, data.pressEventCamera, local)) return;
    local -= handleOffset_;
    const Rect r = area.rect();
    const float start = horizontal() ? r.xMin() : r.yMin();
    const float length = horizontal() ? r.width : r.height;
    if (length <= 0) return;
    // For a track starting at -100 with length 200, a local position of 50 gives 150 / 200 = 0.75,
    // or 0.25 when reversed.
    float t = std::clamp(((horizontal() ? local.x : local.y) - start) / length, 0.0f, 1.0f);
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    // If maxValue drops from 10 to 5 while 8 is stored, the clamped 5 differs from 8, so it is
    // stored and listeners are told.
    if (ClampValue(value_) != value_) Set(value_, true);
}

void Slider::LateUpdate() {
    UpdateVisuals();
}

}  // namespace engine
