/*
 * Frames the target's world rectangle with four solid bars. Awake builds them once as children on
 * a canvas of their own; LateUpdate shows or hides them and places them again each frame.
 */
#include "engine/ui/FocusRing.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace engine {

void FocusRing::Awake() {
    Canvas* canvas = gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // over every screen and panel
    for (auto& bar : bars_) {
        SceneObject* object = SceneObject::Create("Bar", gameObject());
        // Anchors and pivot at the bottom-left corner let LateUpdate use a piece's corner directly
        // as its position.
        object->rect().anchorMin = object->rect().anchorMax = object->rect().pivot = {0, 0};
        Image* image = object->AddComponent<Image>();
        // The bars lie on top, so as raycast targets they would take presses and make controls
        // beneath count as covered.
        image->raycastTarget = false;
        bar = image;
    }
}

void FocusRing::LateUpdate() {
    SceneObject* object = target.get();
    const bool shown = object && object->activeInHierarchy();
    for (auto& bar : bars_)
        if (bar) {
            bar->gameObject()->SetActive(shown);
            bar->color = color;
        }
    if (!shown) return;
    // The ring's canvas and the control's canvas share the screen: world rectangles are pixels.
    const float scale = std::max(0.01f, gameObject()->rect().lossyScale().x);
    const Rect r = object->rect().WorldRect();
    // Never thinner than 3 pixels: at scale 0.25 a thickness of 6 would give only 1.5.
    const float t = std::max(3.0f, thickness * scale);  // in pixels
    const float gap = 2 * scale;
    const Rect outer{r.x - gap - t, r.y - gap - t, r.width + 2 * (gap + t), r.height + 2 * (gap + t)};
    const Rect pieces[4] = {{outer.x, outer.y, outer.width, t},
                            {outer.x, outer.y + outer.height - t, outer.width, t},
                            {outer.x, outer.y, t, outer.height},
                            {outer.x + outer.width - t, outer.y, t, outer.height}};
    for (int i = 0; i < 4; ++i) {
        if (!bars_[i]) continue;
        UIRect& rect = bars_[i]->gameObject()->rect();
        // Pixels back to canvas units: at scale 2, a piece at x 84 goes to 42.
        rect.anchoredPosition = {pieces[i].x / scale, pieces[i].y / scale};
        rect.sizeDelta = {pieces[i].width / scale, pieces[i].height / scale};
    }
}

}  // namespace engine
