#include "engine/render/WindowRenderer.h"

#include <cmath>

#include "engine/render/Letterbox.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {

// The game window's renderer, drawing into the portrait area of the window; the platform
// presents the frame.
class WindowRenderer final : public SdlRenderer {
  public:
    explicit WindowRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, RenderCacheLimits::windowPage) {
        UseOneDrawingState(true);
        // A board at rest draws the same frame sixty times a second: the window keeps it instead.
        SkipUnchangedFrames(true);
    }

  protected:
    SDL_Rect Viewport() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl(), &w, &h);
        const Rect area = Letterbox({static_cast<float>(w), static_cast<float>(h)});
        return {static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                static_cast<int>(area.height)};
    }
};

}  // namespace

std::unique_ptr<IRenderer> CreateWindowRenderer(SDL_Renderer* renderer) {
    return renderer ? std::make_unique<WindowRenderer>(renderer) : nullptr;
}

}  // namespace engine
