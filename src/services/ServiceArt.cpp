/*
 * Finds generated UI pictures by name and keeps them for the life of the process. The first
 * request for a name loads the picture and joins it with its border from borders.json; later
 * requests are answered from the map. ServiceArtImage uses the same lookup when it awakes.
 */
#include "services/ServiceArt.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/SpriteRefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace {

// Gives an empty border when the file, the entry or its form is wrong, so the picture still loads.
// An entry must be four numbers: [8, 8, 12, 12] is passed on in that order, while [8, 8] is
// ignored.
engine::SliceBorder BorderOf(const std::filesystem::path& folder, const std::string& name) {
    const auto text = engine::File::ReadAllText(folder / "borders.json");
    if (!text) return {};
    const auto borders = engine::ReadJsonOrDiscarded(*text);
    const auto entry = borders.is_object() ? borders.find(name) : borders.end();
    if (entry == borders.end() || !entry->is_array() || entry->size() != 4) return {};
    for (const auto& value : *entry)
        if (!value.is_number()) return {};
    return {(*entry)[0].get<float>(), (*entry)[1].get<float>(), (*entry)[2].get<float>(),
            (*entry)[3].get<float>()};
}

std::shared_ptr<const engine::Sprite> LoadFromGeneratedFolder(const std::string& name) {
    const auto folder = engine::Paths::DataRoot() / "Generated" / "UI";
    if (!engine::File::Exists(folder / (name + ".png"))) return nullptr;
    auto picture = engine::Sprite::LoadFromDataFolder("Generated/UI/" + name);
    if (!picture) return nullptr;
    return engine::Sprite::Create(picture->texture, picture->rect, BorderOf(folder, name), name);
}

}  // namespace

std::shared_ptr<const engine::Sprite> ServiceArt(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const engine::Sprite>, std::less<>> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    const std::string key(name);
    // The name becomes part of a file path, so separators and dots are refused: "../x" gives null
    // and is not cached.
    if (key.empty() || key.find_first_of("/\\.") != std::string::npos) return nullptr;
    auto sprite = LoadFromGeneratedFolder(key);
    // A null result is cached too, so a picture missing at its first request stays missing until
    // the process ends.
    loaded.emplace(key, sprite);
    return sprite;
}

void ServiceArtImage::Awake() {
    auto* image = GetComponent<engine::Image>();
    if (!image || art.empty()) return;
    // When the picture is missing, the Image keeps the sprite it already has.
    if (auto sprite = ServiceArt(art)) image->sprite = std::move(sprite);
}

void RegisterServiceArtComponents() {
    engine::ComponentRegistry::Register<ServiceArtImage>("ServiceArtImage",
                                                         engine::Field("art", &ServiceArtImage::art));
}
