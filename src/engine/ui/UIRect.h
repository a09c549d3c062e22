#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera;
class SceneObject;

// The rectangle every scene object carries, laid out in its parent's rectangle:
// anchors (normalised corners in the parent), pivot (normalised point of this rectangle),
// anchored position (pivot relative to the anchor reference point), size delta (size beyond
// the anchors' span) and a local scale. World space is screen pixels with the origin at the
// bottom-left, as the canvas lays it out. Roots without a canvas sit in a zero-size parent at
// the origin.
class UIRect {
  public:
    explicit UIRect(SceneObject* owner) : owner_(owner) {}

    SceneObject* owner() const { return owner_; }
    UIRect* parent() const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector3 localScale{1, 1, 1};

    // This rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }

    // Pivot position in the parent's local space (origin at the parent's pivot). Setting it
    // moves anchoredPosition; z is kept for callers that carry it but does not affect layout.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 position);
    // Pivot position in world space.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;

    Vector2 TransformPoint(Vector2 local) const;
    Vector2 InverseTransformPoint(Vector2 world) const;
    // The rectangle in world space (screen pixels, origin bottom-left).
    Rect WorldRect() const;

    enum class Axis { Horizontal, Vertical };
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors and size delta such that the rectangle fills the parent.
    void StretchToParent();

    // Converts a screen point (pixels, origin bottom-left) into this rectangle's local space.
    // The camera may be null (overlay canvas). False when the point cannot be mapped.
    static bool ScreenPointToLocalPoint(const UIRect& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const UIRect& rect, Vector2 screenPoint, const Camera* camera);

  private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;  // in parent local space

    SceneObject* owner_;
    float z_ = 0;
};

}  // namespace engine
