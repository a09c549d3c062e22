/*
 * Scrolls a content object behind a view by changing its anchoredPosition, with all measuring done
 * in the view's local space. Drags place the content relative to where the press began; LateUpdate
 * then glides it by velocity_ after release, pulls it back inside the edges when movement is
 * clamped, and reports changes. While a drag lasts, LateUpdate derives velocity_ from the
 * content's actual motion, which is what the glide starts from. Axis 0 is x and axis 1 is y
 * throughout.
 */
#include "engine/ui/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

UIRect& ScrollView::viewRect() const {
    if (SceneObject* view = viewport.get()) return view->rect();
    return gameObject()->rect();
}

ScrollView::Bounds ScrollView::ViewBounds() const {
    const Rect r = viewRect().rect();
    return {r.min(), r.max()};
}

ScrollView::Bounds ScrollView::ContentBounds() const {
    const UIRect& c = content->rect();
    const UIRect& view = viewRect();
    const Rect world = c.WorldRect();
    const Vector2 a = view.InverseTransformPoint(world.min());
    const Vector2 b = view.InverseTransformPoint(world.max());
    // The corners are sorted again because a flipped transform can swap them.
    Bounds bounds{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    const Vector2 viewSize = ViewBounds().size();
    for (int axis = 0; axis < 2; ++axis) {
        // Content smaller than the view is treated as filling it, padded according to its pivot:
        // 300 high in a 500 view with pivot 1, all 200 go below, so clamping holds it at the top.
        const float excess = At(viewSize, axis) - At(bounds.size(), axis);
        if (excess <= 0) continue;
        const float pivot = At(c.pivot, axis);
        At(bounds.min, axis) -= excess * pivot;
        At(bounds.max, axis) += excess * (1 - pivot);
    }
    return bounds;
}

// Returns the correction to add to delta so that no gap opens at an edge. With the view at 0 to
// 100 and content at -100 to 100, a delta of 120 would put its start at 20, so the result is -20.
Vector2 ScrollView::ClampOffset(Vector2 delta) const {
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        const float min = At(bounds.min, axis) + At(delta, axis);
        const float max = At(bounds.max, axis) + At(delta, axis);
        if (min > At(view.min, axis))
            At(offset, axis) = At(view.min, axis) - min;
        else if (max < At(view.max, axis))
            At(offset, axis) = At(view.max, axis) - max;
    }
    return offset;
}

void ScrollView::MoveContent(Vector2 delta) {
    if (delta == Vector2{}) return;
    const UIRect& view = viewRect();
    UIRect& c = content->rect();
    // A delta is a direction, not a point; converting two points and subtracting cancels the
    // offset between the view's space and the parent's.
    const Vector2 from = view.TransformPoint({0, 0});
    const Vector2 to = view.TransformPoint(delta);
    const UIRect* parent = c.parent();
    c.anchoredPosition +=
        parent ? parent->InverseTransformPoint(to) - parent->InverseTransformPoint(from) : to - from;
}

float ScrollView::NormalizedPosition(int axis) const {
    if (!content) return 0;
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    // For a view of 100 and content of 300, 200 is hidden; content starting 50 before the view
    // gives 50 / 200 = 0.25.
    const float hidden = At(bounds.size(), axis) - At(view.size(), axis);
    const float scrolled = At(view.min, axis) - At(bounds.min, axis);
    if (hidden <= 0.001f) return scrolled > 0.001f ? 1.0f : 0.0f;
    return scrolled / hidden;
}

void ScrollView::SetNormalizedPosition(float value, int axis) {
    // A NaN would pass through the clamp and spoil the content's position.
    if (!content || std::isnan(value)) return;
    if (movementType == MovementType::Clamped) value = std::clamp(value, 0.0f, 1.0f);
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    const float hidden = std::max(0.0f, At(bounds.size(), axis) - At(view.size(), axis));
    const float wantedMin = At(view.min, axis) - value * hidden;
    Vector2 delta;
    At(delta, axis) = wantedMin - At(bounds.min, axis);
    if (std::abs(At(delta, axis)) < 0.001f) return;
    MoveContent(delta);
    // Otherwise a glide in progress would carry the content away from the position just set.
    At(velocity_, axis) = 0;
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& data) {
    // Pressing catches gliding content, even if no drag follows.
    if (data.button == 0) velocity_ = {};
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (data.button != 0 || !isActiveAndEnabled() || !content) return;
    // From the press, not from where the drag threshold was crossed: the content stays under the finger.
    if (!UIRect::ScreenPointToLocalPoint(viewRect(), data.pressPosition, data.pressEventCamera,
                                         pointerStart_))
        return;
    velocity_ = {};
    contentStart_ = ContentBounds().min;
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != 0 || !isActiveAndEnabled() || !content) return;
    Vector2 pointer;
    if (!UIRect::ScreenPointToLocalPoint(viewRect(), data.position, data.pressEventCamera, pointer)) return;
    // Measured from the start of the drag rather than from the last event, so clamped distance
    // isn't lost: after overshooting an edge, the content waits until the pointer comes back.
    const Vector2 wanted = contentStart_ + (pointer - pointerStart_);
    Vector2 delta = Masked(wanted - ContentBounds().min);
    if (movementType == MovementType::Clamped) delta += ClampOffset(delta);
    MoveContent(delta);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
    if (data.button != 0) return;
    // velocity_ is kept, for LateUpdate to glide with.
    dragging_ = false;
}

void ScrollView::OnEnable() {
    // Movement while disabled must not count as speed or as a change.
    havePrevious_ = false;
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    if (!dragging_ && velocity_ != Vector2{} && dt > 0) {
        for (int axis = 0; axis < 2; ++axis) {
            // decelerationRate is the share of speed kept per second, whatever the frame rate:
            // 0.25 leaves half after half a second. Below 1 unit per second the glide stops.
            At(velocity_, axis) *= std::pow(decelerationRate, dt);
            if (std::abs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
        }
        Vector2 delta = Masked(velocity_ * dt);
        if (movementType == MovementType::Clamped) {
            const Vector2 offset = ClampOffset(delta);
            delta += offset;
            // Gliding into an edge stops there.
            if (offset.x != 0) velocity_.x = 0;
            if (offset.y != 0) velocity_.y = 0;
        }
        MoveContent(delta);
    }
    // Runs without a glide too, since the content or view may have been resized.
    if (!dragging_ && movementType == MovementType::Clamped) MoveContent(ClampOffset({}));

    const Vector2 min = ContentBounds().min;
    if (dragging_ && inertia && dt > 0 && havePrevious_) {
        const Vector2 speed = (min - previousMin_) / dt;
        // Blending evens out jerky pointer motion: a 0.02 second frame moves velocity_ 20% of the
        // way to the newest speed.
        velocity_ = Vector2::Lerp(velocity_, speed, std::min(1.0f, dt * 10));
    }
    if (!inertia) velocity_ = {};
    // Comparing with the previous frame catches movement from any source, at most once per frame.
    if (havePrevious_ && min != previousMin_) onValueChanged.Invoke(normalizedPosition());
    previousMin_ = min;
    havePrevious_ = true;
}

}  // namespace engine
