#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// The UI camera. World space is screen space (pixels, origin bottom-left), so the mapping is the
// identity; a canvas in camera mode names it and the event system passes it to handlers.
class Camera : public Component {
  public:
    // What the frame is cleared to before the canvases draw.
    Color backgroundColor = Color::Black();
    // Where a world camera looks and how much of the world it shows. The UI draws in screen
    // space and does not read them; game code points a camera at its content with them.
    bool orthographic = false;
    float orthographicSize = 5;
    Vector3 position{0, 0, -10};

    Vector2 ScreenToWorldPoint(Vector2 screen) const { return screen; }
    Vector2 WorldToScreenPoint(Vector2 world) const { return world; }

    // The first enabled camera in the loaded scenes, or null.
    static Camera* main();
};

}  // namespace engine
