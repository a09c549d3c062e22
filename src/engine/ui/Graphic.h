#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class IRenderer;

// Base of everything the canvas draws (images, labels, particles). A graphic with
// raycastTarget set can be hit by the pointer; the topmost such graphic under the pointer wins.
class Graphic : public Component {
  public:
    Color color = Color::White();
    // Multiplied with `color` when drawn; controls set it for their hover/press/disabled looks
    // so that the colour a designer chose stays in `color`.
    Color tint = Color::White();
    bool raycastTarget = true;

    // Draws this graphic; the canvas calls it in hierarchy order, clipped by enclosing masks.
    virtual void Draw(IRenderer& renderer) = 0;
    // Whether a screen point (pixels, origin bottom-left) lies on this graphic's rectangle.
    // Enclosing masks are the event system's business (EventSystem::RaycastAll).
    virtual bool Raycast(Vector2 screenPoint) const;
    // The nearest canvas at or above this object; null when there is none.
    Canvas* canvas() const;

    // color times tint: what the pixels get.
    Color drawColor() const { return color * tint; }
    // This object's rectangle in world space (screen pixels, origin bottom-left).
    Rect worldRect() const;
};

}  // namespace engine
