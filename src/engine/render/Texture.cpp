#include "engine/render/Texture.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "engine/io/FileSystem.h"
#include "engine/io/ReadableFile.h"
#include "engine/log/Log.h"
#include "engine/render/PngCodec.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::mutex g_retiredMutex;
std::vector<uint64_t> g_retired;
std::atomic<size_t> g_pendingDecodes{0};
#ifdef __EMSCRIPTEN__
// The browser starts a worker for every thread the game may run at once before the game starts,
// each one costing time at the page's start (cmake/WebLink.cmake sizes the pool): four decoders.
constexpr unsigned kMaxDecodeThreads = 4;
#else
constexpr unsigned kMaxDecodeThreads = 8;
#endif
std::mutex g_copiedMutex;
std::unordered_set<const Texture*> g_copied;

// Freed pixels, and what the decoder threads left behind, go back to the system: glibc keeps
// each thread's heap otherwise.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
}  // namespace

std::vector<uint64_t> TakeRetiredTextureIds() {
    std::lock_guard lock(g_retiredMutex);
    return std::exchange(g_retired, {});
}

Texture::~Texture() {
    if (!decoded_) --g_pendingDecodes;
    {
        std::lock_guard lock(g_copiedMutex);
        g_copied.erase(this);
    }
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
        holds_ = false;
        ++g_pendingDecodes;
    }
}

bool Texture::decoded() const {
    return decoded_.load(std::memory_order_acquire);
}

bool Texture::holdsPixels() const {
    return holds_.load(std::memory_order_acquire);
}

void Texture::PixelsCopied() const {
    if (!decoder_ || keep_) return;
    std::lock_guard lock(g_copiedMutex);
    g_copied.insert(this);
}

bool Texture::ReleaseCopiedPixels() {
    std::unordered_set<const Texture*> copied;
    {
        std::lock_guard lock(g_copiedMutex);
        copied.swap(g_copied);
    }
    bool released = false;
    for (const Texture* texture : copied) released = texture->Release() || released;
    if (released) ReturnFreedMemory();
    return released;
}

bool Texture::Release() const {
    std::lock_guard lock(decodeMutex_);
    if (keep_ || !holds_) return false;
    holds_.store(false, std::memory_order_release);
    std::vector<uint8_t>().swap(rgba_);
    return true;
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
    ReturnFreedMemory();
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (!holdsPixels()) {
        std::lock_guard lock(decodeMutex_);
        if (!holdsPixels()) {
            // Asked for again after they were let go: this texture is drawn at changing sizes.
            if (decoded()) keep_ = true;
            Decode();
        }
    }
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
    holds_.store(true, std::memory_order_release);
    if (!decoded_) {
        --g_pendingDecodes;
        decoded_.store(true, std::memory_order_release);
    }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string& error) {
    auto bytes = File::ReadAllText(file, error);
    return bytes ? LoadPngFromMemory(*bytes, file.stem().string(), error) : nullptr;
}

std::shared_ptr<Texture> Texture::LoadPngFromMemory(std::string_view bytes, std::string name,
                                                    std::string& error) {
    auto picture = DecodePng(bytes, error);
    if (!picture) return nullptr;
    return std::make_shared<Texture>(picture->width, picture->height, std::move(picture->rgba),
                                     std::move(name));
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
    auto picture = DecodePng(bytes, error);
    if (!picture) return std::nullopt;
    if (picture->width != width || picture->height != height) {
        error = "the picture is not the size announced";
        return std::nullopt;
    }
    return std::move(picture->rgba);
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
    auto opened = ReadableFile::Open(file, File::kTextLimit, error);
    if (!opened) return nullptr;
    std::string header(24, '\0');
    const ssize_t got = ::pread(opened->descriptor(), header.data(), header.size(), 0);
    header.resize(got > 0 ? static_cast<size_t>(got) : 0);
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
