#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render/OffscreenRenderer.h"

#include "engine/render/MemoryBlend.h"
#include "engine/render/WindowRenderer.h"

namespace engine {

bool OffscreenRenderer::MakeSurface(int width, int height, SDL_Surface*& surface, SDL_Renderer*& renderer,
                                    std::string& error) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    return true;
}

OffscreenRenderer::~OffscreenRenderer() {
    DropAll();
    SDL_DestroyRenderer(sdl());
    SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::Resize(int width, int height, std::string& error) {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!MakeSurface(width, height, surface, renderer, error)) return false;
    SDL_Renderer* old = sdl();
    Rebind(renderer);
    SDL_DestroyRenderer(old);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    return true;
}

bool OffscreenRenderer::Capture(PixelBuffer& out) {
    FlushBackground();
    Submit();
    SDL_RenderFlush(sdl());
    out.width = surface_->w;
    out.height = surface_->h;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    SDL_LockSurface(surface_);
    const size_t row = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                    static_cast<const uint8_t*>(surface_->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch),
                    row);
    SDL_UnlockSurface(surface_);
    return true;
}

// Blended fills, stretched single pixels and copies with their alpha or colour modulated are
// blended here: SDL's software blitter takes a generic path for them in this pixel order,
// four to twelve times slower than for a plain blended copy (a dimmed full screen: 18 ms). Plain
// blended copies too, where our loop blends them as SDL does: four pixels at a time, where SDL
// blends one; and unblended copies at their own size.
bool OffscreenRenderer::DrawItself(const Op& op, const SDL_Rect& shown) {
    const bool unblended = op.blend == SDL_BLENDMODE_NONE;
    if (!unblended && op.blend != SDL_BLENDMODE_BLEND) return false;
    // Where SDL's software renderer puts it: position and size each rounded toward zero.
    SDL_Rect to{static_cast<int>(op.area.x), static_cast<int>(op.area.y), static_cast<int>(op.area.w),
                static_cast<int>(op.area.h)};
    const bool pixel = op.kind == Op::Kind::Copy && op.rect.w == 1 && op.rect.h == 1;
    const bool modulated = op.color.r != 255 || op.color.g != 255 || op.color.b != 255 || op.color.a != 255;
    if (unblended) {
        // An unblended copy at its own size is its rows of bytes, which SDL copies eight bytes at
        // a time (or past the cache, where the rows are aligned, for the blends after to read
        // back from memory); fills and modulated copies stay SDL's.
        if (op.kind != Op::Kind::Copy || pixel || modulated || to.w != op.rect.w || to.h != op.rect.h)
            return false;
    } else if (op.kind == Op::Kind::Fill || pixel) {
        to.w = std::max(to.w, 1);
        to.h = std::max(to.h, 1);
    } else if (to.w != op.rect.w || to.h != op.rect.h) {
        return false;
    }
    SDL_Rect drawn;
    if (!SDL_IntersectRect(&to, &shown, &drawn)) return true;
    SDL_RenderFlush(sdl());
    auto* target = static_cast<uint8_t*>(surface_->pixels) +
                   static_cast<ptrdiff_t>(drawn.y) * surface_->pitch + static_cast<ptrdiff_t>(drawn.x) * 4;
    const Rgba8 color{op.color.r, op.color.g, op.color.b, op.color.a};
    if (op.kind == Op::Kind::Fill) {
        BlendFill(target, surface_->pitch, drawn.w, drawn.h, color);
        return true;
    }
    const SDL_Rect from{op.rect.x + (pixel ? 0 : drawn.x - to.x), op.rect.y + (pixel ? 0 : drawn.y - to.y),
                        pixel ? 1 : drawn.w, pixel ? 1 : drawn.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(op.texture, &from, &pixels, &pitch) != 0) return false;
    const auto* source = static_cast<const uint8_t*>(pixels);
    bool done = true;
    if (unblended) {
        const size_t row = static_cast<size_t>(drawn.w) * 4;
        for (int y = 0; y < drawn.h; ++y)
            std::memcpy(target + static_cast<ptrdiff_t>(y) * surface_->pitch,
                        source + static_cast<ptrdiff_t>(y) * pitch, row);
    } else if (pixel) {
        const Rgba8 tinted{static_cast<uint8_t>(Div255(source[0] * uint32_t{color.r})),
                           static_cast<uint8_t>(Div255(source[1] * uint32_t{color.g})),
                           static_cast<uint8_t>(Div255(source[2] * uint32_t{color.b})),
                           static_cast<uint8_t>(Div255(source[3] * uint32_t{color.a}))};
        BlendFill(target, surface_->pitch, drawn.w, drawn.h, tinted);
    } else if (modulated) {
        BlendModulated(target, surface_->pitch, source, pitch, drawn.w, drawn.h, color);
    } else {
        done = BlendCopy(target, surface_->pitch, source, pitch, drawn.w, drawn.h);
    }
    SDL_UnlockTexture(op.texture);
    return done;
}

std::unique_ptr<IRenderer> CreateOffscreenRenderer(int width, int height, std::string& error) {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!OffscreenRenderer::MakeSurface(width, height, surface, renderer, error)) return nullptr;
    return std::make_unique<OffscreenRenderer>(surface, renderer);
}

}  // namespace engine
