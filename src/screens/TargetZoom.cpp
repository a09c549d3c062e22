#include "screens/TargetZoom.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

void TargetZoom::Awake() {
    // The card catches the press; it covers nothing else.
    if (auto* graphic = GetComponent<engine::Graphic>()) graphic->raycastTarget = true;
}

void TargetZoom::Enlarge() {
    if (enlarged_) return;
    engine::UIRect& rect = gameObject()->rect();
    position_ = rect.anchoredPosition;
    scale_ = rect.localScale;
    siblingIndex_ = gameObject()->GetSiblingIndex();
    enlarged_ = true;
    gameObject()->SetAsLastSibling();
    // As large as fits the screen's width, its title badge still under the screen's top.
    const engine::UIRect* parent = rect.parent();
    const engine::Vector2 room = parent ? parent->size() : engine::Vector2{1080, 1920};
    const engine::Vector2 size = rect.size();
    const float zoom = std::min(ZOOM, (room.x - 40) / std::max(1.0f, size.x));
    rect.localScale = {scale_.x * zoom, scale_.y * zoom, scale_.z};
    // The card is anchored at the top centre of the screen: x 0 is the middle.
    rect.anchoredPosition = {0, -(size.y * zoom / 2 + 90)};
}

void TargetZoom::Shrink() {
    if (!enlarged_) return;
    enlarged_ = false;
    heldByTap_ = false;
    engine::UIRect& rect = gameObject()->rect();
    rect.anchoredPosition = position_;
    rect.localScale = scale_;
    gameObject()->SetSiblingIndex(siblingIndex_);
}

void TargetZoom::OnPointerDown(engine::PointerEventData&) {
    pressedAt_ = engine::Time::unscaledTime();
    pressShrank_ = heldByTap_;  // the next tap after a tap puts it back
    if (heldByTap_)
        Shrink();
    else
        Enlarge();
}

void TargetZoom::OnPointerUp(engine::PointerEventData&) {
    if (std::exchange(pressShrank_, false)) return;
    if (engine::Time::unscaledTime() - pressedAt_ <= TAP_SECONDS)
        heldByTap_ = true;
    else
        Shrink();
}

void TargetZoom::Update() {
    // Enlarged by a tap: a tap anywhere else puts it back too.
    if (!heldByTap_) return;
    const bool pressed =
        engine::Input::GetMouseButtonDown(0) ||
        (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
    if (!pressed) return;
    const engine::Rect r = gameObject()->rect().WorldRect();
    const engine::Vector2 at = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                               : engine::Input::mousePosition();
    const bool inside = at.x >= r.x && at.x <= r.x + r.width && at.y >= r.y && at.y <= r.y + r.height;
    if (!inside) Shrink();
}

void TargetZoom::OnDisable() {
    Shrink();
}
