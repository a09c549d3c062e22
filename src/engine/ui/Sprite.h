#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

// A region of a texture with nine-slice borders and a name; atlases cut many from one texture.
class Sprite {
  public:
    std::string name;
    std::shared_ptr<const Texture> texture;
    // The region in texture pixels; (x, y) is its top-left corner, rows counted from the top.
    Rect rect;
    // Nine-slice borders in texture pixels (left, bottom, right, top).
    SliceBorder border;

    // A sprite over the whole texture when `region` is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, Rect region = {},
                                          SliceBorder border = {}, std::string name = {});

    // Loads a PNG through the current loader, cached by path: the same path gives the same
    // sprite. Null, with an error logged, when it cannot be loaded.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    // The default loader: a path relative to Paths::DataRoot() (or absolute); ".png" is added
    // when the name has no extension. The sprite is named after the file stem.
    static std::shared_ptr<Sprite> LoadFromDataFolder(std::string_view path);
    // Swaps where Load looks things up (the asset layer installs its own); null restores the
    // default. Clears the cache.
    using Loader = std::function<std::shared_ptr<Sprite>(std::string_view path)>;
    static void SetLoader(Loader loader);
    static void ClearCache();

    float width() const { return rect.width; }
    float height() const { return rect.height; }
};

}  // namespace engine
