#pragma once

#include "engine/ui/controls/Selectable.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {

class UIRect;

// A value between minValue and maxValue set by pressing or dragging along the control. The fill
// rectangle stretches from the start to the value and the handle sits at the value; both are
// laid out in their parents' rectangles, which the pointer is measured against.
class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;
    Direction direction = Direction::LeftToRight;
    // Changing the range or wholeNumbers re-clamps the value at the next update (with notice).
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<SceneObject> fillRect;
    Ref<SceneObject> handleRect;

    float value() const { return ClampValue(value_); }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Lays the fill and the handle out for the current value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

  private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    // The rectangle the pointer is measured against: the handle's parent, else the fill's.
    UIRect& ClickRect() const;
    void SetFromPointer(const PointerEventData& data);

    float value_ = 0;
    Vector2 handleOffset_;  // where in the handle the press landed, so the handle does not jump
};

}  // namespace engine
