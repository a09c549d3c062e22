#pragma once

#include <string>

#include "engine/render/SdlRenderer.h"

namespace engine {

// SDL's software renderer drawing into a surface in memory, with the blends SDL's blitter is slow
// at done by the game's own loops: needs no display. Engine-internal.
class OffscreenRenderer : public SdlRenderer {
  public:
    // An RGBA surface and a software renderer drawing into it; false with SDL's reason.
    static bool MakeSurface(int width, int height, SDL_Surface*& surface, SDL_Renderer*& renderer,
                            std::string& error);
    OffscreenRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
        : SdlRenderer(renderer, RenderCacheLimits::memoryPage), surface_(surface) {}
    ~OffscreenRenderer() override;

    bool Capture(PixelBuffer& out) override;

  protected:
    // A surface of another size, drawn from scratch; false with SDL's reason (the old one stays).
    bool Resize(int width, int height, std::string& error);
    SDL_Surface* surface() const { return surface_; }
    SDL_Rect Viewport() const override { return {0, 0, surface_->w, surface_->h}; }
    SDL_TextureAccess PageAccess() const override { return SDL_TEXTUREACCESS_STREAMING; }
#ifndef __EMSCRIPTEN__  // the browser's threads are all taken
    bool MakesPagesAside() const override {
        return true;
    }
#endif
    bool DrawItself(const Op& op, const SDL_Rect& shown) override;

  private:
    SDL_Surface* surface_;
};

}  // namespace engine
