/*
 * Computes layout on demand by walking up the parent chain; no result is stored, so a changed
 * anchor, size or scale shows in the next query. Sizes come from the parent's rectangle, positions
 * from the anchor reference point, and TransformPoint and InverseTransformPoint carry points
 * between local and world space one level at a time. The setters solve the same formulas backwards
 * for anchoredPosition and sizeDelta.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Camera.h"

namespace engine {
namespace {
// Scales smaller than this count as zero, as dividing by them would blow up.
constexpr float kMinScale = 1e-6f;
bool Degenerate(const Vector3& s) {
    return std::abs(s.x) < kMinScale || std::abs(s.y) < kMinScale;
}
}  // namespace

UIRect* UIRect::parent() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? &p->rect() : nullptr;
}

Rect UIRect::ParentRect() const {
    const UIRect* p = parent();
    return p ? p->rect() : Rect{};
}

Rect UIRect::rect() const {
    const Vector2 parentSize = ParentRect().size();
    // With a parent 800 wide, anchors 0 to 1 and sizeDelta -40, the width is 760; a pivot of 0.5
    // then puts the left edge at -380.
    const Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 UIRect::AnchorReference() const {
    const Rect parentRect = ParentRect();
    const Vector2 anchorAtPivot = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchorAtPivot);
}

Vector3 UIRect::localPosition() const {
    const Vector2 p = AnchorReference() + anchoredPosition;
    return {p.x, p.y, z_};
}

void UIRect::SetLocalPosition(Vector3 position) {
    // Depends on the present anchors, pivot and parent, so set those before the position.
    anchoredPosition = position.xy() - AnchorReference();
    z_ = position.z;
}

Vector3 UIRect::lossyScale() const {
    const UIRect* p = parent();
    if (!p) return localScale;
    const Vector3 ps = p->lossyScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

Vector2 UIRect::TransformPoint(Vector2 local) const {
    const Vector2 inParent = localPosition().xy() + Vector2{local.x * localScale.x, local.y * localScale.y};
    const UIRect* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector2 UIRect::InverseTransformPoint(Vector2 world) const {
    const UIRect* p = parent();
    // Undoes TransformPoint in reverse: outer levels first, then this offset, then the scale.
    const Vector2 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vector2 offset = inParent - localPosition().xy();
    // A collapsed axis has no inverse; its coordinate becomes 0, the pivot.
    const float sx = std::abs(localScale.x) < kMinScale ? 0 : 1 / localScale.x;
    const float sy = std::abs(localScale.y) < kMinScale ? 0 : 1 / localScale.y;
    return {offset.x * sx, offset.y * sy};
}

Vector3 UIRect::position() const {
    const Vector2 p = TransformPoint({0, 0});
    float z = z_;
    for (const UIRect* r = parent(); r; r = r->parent()) z += r->z_;
    return {p.x, p.y, z};
}

void UIRect::SetPosition(Vector3 world) {
    const UIRect* p = parent();
    float parentZ = 0;
    for (const UIRect* r = p; r; r = r->parent()) parentZ += r->z_;
    const Vector2 inParent = p ? p->InverseTransformPoint(world.xy()) : world.xy();
    // Depths add up along the chain without scaling, so the ancestors' sum is taken off.
    SetLocalPosition({inParent.x, inParent.y, world.z - parentZ});
}

Rect UIRect::WorldRect() const {
    const Rect local = rect();
    const Vector2 a = TransformPoint(local.min());
    const Vector2 b = TransformPoint(local.max());
    // A negative scale swaps the corners: at scale -1, a 100-wide rectangle centred on 200 maps
    // its left edge to 250 and its right to 150.
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// Solves the size formula in rect() for sizeDelta: 300 wanted in an 800-wide parent with anchors 0
// to 0.5 gives -100. With anchors apart, the size still changes with the parent later.
void UIRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parentSize = ParentRect().size();
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void UIRect::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

bool UIRect::ScreenPointToLocalPoint(const UIRect& rect, Vector2 screenPoint, const Camera* camera,
                                     Vector2& localPoint) {
    // One collapsed level anywhere up the chain would map points onto a pivot and look like a hit,
    // so it is refused and localPoint stays untouched.
    for (const UIRect* r = &rect; r; r = r->parent())
        if (Degenerate(r->localScale)) return false;
    const Vector2 world = camera ? camera->ScreenToWorldPoint(screenPoint) : screenPoint;
    localPoint = rect.InverseTransformPoint(world);
    return true;
}

bool UIRect::RectangleContainsScreenPoint(const UIRect& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPoint(rect, screenPoint, camera, local)) return false;
    const Rect r = rect.rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
