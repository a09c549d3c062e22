#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {

class UIRect;

// A viewport onto a larger content rectangle that the pointer drags, vertically and/or
// horizontally. Clamped movement keeps the content covering the viewport (content smaller than
// the viewport stays at the side its pivot names); with inertia a released drag glides on and
// slows down.
class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    enum class MovementType { Unrestricted, Clamped };

    Ref<SceneObject> content;
    Ref<SceneObject> viewport;  // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    // The normalised position, sent in the late update of any frame the content moved.
    UIEvent<Vector2> onValueChanged;

    // 0 at the left/bottom end, 1 at the right/top end.
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    Vector2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // A press on the content stops a glide.
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
    };
    UIRect& viewRect() const;
    Bounds ViewBounds() const;
    // The content's rectangle in the viewport's space, widened to the viewport where it is
    // smaller, around the content's pivot.
    Bounds ContentBounds() const;
    // The shift that brings the content, moved by delta, back over the viewport.
    Vector2 ClampOffset(Vector2 delta) const;
    // Moves the content by a delta in the viewport's space.
    void MoveContent(Vector2 delta);
    Vector2 Masked(Vector2 delta) const { return {horizontal ? delta.x : 0, vertical ? delta.y : 0}; }
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);

    Vector2 pointerStart_;
    Vector2 contentStart_;  // content bounds minimum when the drag began
    Vector2 previousMin_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool havePrevious_ = false;
};

}  // namespace engine
