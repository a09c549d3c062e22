/*
 * Builds sprites from textures and keeps the loaded ones in one process-wide cache. Load looks in
 * the cache first, then asks the installed loader or, without one, LoadFromDataFolder, which ends
 * in Create. Replacing the loader empties the cache, so sprites from the old source are not served
 * again.
 */
#include "engine/ui/Sprite.h"

#include <string>
#include <unordered_map>

#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct SpriteCache {
    Sprite::Loader loader;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> byPath;
};

SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect region,
                                       SliceBorder border, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    if (texture && (region.width <= 0 || region.height <= 0))
        region = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Name and size are read from the texture before it is moved into the sprite below.
    if (name.empty() && texture) name = texture->name();
    sprite->name = std::move(name);
    sprite->texture = std::move(texture);
    sprite->rect = region;
    sprite->border = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadFromDataFolder(std::string_view path) {
    std::filesystem::path file(path);
    if (!file.has_extension()) file += ".png";
    if (file.is_relative()) file = Paths::DataRoot() / file;
    std::string error;
    // Decoded when first drawn; a broken picture is logged then and drawn transparent.
    auto texture = Texture::DeferPng(file, error);
    if (!texture) {
        Log::Error("Sprite {0} could not be loaded: {1}", file.string(), error);
        return nullptr;
    }
    return Create(std::move(texture));
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    SpriteCache& cache = Cache();
    const std::string key(path);
    // The key is the path as written, so two spellings of one file give two sprites.
    if (auto it = cache.byPath.find(key); it != cache.byPath.end()) return it->second;
    auto sprite = cache.loader ? cache.loader(path) : LoadFromDataFolder(path);
    if (!sprite) {
        // The default loader has already logged its own failure. Failures are not cached, so a
        // later call tries again.
        if (cache.loader) Log::Error("Sprite {0} could not be loaded", key);
        return nullptr;
    }
    cache.byPath.emplace(key, sprite);
    return sprite;
}

void Sprite::SetLoader(Loader loader) {
    Cache().loader = std::move(loader);
    ClearCache();
}

void Sprite::ClearCache() {
    // Sprites still held elsewhere live on through their shared pointers.
    Cache().byPath.clear();
}

}  // namespace engine
