/*
 * Turns sprite references into sprites through one resolver shared by the whole process. Resolve
 * hands the reference to the installed function when there is one, otherwise it joins atlas and
 * name into a path under Resources/ and loads that.
 */
#include "engine/template/SpriteRefs.h"

#include "engine/ui/Sprite.h"

namespace engine {
namespace {
TemplateSprites::Resolver& CurrentResolver() {
    static TemplateSprites::Resolver resolver;
    return resolver;
}
}  // namespace

void TemplateSprites::SetResolver(Resolver resolver) {
    CurrentResolver() = std::move(resolver);
}

std::shared_ptr<const Sprite> TemplateSprites::Resolve(const SpriteRef& ref) {
    if (const Resolver& resolver = CurrentResolver()) return resolver(ref);
    return LoadFromResources(ref);
}

std::shared_ptr<const Sprite> TemplateSprites::LoadFromResources(const SpriteRef& ref) {
    std::string path = "Resources/";
    if (!ref.atlas.empty()) path += ref.atlas + "/";
    path += ref.name;
    return Sprite::Load(path);
}

}  // namespace engine
