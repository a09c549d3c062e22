#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector.h"

namespace engine {

class IRenderer;

// The renderer the engine draws with, one at a time. Installing one also hooks drawing into
// the Render phase of the running frame loop: each frame clears, runs the drawers (the canvas
// is one) and ends the frame. The renderer is dropped when the runtime ends.
class Renderers {
  public:
    static IRenderer* Current();

    // Draws into the open game window: through SdlWindow::renderer(), or onto the window's
    // surface in software when the platform made no renderer; false with a reason when there is
    // none.
    static bool UseWindow(std::string& error);
    // Draws into pixels in memory: headless runs, tests and screenshots. Works without a display.
    static void UseOffscreen(int width, int height);
    // Keeps no pixels; for pure-logic runs.
    static void UseNull(Vector2 screen = {1080, 1920});
    static void Use(std::unique_ptr<IRenderer> renderer);
    static void Reset();

    // Something drawn every frame between BeginFrame and EndFrame, in the order added.
    // Adding the same key again replaces the drawer.
    static void AddDrawer(const std::string& key, std::function<void(IRenderer&)> drawer);
    // Makes sure the running frame loop draws (idempotent). Installing a renderer calls it.
    static void EnsureFrameHook();
    // Draws one frame now, outside the frame loop (screenshots after a change).
    static void DrawFrame();
};

}  // namespace engine
