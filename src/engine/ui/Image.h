#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// Draws a sprite over its rectangle, or a solid rectangle of its colour when it has none.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    // Simple and Filled: fit the sprite inside the rectangle keeping its proportions, centred.
    bool preserveAspect = false;
    // Sliced: whether the middle of the nine-slice is drawn.
    bool fillCenter = true;
    // Filled: how much shows, 0..1, growing from the left (Horizontal) or the bottom (Vertical).
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;

    // Sizes the rectangle to the sprite's pixel size (in canvas units).
    void SetNativeSize();

    void Draw(IRenderer& renderer) override;
};

}  // namespace engine
