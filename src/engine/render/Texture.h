#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded pixels: RGBA, 8 bits a channel, straight alpha, rows top-down. Sprites share the
// texture they are cut from; each renderer uploads a texture on first use and drops its copy
// once the texture is gone.
class Texture {
  public:
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes a PNG file; null with the reason in `error` when it cannot.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string& error);
    // Decodes PNG bytes held in memory (a bundle entry, say).
    static std::shared_ptr<Texture> LoadPngFromMemory(std::string_view bytes, std::string name,
                                                      std::string& error);
    // One opaque white pixel: what solid fills and particles stretch.
    static std::shared_ptr<const Texture> White();

    int width() const { return width_; }
    int height() const { return height_; }
    // Unique for the life of the process; renderers key their uploads by it.
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::vector<uint8_t>& pixels() const { return rgba_; }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
    std::string name_;
    uint64_t id_;
};

// Ids of textures destroyed since the last call, for renderers to drop their uploads of them.
// Engine-internal.
std::vector<uint64_t> TakeRetiredTextureIds();

}  // namespace engine
