#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::mutex g_retiredMutex;
std::vector<uint64_t> g_retired;
}  // namespace

std::vector<uint64_t> TakeRetiredTextureIds() {
    std::lock_guard lock(g_retiredMutex);
    return std::exchange(g_retired, {});
}

Texture::~Texture() {
    std::lock_guard lock(g_retiredMutex);
    g_retired.push_back(id_);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)), id_(g_nextTextureId++) {
    rgba_.resize(static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4);
}

namespace {
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name, std::string& error) {
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels), std::move(name));
    SDL_FreeSurface(rgba);
    return texture;
}
}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string& error) {
    return FromSurface(IMG_Load(file.string().c_str()), file.stem().string(), error);
}

std::shared_ptr<Texture> Texture::LoadPngFromMemory(std::string_view bytes, std::string name,
                                                    std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    return FromSurface(IMG_LoadPNG_RW(rw), std::move(name), error);
}

std::shared_ptr<const Texture> Texture::White() {
    static const std::shared_ptr<const Texture> white =
        std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "white");
    return white;
}

}  // namespace engine
