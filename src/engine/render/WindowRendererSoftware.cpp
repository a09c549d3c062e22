#include <SDL.h>

#include "engine/log/Log.h"
#include "engine/render/Letterbox.h"
#include "engine/render/MemoryBlend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"

namespace engine {
namespace {

// The game window drawn as a headless run draws, into pixels of the window's size, which a drawn
// frame then puts on the window's surface (converted to its pixel order); the platform updates
// the window from it. Where the only OpenGL is a software one, this takes less memory than SDL's
// OpenGL renderer, and the translucent layers are blended by the game's own loops.
class WindowSurfaceRenderer final : public OffscreenRenderer {
  public:
    WindowSurfaceRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer)
        : OffscreenRenderer(surface, renderer), window_(window) {
        // The window keeps what was put on it; a frame that changed nothing is not put there again.
        SkipUnchangedFrames(true);
    }

    void BeginFrame(Color clear) override {
        // Resized, fullscreen or moved to a display of another scale: the window's surface has
        // another size, and the frame is drawn anew at it.
        const SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (shown && (shown->w != surface()->w || shown->h != surface()->h)) {
            std::string error;
            if (!Resize(shown->w, shown->h, error))
                Log::Error("The window's pixels {0}x{1} could not be made: {2}", shown->w, shown->h, error);
        }
        OffscreenRenderer::BeginFrame(clear);
    }

    void EndFrame() override {
        OffscreenRenderer::EndFrame();
        if (!FrameDrawn()) return;
        SDL_RenderFlush(sdl());
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (!shown) return;
        // The usual window surfaces, B, G, R and A or X, are converted by our loop four pixels at a
        // time, where SDL's blitter takes one; others by SDL.
        const Uint32 format = shown->format->format;
        const bool bgra = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
        if (bgra && shown->w == surface()->w && shown->h == surface()->h && SDL_LockSurface(shown) == 0) {
            CopyToBgra(static_cast<uint8_t*>(shown->pixels), shown->pitch,
                       static_cast<const uint8_t*>(surface()->pixels), surface()->pitch, shown->w, shown->h,
                       format == SDL_PIXELFORMAT_RGB888);
            SDL_UnlockSurface(shown);
            return;
        }
        SDL_SetSurfaceBlendMode(surface(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface(), nullptr, shown, nullptr);
    }

  protected:
    SDL_Rect Viewport() const override {
        const Rect area = Letterbox({static_cast<float>(surface()->w), static_cast<float>(surface()->h)});
        return {static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                static_cast<int>(area.height)};
    }

  private:
    SDL_Window* window_;
};

}  // namespace

std::unique_ptr<IRenderer> CreateWindowSurfaceRenderer(SDL_Window* window, std::string& error) {
    const SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!OffscreenRenderer::MakeSurface(shown->w, shown->h, surface, renderer, error)) return nullptr;
    return std::make_unique<WindowSurfaceRenderer>(window, surface, renderer);
}

}  // namespace engine
