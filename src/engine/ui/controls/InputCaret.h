#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// The blinking bar an input field shows where typing goes in: a solid rectangle of its colour.
class InputCaret : public Graphic {
  public:
    InputCaret() { raycastTarget = false; }
    void Draw(IRenderer& renderer) override;
    bool Raycast(Vector2) const override { return false; }
};

}  // namespace engine
