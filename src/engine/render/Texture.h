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
// the first time they are asked for (the first draw, usually). Once the renderer holds its own
// copies of a deferred texture, its pixels are kept while the copied textures' pixels fit a
// budget, the least recently copied let go past it at the end of a frame and decoded again if
// they are ever asked for (a new drawn size); from then on that texture keeps them.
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
    // Hands over a file's bytes when they are needed; null, with the reason, when it cannot.
    using ByteReader = std::function<std::optional<std::string>(std::string& error)>;
    // A PNG file whose pixels are decoded on first use; only its header is read now. Null, with
    // the reason in `error`, when the file is not a PNG. A picture that fails to decode later
    // is logged and stays transparent. The stored form beside it ("X.tpx" beside "X.png", see
    // TextureFile.h) is read instead where there is one; damaged, the PNG is read after all.
    static std::shared_ptr<Texture> DeferPng(const std::filesystem::path& file, std::string& error);
    // The same for PNG bytes that a function hands over when they are needed.
    static std::shared_ptr<Texture> DeferPngBytes(int width, int height, std::string name,
                                                  ByteReader readBytes);
    // The same for a picture that may also have a stored form: `readStored` is tried first, and
    // when it has no bytes or they do not decode to this size (logged), `readPng`.
    static std::shared_ptr<Texture> DeferPictureBytes(int width, int height, std::string name,
                                                      ByteReader readStored, ByteReader readPng);
    // The size a PNG's header gives; false when the bytes do not start like a PNG.
    static bool PngSize(std::string_view header, int& width, int& height);
    // One opaque white pixel: what solid fills and particles stretch.
    static std::shared_ptr<const Texture> White();

    int width() const { return width_; }
    int height() const { return height_; }
    // Unique for the life of the process; renderers key their uploads by it.
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    // Decodes a deferred texture first (on whichever thread asks first; again after its pixels
    // were let go). The reference holds until the end of the frame.
    const std::vector<uint8_t>& pixels() const;
    // Whether the pixels have been decoded (always, unless deferred and not yet asked for); they
    // may have been let go since, see PixelsCopied.
    bool decoded() const;
    // A renderer has made what it draws of this texture (an upload, a copy at the drawn size).
    void PixelsCopied() const;
    // Lets go of the pixels of the least recently copied deferred textures while those copied
    // hold more than their budget, unless one had to be decoded again: what a renderer calls at
    // the end of each frame. A busy frame (one that made new copies: a screen opening) lets go
    // only of what passes twice the budget, and leaves the rest to the next quiet frames, a few
    // at a time. The pixels are freed on a background thread: a large block is unmapped, which
    // the frame need not wait for. True when any went.
    static bool ReleaseCopiedPixels(bool busyFrame = false);
    // Lets go of every copied deferred texture's pixels, and gives the free memory kept for the
    // next pictures back to the system: before a window's first present, and at rest.
    static bool ReleaseAllCopiedPixels();
    // How many bytes of copied textures' pixels are kept (24 MB unless set); the one before.
    static size_t SetKeptPixelBudget(size_t bytes);
    // Whether the pixels are in memory now.
    bool holdsPixels() const;
    // Decodes the deferred textures among these side by side on a few threads and returns when
    // all are done: what a frame is about to show, decoded at once rather than one by one. The
    // calling thread does `alongside` first, while the others decode.
    static void DecodeTogether(const std::vector<const Texture*>& textures,
                               const std::function<void()>& alongside = {});
    // How many deferred textures have not been decoded yet.
    static size_t PendingDecodes();
    // Hands deferred textures that are not on the screen yet (panels waiting off it, parts not
    // shown yet) to the background decoders, in order, while the pixels decoded ahead and not
    // yet drawn stay within `budgetBytes`; false when nothing more fits or is being decoded.
    // A frame that needs one of them waits for its decode, so what it draws is the same.
    static bool DecodeAhead(const std::vector<std::shared_ptr<const Texture>>& textures, size_t budgetBytes);
    // Whether the background decoders have nothing left to do.
    static bool AheadIdle();
    // Bytes of pixels decoded ahead and not yet drawn.
    static size_t AheadBytes();
    size_t bytes() const;

  private:
    void Decode() const;
    // Hands over the pixels, unless they are kept; the caller frees them.
    std::optional<std::vector<uint8_t>> Release() const;
    void LeaveAhead() const;
    // Past `budget`, at most `atMost` bytes go; `freeAside`: freed on a background thread.
    static bool ReleaseCopiedPixelsPast(size_t budget, size_t atMost = SIZE_MAX, bool freeAside = true);

    int width_;
    int height_;
    mutable std::vector<uint8_t> rgba_;
    Decoder decoder_;
    mutable std::mutex decodeMutex_;
    mutable std::atomic<bool> holds_{true};
    mutable std::atomic<bool> decoded_{true};
    mutable std::atomic<bool> keep_{false};         // decoded again after a release: drawn at changing sizes
    mutable std::atomic<bool> queuedAhead_{false};  // handed to the background decoders
    mutable std::atomic<bool> ahead_{false};        // decoded ahead and not drawn yet
    std::string name_;
    uint64_t id_;
};

// Ids of textures destroyed since the last call, for renderers to drop their uploads of them.
// Engine-internal.
std::vector<uint64_t> TakeRetiredTextureIds();

}  // namespace engine
