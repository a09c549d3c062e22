/*
 * Builds named sprites from a JSON index and a texture. ReadIndex parses the text once;
 * TextureFileOf and StatedSize then let a loader find the texture, or put off decoding it, before
 * FromIndex makes the sprites. A sprite is either a region of the shared atlas texture or, when it
 * names a file and a sibling reader is given, a picture of its own that is read later. A bad index
 * gives no atlas, while a bad sprite entry is logged and skipped.
 */
#include "engine/assets/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/assets/EntryNames.h"
#include "engine/data/JsonText.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFile.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

using Json = nlohmann::json;

std::optional<Json> ParseIndex(std::string_view text, const std::string& origin) {
    Json index;
    try {
        index = ReadJson(text);
    } catch (const JsonTextError& e) {
        Log::Error("[SpriteAtlas] {0}: the index is not JSON: {1}", origin, e.what());
        return std::nullopt;
    }
    // An array or a bare number is valid JSON and gets this far; refusing it lets later code treat
    // the root as an object.
    if (!index.is_object()) {
        Log::Error("[SpriteAtlas] {0}: the index is not a JSON object", origin);
        return std::nullopt;
    }
    return index;
}

bool IsNumber(const Json& j, const char* key) {
    // The `contains` test has to come first: operator[] on a const Json is undefined for a missing
    // key.
    return j.contains(key) && j[key].is_number();
}

}  // namespace

// A parsed index that cannot change. Being const, it is read through the const lookups, which
// never insert a missing key.
class SpriteAtlas::Index {
  public:
    // The parentheses matter: braces can make nlohmann::json wrap the value in a one-element
    // array.
    explicit Index(Json json) : json(std::move(json)) {}
    const Json json;
};

std::shared_ptr<const SpriteAtlas::Index> SpriteAtlas::ReadIndex(std::string_view indexJson,
                                                                 const std::string& origin) {
    auto index = ParseIndex(indexJson, origin);
    if (!index) return nullptr;
    return std::make_shared<const Index>(std::move(*index));
}

// An empty result means failure, and the reason has been logged by then. The name comes from the
// index, so it has to pass the entry name check before a caller joins it to a folder.
std::string SpriteAtlas::TextureFileOf(const Index& parsed, const std::string& origin) {
    const Json& index = parsed.json;
    auto it = index.find("texture");
    if (it == index.end() || !it->is_string()) {
        Log::Error("[SpriteAtlas] {0}: the index names no \"texture\"", origin);
        return {};
    }
    std::string file = it->get<std::string>();
    std::string why;
    if (!IsSafeEntryName(file, why)) {
        Log::Error("[SpriteAtlas] {0}: texture \"{1}\" is not beside the index: {2}", origin, file, why);
        return {};
    }
    return file;
}

bool SpriteAtlas::StatedSize(const Index& parsed, int& width, int& height) {
    const Json& index = parsed.json;
    if (!IsNumber(index, "width") || !IsNumber(index, "height")) return false;
    // The outputs are written before the range test, so they may have changed even when the result
    // is false. Fractions are cut off: a width of 0.5 becomes 0 and counts as not stated.
    width = index["width"].get<int>();
    height = index["height"].get<int>();
    return width > 0 && height > 0;
}

// For callers that hold only the text. One that also needs TextureFileOf or StatedSize should call
// ReadIndex and use the other overload, which avoids parsing twice.
std::shared_ptr<SpriteAtlas> SpriteAtlas::FromIndex(std::string name, std::string_view indexJson,
                                                    std::shared_ptr<const Texture> texture,
                                                    const std::string& origin, SiblingReader readSibling) {
    auto index = ReadIndex(indexJson, origin);
    if (!index) return nullptr;
    return FromIndex(std::move(name), *index, std::move(texture), origin, std::move(readSibling));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromIndex(std::string name, const Index& parsed,
                                                    std::shared_ptr<const Texture> texture,
                                                    const std::string& origin, SiblingReader readSibling) {
    if (!texture) return nullptr;
    const Json* index = &parsed.json;
    auto sprites = index->find("sprites");
    if (sprites == index->end() || !sprites->is_object()) {
        Log::Error("[SpriteAtlas] {0}: the index has no \"sprites\" object", origin);
        return nullptr;
    }
    // Compared as doubles, so a stated 512.5 does not pass for 512. A mismatch is only a warning,
    // because the regions below are checked against the texture's own size.
    if (IsNumber(*index, "width") && IsNumber(*index, "height") &&
        ((*index)["width"].get<double>() != texture->width() ||
         (*index)["height"].get<double>() != texture->height())) {
        Log::Warning("[SpriteAtlas] {0}: the index says {1}x{2} but the texture is {3}x{4}", origin,
                     (*index)["width"].dump(), (*index)["height"].dump(), texture->width(),
                     texture->height());
    }

    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = std::move(name);
    atlas->texture_ = texture;
    for (const auto& [spriteName, region] : sprites->items()) {
        if (!region.is_object() || !IsNumber(region, "x") || !IsNumber(region, "y") ||
            !IsNumber(region, "w") || !IsNumber(region, "h")) {
            Log::Error("[SpriteAtlas] {0}: sprite \"{1}\" needs numbers x, y, w and h", origin, spriteName);
            continue;
        }
        const Rect rect{region["x"].get<float>(), region["y"].get<float>(), region["w"].get<float>(),
                        region["h"].get<float>()};
        // The far edge may touch the texture's edge: in a texture 256 wide, x 192 with w 64 ends
        // at 256 and is kept, while x 193 is refused. Sprites with a file of their own must pass
        // this as well.
        if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
            rect.x + rect.width > static_cast<float>(texture->width()) ||
            rect.y + rect.height > static_cast<float>(texture->height())) {
            Log::Error("[SpriteAtlas] {0}: sprite \"{1}\" lies outside the {2}x{3} texture", origin,
                       spriteName, texture->width(), texture->height());
            continue;
        }
        // Stays at its default when the entry has no "border"; a malformed one drops the whole
        // sprite instead of drawing it unsliced.
        SliceBorder border;
        if (auto b = region.find("border"); b != region.end()) {
            if (!b->is_array() || b->size() != 4 ||
                !std::all_of(b->begin(), b->end(), [](const Json& v) { return v.is_number(); })) {
                Log::Error(
                    "[SpriteAtlas] {0}: sprite \"{1}\" has a border that is not [left, bottom, right, top]",
                    origin, spriteName);
                continue;
            }
            border = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(), (*b)[3].get<float>()};
        }
        // Without a sibling reader, or when "file" is not a string, the sprite is cut from the
        // atlas texture below.
        if (auto file = region.find("file"); readSibling && file != region.end() && file->is_string()) {
            std::string why;
            const std::string relative = file->get<std::string>();
            if (!IsSafeEntryName(relative, why)) {
                Log::Error("[SpriteAtlas] {0}: sprite \"{1}\" names a file outside the atlas: {2}", origin,
                           spriteName, why);
                continue;
            }
            // The art build writes the picture's stored form beside it; where there is none (the
            // browser's data, a hand-made atlas) its PNG is read.
            std::filesystem::path stored(relative);
            // Only the last extension is swapped, so the stored form is looked for in the same
            // folder under the same stem.
            stored.replace_extension(kTextureFileExtension);
            // The picture's size comes from the region, so w 64 and h 32 declare a 64x32 texture
            // before any file is read. Both readers capture copies of what they need, since they
            // may run after this call has returned and the index is gone.
            auto own = Texture::DeferPictureBytes(
                static_cast<int>(rect.width), static_cast<int>(rect.height), spriteName,
                [readSibling, stored = stored.generic_string()](std::string& error) {
                    return readSibling(stored, error);
                },
                [readSibling, relative](std::string& error) { return readSibling(relative, error); });
            // No region is passed, as the picture holds this sprite alone; the border still
            // applies.
            atlas->sprites_.emplace(spriteName, Sprite::Create(std::move(own), {}, border, spriteName));
            continue;
        }
        // These sprites share one texture, and each holds a reference to it.
        atlas->sprites_.emplace(spriteName, Sprite::Create(texture, rect, border, spriteName));
    }
    return atlas;
}

// An unknown name gives null without a log line. Repeated calls return the same shared sprite, not
// a copy.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

// Lists what FromIndex accepted; entries it skipped do not appear.
std::vector<std::string> SpriteAtlas::spriteNames() const {
    std::vector<std::string> names;
    for (const auto& [n, ignored] : sprites_) names.push_back(n);
    return names;
}

}  // namespace engine
