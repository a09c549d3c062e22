#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;
class Template;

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

// Every sprite a template's objects are given, in the nested templates and the templates it
// names too, each once in the order written: what making it will show.
std::vector<SpriteRef> SpriteRefsOf(const Template& tmpl);

}  // namespace engine
