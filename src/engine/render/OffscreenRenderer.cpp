/*
 * Renders into a memory surface and copies its pixels out on request. The factory creates the
 * surface, then a software renderer over it, and the resulting object owns both.
 */
#include <cstring>

#include "engine/render/SdlRenderer.h"
#include "engine/render/WindowRenderer.h"

namespace engine {
namespace {

// SDL's software renderer drawing into a surface in memory: needs no display.
class OffscreenRenderer final : public SdlRenderer {
  public:
    OffscreenRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
        : SdlRenderer(renderer, RenderCacheLimits::memoryPage), surface_(surface) {}
    ~OffscreenRenderer() override {
        // DropAll runs while the renderer still exists, and the renderer is destroyed before the
        // surface it draws into.
        DropAll();
        SDL_DestroyRenderer(sdl());
        SDL_FreeSurface(surface_);
    }

    bool Capture(PixelBuffer& out) override {
        // Pending drawing must reach the surface before it is read; SDL_RenderFlush runs the
        // commands SDL has batched, without which the copy could miss the latest ones.
        FlushBackground();
        Submit();
        SDL_RenderFlush(sdl());
        out.width = surface_->w;
        out.height = surface_->h;
        out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
        SDL_LockSurface(surface_);
        const size_t row = static_cast<size_t>(out.width) * 4;
        // Copied row by row because the surface's pitch may exceed width * 4, while the output is
        // tightly packed.
        for (int y = 0; y < out.height; ++y)
            std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                        static_cast<const uint8_t*>(surface_->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch),
                        row);
        SDL_UnlockSurface(surface_);
        return true;
    }

  protected:
    SDL_Rect Viewport() const override { return {0, 0, surface_->w, surface_->h}; }

  private:
    SDL_Surface* surface_;
};

}  // namespace

std::unique_ptr<IRenderer> CreateOffscreenRenderer(int width, int height, std::string& error) {
    // RGBA32 means bytes in R, G, B, A order on any endianness, so Capture needs no channel
    // swapping.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<OffscreenRenderer>(surface, renderer);
}

}  // namespace engine
