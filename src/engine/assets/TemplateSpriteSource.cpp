#include "engine/assets/TemplateSpriteSource.h"

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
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

constexpr std::string_view kGenerated = "Generated/";

// A picture the build generated into the data folder ("Generated/UI/btn_yellow"), with the
// nine-slice border the folder's borders.json gives it ({"btn_yellow": [l, b, r, t]}).
std::shared_ptr<const Sprite> LoadGenerated(const std::string& name) {
    if (name.find("..") != std::string::npos) return nullptr;
    const std::filesystem::path file = Paths::DataRoot() / (name + ".png");
    if (!File::Exists(file)) return nullptr;
    auto picture = Sprite::LoadFromDataFolder(name);
    if (!picture) return nullptr;
    SliceBorder border{};
    std::string error;
    if (auto text = File::ReadAllText(file.parent_path() / "borders.json", error)) {
        const auto borders = nlohmann::json::parse(*text, nullptr, false);
        const auto entry = borders.is_object() ? borders.find(file.stem().string()) : borders.end();
        if (entry != borders.end() && entry->is_array() && entry->size() == 4 && (*entry)[0].is_number())
            border = {(*entry)[0].get<float>(), (*entry)[1].get<float>(), (*entry)[2].get<float>(),
                      (*entry)[3].get<float>()};
    }
    return Sprite::Create(picture->texture, picture->rect, border, file.stem().string());
}

std::shared_ptr<const Sprite> Resolve(const SpriteRef& ref) {
    Loaded& loaded = State();
    if (ref.atlas.empty()) {
        auto it = loaded.pictures.find(ref.name);
        if (it == loaded.pictures.end()) {
            auto picture = ref.name.starts_with(kGenerated) ? LoadGenerated(ref.name) : nullptr;
            if (!picture) picture = Resources::Load<Sprite>(ref.name);
            it = loaded.pictures.emplace(ref.name, std::move(picture)).first;
        }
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
