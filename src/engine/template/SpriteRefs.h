#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Sprite;

// A sprite as a template names it: a name alone, or a sprite of an atlas.
struct SpriteRef {
    std::string atlas;  // empty: a single picture
    std::string name;
};

// How templates turn sprite references into sprites. The default loads a PNG from the
// resources folder: "UI/button" is Resources/UI/button.png, and atlas "Item1" sprite "1-1-1" is
// Resources/Item1/1-1-1.png. The asset layer installs its own to serve bundles and atlases.
class TemplateSprites {
  public:
    using Resolver = std::function<std::shared_ptr<const Sprite>(const SpriteRef& ref)>;

    // Null restores the default.
    static void SetResolver(Resolver resolver);
    // Null when the sprite cannot be found.
    static std::shared_ptr<const Sprite> Resolve(const SpriteRef& ref);
    static std::shared_ptr<const Sprite> LoadFromResources(const SpriteRef& ref);
};

}  // namespace engine
