#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::mutex g_retiredMutex;
std::vector<uint64_t> g_retired;
std::atomic<size_t> g_pendingDecodes{0};
constexpr unsigned kMaxDecodeThreads = 8;
}  // namespace

std::vector<uint64_t> TakeRetiredTextureIds() {
    std::lock_guard lock(g_retiredMutex);
    return std::exchange(g_retired, {});
}

Texture::~Texture() {
    if (!decoded_) --g_pendingDecodes;
    std::lock_guard lock(g_retiredMutex);
    g_retired.push_back(id_);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)), id_(g_nextTextureId++) {
    rgba_.resize(static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4);
}

Texture::Texture(int width, int height, Decoder decoder, std::string name)
    : width_(width),
      height_(height),
      decoder_(std::move(decoder)),
      name_(std::move(name)),
      id_(g_nextTextureId++) {
    if (decoder_) {
        decoded_ = false;
        ++g_pendingDecodes;
    }
}

bool Texture::decoded() const {
    return decoded_.load(std::memory_order_acquire);
}

size_t Texture::PendingDecodes() {
    return g_pendingDecodes;
}

void Texture::DecodeTogether(const std::vector<const Texture*>& textures) {
    std::vector<const Texture*> work;
    for (const Texture* t : textures)
        if (t && !t->decoded()) work.push_back(t);
    if (work.size() < 2) {
        for (const Texture* t : work) t->pixels();
        return;
    }
    const unsigned threads =
        std::min<unsigned>({static_cast<unsigned>(work.size()),
                            std::max(1u, std::thread::hardware_concurrency()), kMaxDecodeThreads});
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < work.size(); i = next++) work[i]->pixels();
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(run);
    run();
    for (auto& helper : helpers) helper.join();
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (!decoded()) std::call_once(decodeOnce_, [this] { Decode(); });
    return rgba_;
}

void Texture::Decode() const {
    std::string error;
    std::optional<std::vector<uint8_t>> decoded;
    try {
        decoded = decoder_(error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    const size_t size =
        static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4;
    if (decoded && decoded->size() != size) {
        error = "the picture is not the size announced";
        decoded.reset();
    }
    if (!decoded) {
        Log::Error("Picture {0} could not be decoded: {1}; drawn transparent", name_, error);
        decoded.emplace(size, 0);
    }
    rgba_ = std::move(*decoded);
    decoder_ = nullptr;
    --g_pendingDecodes;
    decoded_.store(true, std::memory_order_release);
}

namespace {
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name, std::string& error) {
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    // RGBA pictures (all the generated ones) are taken as they come; others are converted first.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    std::vector<uint8_t> pixels;
    pixels.reserve(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* from = static_cast<const uint8_t*>(rgba->pixels) +
                           static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        pixels.insert(pixels.end(), from, from + row);
    }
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
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);  // IMG_LoadPNG_RW leaves the stream open
    return FromSurface(loaded, std::move(name), error);
}

bool Texture::PngSize(std::string_view header, int& width, int& height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (header.size() < 24 || std::memcmp(header.data(), kSignature, 8) != 0 ||
        header.substr(12, 4) != "IHDR")
        return false;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(header[at + i]);
        return v;
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

namespace {
std::optional<std::vector<uint8_t>> DecodePngBytes(std::string_view bytes, int width, int height,
                                                   std::string& error) {
    auto texture = Texture::LoadPngFromMemory(bytes, {}, error);
    if (!texture) return std::nullopt;
    if (texture->width() != width || texture->height() != height) {
        error = "the picture is not the size announced";
        return std::nullopt;
    }
    return texture->pixels();
}
}  // namespace

std::shared_ptr<Texture> Texture::DeferPngBytes(
    int width, int height, std::string name,
    std::function<std::optional<std::string>(std::string& error)> readBytes) {
    auto decode = [readBytes = std::move(readBytes), width, height](std::string& error) {
        auto bytes = readBytes(error);
        return bytes ? DecodePngBytes(*bytes, width, height, error) : std::nullopt;
    };
    return std::make_shared<Texture>(width, height, std::move(decode), std::move(name));
}

std::shared_ptr<Texture> Texture::DeferPng(const std::filesystem::path& file, std::string& error) {
    std::string header(24, '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return nullptr;
    }
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<size_t>(in.gcount()));
    int width = 0, height = 0;
    if (!PngSize(header, width, height)) {
        error = "not a PNG file";
        return nullptr;
    }
    return DeferPngBytes(width, height, file.stem().string(),
                         [file](std::string& why) { return File::ReadAllText(file, why); });
}

std::shared_ptr<const Texture> Texture::White() {
    static const std::shared_ptr<const Texture> white =
        std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "white");
    return white;
}

}  // namespace engine
