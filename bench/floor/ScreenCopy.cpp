/*
 * Sets up a surface in memory, a software renderer on it and a picture once, then redraws the
 * picture on request. Each failed creation returns early and leaves later pointers null, so the
 * picture, made last, stands for the whole chain.
 */
#include "floor/ScreenCopy.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace benchfloor {

struct ScreenCopy::Parts {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;
};

ScreenCopy::ScreenCopy() : parts_(std::make_unique<Parts>()) {
    constexpr int kW = 1080, kH = 1920;
    parts_->surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!parts_->surface) return;
    parts_->renderer = SDL_CreateSoftwareRenderer(parts_->surface);
    if (!parts_->renderer) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Pixel 1081 is row 1, column 1: red 1081 % 251 = 77, green 1 % 241 = 1.
        pixels[i] = static_cast<uint8_t>(i / 4 % 251);
        pixels[i + 1] = static_cast<uint8_t>(i / 4 / kW % 241);
        pixels[i + 2] = 160;
        pixels[i + 3] = 255;
    }
    pixels[(960u * kW + 540u) * 4u + 3u] = 254;  // not opaque: copied with blending
    parts_->picture =
        SDL_CreateTexture(parts_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (!parts_->picture) return;
    SDL_UpdateTexture(parts_->picture, nullptr, pixels.data(), kW * 4);
    SDL_SetTextureBlendMode(parts_->picture, SDL_BLENDMODE_BLEND);
    Copy();  // the first copy finds SDL's blitter for the pair of formats
}

ScreenCopy::~ScreenCopy() {
    // Reverse order of creation: destroying the renderer would also free its textures, and it
    // needs the surface while it lives.
    if (parts_->picture) SDL_DestroyTexture(parts_->picture);
    if (parts_->renderer) SDL_DestroyRenderer(parts_->renderer);
    if (parts_->surface) SDL_FreeSurface(parts_->surface);
}

bool ScreenCopy::ok() const {
    return parts_->picture != nullptr;
}

void ScreenCopy::Copy() {
    if (!ok()) return;
    SDL_RenderCopy(parts_->renderer, parts_->picture, nullptr, nullptr);
    // SDL may queue the copy; the flush makes the drawing happen before a caller's timer stops.
    SDL_RenderFlush(parts_->renderer);
}

}  // namespace benchfloor
