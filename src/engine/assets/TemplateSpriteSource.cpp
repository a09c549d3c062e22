#include "engine/assets/TemplateSpriteSource.h"

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/template/SpriteRefs.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

struct Loaded {
    std::map<std::string, std::shared_ptr<SpriteAtlas>> atlases;  // null: no such atlas
    std::map<std::string, std::shared_ptr<const Sprite>> pictures;
    std::map<std::filesystem::path, nlohmann::ordered_json> borders;  // by folder; null: none there
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

// Nine-slice borders the art build wrote beside its pictures ("UI/borders.json"), by picture;
// each folder's file is read once.
SliceBorder GeneratedBorder(const std::filesystem::path& folder, const std::string& stem) {
    auto it = State().borders.find(folder);
    if (it == State().borders.end()) {
        std::string error;
        const auto text = File::ReadAllText(folder / "borders.json", error);
        it = State()
                 .borders.emplace(folder, text ? ReadJsonOrDiscarded(*text) : nlohmann::ordered_json())
                 .first;
    }
    const nlohmann::ordered_json& borders = it->second;
    if (!borders.is_object() || !borders.contains(stem)) return {};
    const auto& b = borders[stem];
    if (!b.is_array() || b.size() != 4) return {};
    return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

// A picture the build generated: "UI/btn_yellow" is Generated/UI/btn_yellow.png in the data
// folder, with its nine-slice border when the build recorded one. Null when there is none.
// Its pixels are decoded when it is first drawn: the game scene makes every panel at its start,
// the shop's eight board previews and every chapter picture among them.
std::shared_ptr<const Sprite> LoadGenerated(const std::string& name) {
    const auto file = Paths::DataRoot() / "Generated" / (name + ".png");
    if (!File::Exists(file)) return nullptr;
    std::string error;
    auto texture = Texture::DeferPng(file, error);
    if (!texture) return nullptr;
    const std::string stem = file.stem().string();
    return Sprite::Create(std::move(texture), {}, GeneratedBorder(file.parent_path(), stem), stem);
}

std::shared_ptr<const Sprite> Resolve(const SpriteRef& ref) {
    Loaded& loaded = State();
    if (ref.atlas.empty()) {
        auto it = loaded.pictures.find(ref.name);
        // A failed load is stored as null too, so a missing picture is not searched for again
        // until the cache is cleared.
        if (it == loaded.pictures.end()) {
            std::shared_ptr<const Sprite> sprite = Resources::Load<Sprite>(ref.name);
            if (!sprite) sprite = LoadGenerated(ref.name);
            it = loaded.pictures.emplace(ref.name, std::move(sprite)).first;
        }
        return it->second;
    }
    auto it = loaded.atlases.find(ref.atlas);
    if (it == loaded.atlases.end())
        it = loaded.atlases.emplace(ref.atlas, Resources::Load<SpriteAtlas>(ref.atlas)).first;
    // Only a missing atlas falls back; an atlas that lacks the sprite answers with GetSprite's
    // null.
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
    State().borders.clear();
}

}  // namespace engine
