#include "engine/render/SdlRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/FontsSdl.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::string TextKey(std::string_view utf8, const TextStyle& style, SDL_Color color) {
    std::string key =
        std::to_string(style.pixelSize) + "#" + std::to_string(color.r << 16 | color.g << 8 | color.b);
    key += style.bold ? "b|" : "n|";
    key += utf8;
    return key;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
    DropAll();
}

size_t SdlRenderer::DrawnKeyHash::operator()(const DrawnKey& k) const {
    size_t h = std::hash<uint64_t>()(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, static_cast<int>(k.rgb)})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

void SdlRenderer::DropAll() {
    for (auto& [key, entry] : drawn_) SDL_DestroyTexture(entry.texture);
    drawn_.clear();
    drawnLru_.clear();
    drawnBytes_ = 0;
    for (auto& [id, entry] : textures_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.texture);
    textures_.clear();
    textureLru_.clear();
    texts_.clear();
    textLru_.clear();
    textBytes_ = 0;
}

Vector2 SdlRenderer::OutputSize() const {
    const SDL_Rect v = Viewport();
    return {static_cast<float>(v.w), static_cast<float>(v.h)};
}

void SdlRenderer::UpdateViewport() {
    viewport_ = Viewport();
    SDL_RenderSetViewport(renderer_, &viewport_);
}

void SdlRenderer::BeginFrame(Color clear) {
    ResetClips();
    SDL_RenderSetViewport(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = Viewport();
    const bool letterboxed = viewport_.x != 0 || viewport_.y != 0 || viewport_.w != w || viewport_.h != h;
    // The whole output: bars outside the viewport stay black.
    const Color whole = letterboxed ? Color::Black() : clear;
    SDL_SetRenderDrawColor(renderer_, Channel(whole.r), Channel(whole.g), Channel(whole.b), Channel(whole.a));
    SDL_RenderClear(renderer_);
    UpdateViewport();
    if (letterboxed) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b),
                               Channel(clear.a));
        const SDL_Rect all{0, 0, viewport_.w, viewport_.h};
        SDL_RenderFillRect(renderer_, &all);
    }
}

void SdlRenderer::EndFrame() {
    ResetClips();
    const std::vector<uint64_t> retired = TakeRetiredTextureIds();
    for (uint64_t id : retired) DropTexture(id);
    if (!retired.empty() && !drawn_.empty()) {
        const std::unordered_set<uint64_t> gone(retired.begin(), retired.end());
        for (auto it = drawnLru_.begin(); it != drawnLru_.end();) {
            auto next = std::next(it);
            if (gone.count(it->texture)) DropDrawn(it);
            it = next;
        }
    }
}

SDL_FRect SdlRenderer::ToOutput(const Rect& world) const {
    return {world.x, static_cast<float>(viewport_.h) - world.yMax(), world.width, world.height};
}

void SdlRenderer::ApplyClip(const Rect* world) {
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    clipEmpty_ = false;
    if (!world) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(world->xMin()));
    const int x1 = static_cast<int>(std::lround(world->xMax()));
    const int top = viewport_.h - static_cast<int>(std::lround(world->yMax()));
    const int bottom = viewport_.h - static_cast<int>(std::lround(world->yMin()));
    if (x1 <= x0 || bottom <= top) {
        clipEmpty_ = true;  // SDL reads an empty clip rectangle as "no clipping"
        return;
    }
    const SDL_Rect clip{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderer::FillRect(const Rect& world, Color color) {
    if (clipEmpty_ || color.a <= 0 || world.width <= 0 || world.height <= 0) return;
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    if (oneDrawingState_) {
        DrawTexture(*Texture::White(), {0, 0, 1, 1}, world, color);
        return;
    }
    // Opaque fills overwrite, which is much cheaper than blending in the software renderer.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    const SDL_FRect dst = ToOutput(world);
    SDL_RenderFillRectF(renderer_, &dst);
}

SDL_Texture* SdlRenderer::Upload(const Texture& texture) {
    if (auto it = textures_.find(texture.id()); it != textures_.end()) {
        textureLru_.splice(textureLru_.begin(), textureLru_, it->second.lru);
        return it->second.texture;
    }
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture.width(), texture.height());
    if (!t) {
        Log::Error("Texture {0} could not be uploaded: {1}", texture.name(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture.pixels().data(), texture.width() * 4);
    texture.PixelsCopied();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Drawn only at its own size, or as one pixel stretched: nothing to filter.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    textureLru_.push_front(texture.id());
    textures_[texture.id()] = {t, textureLru_.begin()};
    while (textures_.size() > RenderCacheLimits::textures) DropTexture(textureLru_.back());
    return t;
}

void SdlRenderer::DropTexture(uint64_t id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textureLru_.erase(it->second.lru);
    textures_.erase(it);
}

const SdlRenderer::DrawnEntry* SdlRenderer::Drawn(const Texture& texture, const DrawnKey& key) {
    if (auto it = drawn_.find(key); it != drawn_.end()) {
        drawnLru_.splice(drawnLru_.begin(), drawnLru_, it->second.lru);
        return &it->second;
    }
    const std::vector<uint8_t>& pixels = texture.pixels();
    if (key.sx < 0 || key.sy < 0 || key.sw <= 0 || key.sh <= 0 || key.sx + key.sw > texture.width() ||
        key.sy + key.sh > texture.height() || pixels.empty())
        return nullptr;
    const int pitch = texture.width() * 4;
    // SDL only reads through this surface.
    auto* first = const_cast<uint8_t*>(pixels.data()) +
                  static_cast<size_t>(key.sy) * static_cast<size_t>(pitch) + static_cast<size_t>(key.sx) * 4;
    SDL_Surface* region =
        SDL_CreateRGBSurfaceWithFormatFrom(first, key.sw, key.sh, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, key.dw, key.dh, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* t = nullptr;
    bool opaque = true;
    if (region && scaled) {
        SDL_SetSurfaceBlendMode(region, SDL_BLENDMODE_NONE);  // a copy of the pixels, not drawn over
        // The linear filter SDL applies when it scales a copy, done once instead of every frame.
        const bool ok = key.sw == key.dw && key.sh == key.dh
                            ? SDL_BlitSurface(region, nullptr, scaled, nullptr) == 0
                            : SDL_SoftStretchLinear(region, nullptr, scaled, nullptr) == 0;
        if (ok && key.rgb != 0xFFFFFF) {
            const uint32_t r = key.rgb >> 16, g = (key.rgb >> 8) & 0xFF, b = key.rgb & 0xFF;
            for (int y = 0; y < scaled->h; ++y) {
                auto* p = static_cast<uint8_t*>(scaled->pixels) +
                          static_cast<size_t>(y) * static_cast<size_t>(scaled->pitch);
                for (int x = 0; x < scaled->w; ++x, p += 4) {
                    // SDL's colour modulation: c * m / 255, rounded down.
                    p[0] = static_cast<uint8_t>(p[0] * r / 255);
                    p[1] = static_cast<uint8_t>(p[1] * g / 255);
                    p[2] = static_cast<uint8_t>(p[2] * b / 255);
                }
            }
        }
        for (int y = 0; ok && opaque && y < scaled->h; ++y) {
            const auto* p = static_cast<const uint8_t*>(scaled->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(scaled->pitch);
            for (int x = 0; x < scaled->w && opaque; ++x) opaque = p[x * 4 + 3] == 255;
        }
        if (ok)
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, key.dw,
                                  key.dh);
        if (t) {
            SDL_UpdateTexture(t, nullptr, scaled->pixels, scaled->pitch);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
    }
    if (region) SDL_FreeSurface(region);
    if (scaled) SDL_FreeSurface(scaled);
    if (t) texture.PixelsCopied();
    if (!t) {
        Log::Error("Texture {0} could not be prepared at {1}x{2}: {3}", texture.name(), key.dw, key.dh,
                   SDL_GetError());
        return nullptr;
    }
    drawnLru_.push_front(key);
    DrawnEntry entry{t, static_cast<size_t>(key.dw) * static_cast<size_t>(key.dh) * 4, drawnLru_.begin(),
                     opaque};
    drawnBytes_ += entry.bytes;
    auto made = drawn_.emplace(key, entry).first;
    // The newest entry always stays, however large it is.
    while (drawn_.size() > 1 && drawnBytes_ > RenderCacheLimits::drawnBytes)
        DropDrawn(std::prev(drawnLru_.end()));
    return &made->second;
}

void SdlRenderer::DropDrawn(std::list<DrawnKey>::iterator which) {
    auto it = drawn_.find(*which);
    if (it != drawn_.end()) {
        drawnBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        drawn_.erase(it);
    }
    drawnLru_.erase(which);
}

void SdlRenderer::DrawTexture(const Texture& texture, const Rect& source, const Rect& world, Color tint) {
    if (clipEmpty_ || tint.a <= 0 || world.width <= 0 || world.height <= 0) return;
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    // Nothing of it shows (wrapped copies outside the board's mask, say): nothing to prepare.
    const Rect visible = Intersect(
        world, clipped() ? currentClip()
                         : Rect{0, 0, static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)});
    if (visible.width <= 0 || visible.height <= 0) return;
    const SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                       static_cast<int>(std::lround(source.width)),
                       static_cast<int>(std::lround(source.height))};
    // Whole output pixels, as the software renderer draws anyway.
    const SDL_FRect out = ToOutput(world);
    const int x0 = static_cast<int>(std::lround(out.x)), y0 = static_cast<int>(std::lround(out.y));
    const SDL_Rect dst{x0, y0, static_cast<int>(std::lround(out.x + out.w)) - x0,
                       static_cast<int>(std::lround(out.y + out.h)) - y0};
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    const uint32_t rgb = static_cast<uint32_t>(Channel(tint.r)) << 16 |
                         static_cast<uint32_t>(Channel(tint.g)) << 8 | static_cast<uint32_t>(Channel(tint.b));
    const bool whole = src.x == 0 && src.y == 0 && src.w == texture.width() && src.h == texture.height();
    const bool asItIs = dst.w == src.w && dst.h == src.h && rgb == 0xFFFFFF;
    // A single pixel stretched (solid shapes, particles) costs little either way and changes
    // size and colour too often to keep.
    if ((asItIs && whole) || (src.w == 1 && src.h == 1)) {
        SDL_Texture* t = Upload(texture);
        if (!t) return;
        SDL_SetTextureColorMod(t, Channel(tint.r), Channel(tint.g), Channel(tint.b));
        SDL_SetTextureAlphaMod(t, Channel(tint.a));
        SDL_RenderCopy(renderer_, t, &src, &dst);
        return;
    }
    // Scaled, tinted or cut from a larger texture: a copy made once at this size and colour, then
    // copied as it is; the larger texture itself is never uploaded for it.
    const DrawnEntry* drawn = Drawn(texture, {texture.id(), src.x, src.y, src.w, src.h, dst.w, dst.h, rgb});
    if (!drawn) return;
    const Uint8 alpha = Channel(tint.a);
    SDL_SetTextureAlphaMod(drawn->texture, alpha);
    // In memory an opaque copy is a plain copy; a GPU draws it blended at no cost, in its one state.
    SDL_SetTextureBlendMode(drawn->texture, drawn->opaque && alpha == 255 && !oneDrawingState_
                                                ? SDL_BLENDMODE_NONE
                                                : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, drawn->texture, nullptr, &dst);
}

const SdlRenderer::TextEntry* SdlRenderer::RenderText(std::string_view utf8, const TextStyle& style,
                                                      SDL_Color color) {
    std::string key = TextKey(utf8, style, color);
    if (auto it = texts_.find(key); it != texts_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
        return &it->second;
    }
    TTF_Font* font = FontFor(style);
    if (!font) return nullptr;
    const std::string text(utf8);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!rendered) return nullptr;  // nothing visible (only spaces) or a glyph failure
    // In its colour and the pictures' own format, so that each frame draws it with the plain
    // blending copy, without modulating or converting on the way.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    TextEntry entry;
    entry.width = surface->w;
    entry.height = surface->h;
    entry.bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    entry.texture = t;
    textLru_.push_front(key);
    entry.lru = textLru_.begin();
    textBytes_ += entry.bytes;
    auto [it, inserted] = texts_.emplace(std::move(key), entry);
    EvictText();
    return &it->second;
}

void SdlRenderer::EvictText() {
    // The newest entry (front) always stays, however large it is.
    while (texts_.size() > 1 &&
           (texts_.size() > RenderCacheLimits::textEntries || textBytes_ > RenderCacheLimits::textBytes)) {
        auto it = texts_.find(textLru_.back());
        textBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        texts_.erase(it);
        textLru_.pop_back();
    }
}

void SdlRenderer::DrawText(std::string_view utf8, const TextStyle& style, Vector2 worldTopLeft, Color color) {
    if (clipEmpty_ || color.a <= 0 || utf8.empty()) return;
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    const TextEntry* entry =
        RenderText(utf8, style, {Channel(color.r), Channel(color.g), Channel(color.b), 255});
    if (!entry) return;
    SDL_SetTextureAlphaMod(entry->texture, Channel(color.a));
    // Whole pixels keep glyphs sharp.
    const float x = std::round(worldTopLeft.x);
    const float top = std::round(static_cast<float>(viewport_.h) - worldTopLeft.y);
    const SDL_FRect dst{x, top, static_cast<float>(entry->width), static_cast<float>(entry->height)};
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
}

bool SdlRenderer::Capture(PixelBuffer& out) {
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    out.width = viewport_.w;
    out.height = viewport_.h;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    if (out.rgba.empty()) return false;
    // Null reads the viewport: the letterboxed screen without its bars.
    const bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) == 0;
    if (!ok) Log::Error("Reading the frame failed: {0}", SDL_GetError());
    return ok;
}

RenderCacheStats SdlRenderer::cacheStats() const {
    return {textures_.size(), texts_.size(), textBytes_, drawn_.size(), drawnBytes_};
}

}  // namespace engine
