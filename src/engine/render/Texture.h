#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded pixels: RGBA, 8 bits a channel, straight alpha, rows top-down. Sprites share the
// texture they are cut from; each renderer uploads a texture on first use and drops its copy
// once the texture is gone. A deferred texture knows its size at once and decodes its pixels
// the first time they are asked for (the first draw, usually).
class Texture {
  public:
    // Makes the pixels of a deferred texture, or nothing with the reason in `error`.
    using Decoder = std::function<std::optional<std::vector<uint8_t>>(std::string& error)>;

    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    Texture(int width, int height, Decoder decoder, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes a PNG file; null with the reason in `error` when it cannot.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string& error);
    // Decodes PNG bytes held in memory (a bundle entry, say).
    static std::shared_ptr<Texture> LoadPngFromMemory(std::string_view bytes, std::string name,
                                                      std::string& error);
    // A PNG file whose pixels are decoded on first use; only its header is read now. Null, with
    // the reason in `error`, when the file is not a PNG. A picture that fails to decode later
    // is logged and stays transparent.
    static std::shared_ptr<Texture> DeferPng(const std::filesystem::path& file, std::string& error);
    // The same for PNG bytes that a function hands over when they are needed.
    static std::shared_ptr<Texture> DeferPngBytes(
        int width, int height, std::string name,
        std::function<std::optional<std::string>(std::string& error)> readBytes);
    // The size a PNG's header gives; false when the bytes do not start like a PNG.
    static bool PngSize(std::string_view header, int& width, int& height);
    // One opaque white pixel: what solid fills and particles stretch.
    static std::shared_ptr<const Texture> White();

    int width() const { return width_; }
    int height() const { return height_; }
    // Unique for the life of the process; renderers key their uploads by it.
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    // Decodes a deferred texture first (once, on whichever thread asks first).
    const std::vector<uint8_t>& pixels() const;
    // Whether the pixels are in memory (always, unless deferred and not yet asked for).
    bool decoded() const;
    // Decodes the deferred textures among these side by side on a few threads and returns when
    // all are done: what a frame is about to show, decoded at once rather than one by one.
    static void DecodeTogether(const std::vector<const Texture*>& textures);
    // How many deferred textures have not been decoded yet.
    static size_t PendingDecodes();

  private:
    void Decode() const;

    int width_;
    int height_;
    mutable std::vector<uint8_t> rgba_;
    mutable Decoder decoder_;
    mutable std::once_flag decodeOnce_;
    mutable std::atomic<bool> decoded_{true};
    std::string name_;
    uint64_t id_;
};

// Ids of textures destroyed since the last call, for renderers to drop their uploads of them.
// Engine-internal.
std::vector<uint64_t> TakeRetiredTextureIds();

}  // namespace engine
