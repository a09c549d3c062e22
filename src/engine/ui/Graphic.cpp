#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace engine {

bool Graphic::Raycast(Vector2 screenPoint) const {
    // Half-open, so that a point on the edge shared by two neighbours hits only one.
    return worldRect().Contains(screenPoint);
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Rect Graphic::worldRect() const {
    return gameObject()->rect().WorldRect();
}

}  // namespace engine
