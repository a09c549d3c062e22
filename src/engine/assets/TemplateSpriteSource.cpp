#include "engine/assets/TemplateSpriteSource.h"

#include <map>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/template/SpriteRefs.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

struct Loaded {
    std::map<std::string, std::shared_ptr<SpriteAtlas>> atlases;  // null: no such atlas
    std::map<std::string, std::shared_ptr<const Sprite>> pictures;
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

std::shared_ptr<const Sprite> Resolve(const SpriteRef& ref) {
    Loaded& loaded = State();
    if (ref.atlas.empty()) {
        auto it = loaded.pictures.find(ref.name);
        if (it == loaded.pictures.end())
            it = loaded.pictures.emplace(ref.name, Resources::Load<Sprite>(ref.name)).first;
        return it->second;
    }
    auto it = loaded.atlases.find(ref.atlas);
    if (it == loaded.atlases.end())
        it = loaded.atlases.emplace(ref.atlas, Resources::Load<SpriteAtlas>(ref.atlas)).first;
    if (!it->second) return TemplateSprites::LoadFromResources(ref);
    return it->second->GetSprite(ref.name);
}

}  // namespace

void InstallTemplateSpriteSource() {
    TemplateSprites::SetResolver(Resolve);
}

void ClearTemplateSpriteSource() {
    State().atlases.clear();
    State().pictures.clear();
}

}  // namespace engine
