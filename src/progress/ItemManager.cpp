/*
 * Resolves picture ids such as "1-11-1" to sprites from three atlases and caches the results.
 * Awake fills the atlas members, InitializeAtlasCache indexes them by name, and the preload
 * routine starts only when all three are present. A lookup goes from the id's chapter to an atlas
 * name, then to the atlas and its sprite, so the index must be filled first. Registration also
 * gives TileItemPictures a lookup that goes through the singleton.
 */
#include "progress/ItemManager.h"

#include <charconv>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "board/TileItemPictures.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Sprite.h"

namespace {

// "1-11-1" -> {"1", "11", "1"}; empty parts are kept.
std::vector<std::string> SplitAtHyphens(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t hyphen = text.find('-', start);
        // For the last part hyphen is npos, and the huge count makes substr take the rest. After a
        // trailing hyphen start equals the size, which substr accepts, giving an empty part.
        parts.push_back(text.substr(start, hyphen - start));
        if (hyphen == std::string::npos) return parts;
        start = hyphen + 1;
    }
}

// Succeeds only if the whole text is a number that fits. The plus sign is skipped by hand because
// from_chars does not accept one. For "5x" value is already 5 when false comes back, so callers
// must test the result.
bool ParseDecimal(const std::string& text, std::int32_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end;
}

// The atlas index and its picture as the build writes them: data/Generated/Atlases/<name>.json.
std::shared_ptr<const engine::SpriteAtlas> LoadGeneratedAtlas(std::string_view name) {
    const auto file = engine::Paths::DataRoot() / "Generated" / "Atlases" / (std::string(name) + ".json");
    // A missing file returns null without a log entry, whereas a file that exists but cannot be
    // read is logged as an error.
    if (!engine::File::Exists(file)) return nullptr;
    auto kind = engine::AssetLoaders::Find<engine::SpriteAtlas>();
    if (!kind || !kind->fromBytes) return nullptr;
    std::string error;
    auto bytes = engine::File::ReadAllText(file, error);
    if (!bytes) {
        engine::Log::Error("ItemManager: 无法读取图集 {0}: {1}", file.string(), error);
        return nullptr;
    }
    engine::AssetSource source;
    source.name = std::string(name);
    source.origin = file.string();
    source.bytes = std::move(*bytes);
    source.file = file;
    return engine::AssetCast<engine::SpriteAtlas>(kind->fromBytes(source));
}

}  // namespace

std::shared_ptr<const engine::SpriteAtlas> ItemManager::LoadAtlas(std::string_view name) {
    // The resource system comes first; the generated file is only the fallback.
    if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>(name)) return atlas;
    return LoadGeneratedAtlas(name);
}

void ItemManager::Awake() {
    SingletonAutoMono<ItemManager>::Awake();
    // A duplicate stops here, so it loads no atlases and starts no second preload.
    if (IsDuplicate()) return;
    // An atlas that is already assigned is kept; only empty members are loaded by name.
    if (!itemAtlas1) itemAtlas1 = LoadAtlas(ATLAS_ITEM1);
    if (!itemAtlas2) itemAtlas2 = LoadAtlas(ATLAS_ITEM2);
    if (!itemAtlas3) itemAtlas3 = LoadAtlas(ATLAS_ITEM3);
    InitializeAtlasCache();
    if (isAtlasesLoaded) StartRoutine(PreloadAllItemImages());
}

void ItemManager::InitializeAtlasCache() {
    atlasCache.clear();
    // The table points at the members, so building it copies no shared pointers.
    const std::pair<const std::shared_ptr<const engine::SpriteAtlas>*, const char*> atlases[] = {
        {&itemAtlas1, ATLAS_ITEM1}, {&itemAtlas2, ATLAS_ITEM2}, {&itemAtlas3, ATLAS_ITEM3}};
    bool allSet = true;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [atlas, name] = atlases[i];
        if (*atlas) {
            atlasCache[name] = *atlas;
            continue;
        }
        // The loop goes on after a missing atlas, so each absent one is logged and those present
        // can still serve lookups.
        allSet = false;
        engine::Log::Error("ItemManager: 图集{0} (itemAtlas{0}) 未在Inspector中引用！", i + 1);
    }
    if (allSet) {
        // Set before the event so that listeners see the loaded state. They run before Awake
        // starts the preload.
        isAtlasesLoaded = true;
        OnAtlasesLoaded.Invoke();
    } else {
        isAtlasesLoaded = false;
        engine::Log::Error("ItemManager: 图集未能全部加载，请在Inspector中检查引用！");
    }
}

std::shared_ptr<const engine::Sprite> ItemManager::GetItemImage(const std::string& imageID) {
    if (auto cached = itemImageCache.find(imageID); cached != itemImageCache.end()) return cached->second;
    return LoadItemImage(imageID);
}

// Returns null for a malformed id, an unknown chapter or an absent atlas. Null results are not
// cached, so the same id is tried again on the next call.
std::shared_ptr<const engine::Sprite> ItemManager::LoadItemImage(const std::string& imageID) {
    if (imageID.empty()) return nullptr;
    if (auto cached = itemImageCache.find(imageID); cached != itemImageCache.end()) return cached->second;

    const std::vector<std::string> parts = SplitAtHyphens(imageID);
    std::int32_t chapter = 0;
    // Only the chapter is parsed; the other two parts matter just as pieces of the sprite's name.
    // "1-11" has too few parts and "-11-1" an empty chapter, so both give null.
    if (parts.size() != 3 || !ParseDecimal(parts[0], chapter)) return nullptr;
    auto atlasName = chapterAtlasMap.find(chapter);
    if (atlasName == chapterAtlasMap.end()) return nullptr;
    auto atlas = atlasCache.find(atlasName->second);
    if (atlas == atlasCache.end() || !atlas->second) return nullptr;

    std::shared_ptr<const engine::Sprite> sprite = atlas->second->GetSprite(imageID);
    if (!sprite) sprite = LoadDefaultSprite();
    if (!sprite) return nullptr;
    // The default picture is also stored under the requested id, so later calls return it without
    // asking the atlas again until the cache is cleared.
    itemImageCache[imageID] = sprite;
    return sprite;
}

// The default comes from the first atlas whatever the chapter, so without that atlas there is no
// fallback.
std::shared_ptr<const engine::Sprite> ItemManager::LoadDefaultSprite() const {
    auto atlas = atlasCache.find(ATLAS_ITEM1);
    if (atlas == atlasCache.end() || !atlas->second) return nullptr;
    return atlas->second->GetSprite(DEFAULT_ITEM_IMAGE_ID);
}

std::string ItemManager::GetTileTypeCode(TileType type) {
    const std::string_view code = TileTypeCode(type);
    // A type without a code is treated as "11".
    return code.empty() ? "11" : std::string(code);
}

std::int32_t ItemManager::GetImageCount(const std::string& tileTypeCode) const {
    auto found = itemImageCounts.find(tileTypeCode);
    return found == itemImageCounts.end() ? 0 : found->second;
}

// Drops the caches but not the atlas members. Uncached lookups then return null until
// InitializeAtlasCache runs again; sprites that callers hold stay alive through their shared
// pointers.
void ItemManager::ClearResources() {
    itemImageCache.clear();
    atlasCache.clear();
    isAtlasesLoaded = false;
}

engine::Routine ItemManager::PreloadAllItemImages() {
    if (!isAtlasesLoaded) co_return;
    [[maybe_unused]] int loaded = 0;
    [[maybe_unused]] int failed = 0;
    for (std::int32_t chapter = 1; chapter <= 7; ++chapter) {
        // code and count refer into itemImageCounts across the waits below, so the map's entries
        // must not be removed while the routine runs.
        for (const auto& [code, count] : itemImageCounts) {
            for (std::int32_t number = 1; number <= count; ++number) {
                // Chapter 2, code "11" and number 3 give "2-11-3", the form LoadItemImage splits
                // again.
                const std::string id = std::to_string(chapter) + "-" + code + "-" + std::to_string(number);
                // Caught for each image, so one failure does not end the whole preload.
                try {
                    if (LoadItemImage(id))
                        ++loaded;
                    else
                        ++failed;
                } catch (const std::exception& error) {
                    engine::Log::Error("加载图片 " + id + " 时发生异常: " + error.what());
                    ++failed;
                }
                // One id per frame spreads the work out, and an id already cached still takes its
                // frame. The wait sits after the handler because co_await is not allowed inside a
                // catch block.
                co_await engine::NextFrame();
            }
        }
    }
}

void RegisterItemManager() {
    engine::ComponentRegistry::Register<ItemManager>("ItemManager", std::vector<engine::FieldSpec>{});
    // The manager is asked for on each lookup instead of being captured, so this can be registered
    // before one exists. Without a manager the picture is null.
    TileItemPictures::SetLookup([](const std::string& imageID) -> std::shared_ptr<const engine::Sprite> {
        ItemManager* manager = ItemManager::Instance();
        return manager ? manager->GetItemImage(imageID) : nullptr;
    });
}
