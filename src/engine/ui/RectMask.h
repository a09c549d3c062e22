#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

// Clips what this object and its children draw to this object's rectangle; the pointer does not
// hit their graphics outside it either. Nested masks intersect.
class RectMask : public Component {
  public:
    Rect worldClipRect() const;
    bool Contains(Vector2 screenPoint) const { return worldClipRect().Contains(screenPoint); }
};

}  // namespace engine
