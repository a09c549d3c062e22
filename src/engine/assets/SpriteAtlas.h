#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Sprite;
class Texture;

// Many sprites cut from one texture, described by a JSON index beside the PNG:
//   {"texture": "Item1.png", "width": W, "height": H,
//    "sprites": {"1-11-1": {"x": 0, "y": 0, "w": 128, "h": 128, "border": [l, b, r, t]}}}
// x and y are the region's top-left corner in pixels, rows counted from the top; "border" (nine-
// slice borders) is optional. A sprite may also name its own picture file beside the index,
// "file": "Item1/1-11-1.png", w x h pixels: then it is decoded from there, alone, when it is first
// drawn, and the atlas texture is not needed for it.
class SpriteAtlas {
  public:
    // Reads a file beside the index; null with the reason in `error` when there is none.
    using SiblingReader =
        std::function<std::optional<std::string>(std::string_view relative, std::string& error)>;

    // An index read once for all that is asked of it below.
    class Index;
    // Null, with the reason logged against `origin`, when the text is not a JSON object.
    static std::shared_ptr<const Index> ReadIndex(std::string_view indexJson, const std::string& origin);

    // Null, with the reasons logged against `origin`, when the index cannot be used. A sprite
    // whose region does not fit the texture is left out with an error. Without `readSibling`,
    // sprites that name their own file are cut from the texture instead.
    static std::shared_ptr<SpriteAtlas> FromIndex(std::string name, const Index& index,
                                                  std::shared_ptr<const Texture> texture,
                                                  const std::string& origin, SiblingReader readSibling = {});
    static std::shared_ptr<SpriteAtlas> FromIndex(std::string name, std::string_view indexJson,
                                                  std::shared_ptr<const Texture> texture,
                                                  const std::string& origin, SiblingReader readSibling = {});
    // The texture size the index states; false when it states none.
    static bool StatedSize(const Index& index, int& width, int& height);
    // The texture file the index names; empty with an error logged when it names none.
    static std::string TextureFileOf(const Index& index, const std::string& origin);

    std::string name;

    // The sprite of that name, or null.
    std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;
    size_t spriteCount() const { return sprites_.size(); }
    std::vector<std::string> spriteNames() const;
    const std::shared_ptr<const Texture>& texture() const { return texture_; }

  private:
    std::shared_ptr<const Texture> texture_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
