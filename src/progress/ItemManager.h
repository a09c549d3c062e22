#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "board/TileType.h"
#include "core/SingletonAutoMono.h"
#include "engine/data/OrderedMap.h"
#include "engine/routine/Routine.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {
class Sprite;
class SpriteAtlas;
}  // namespace engine

// Turns item picture IDs ("1-11-1": chapter, tile-size code, number) into sprites. The pictures
// are packed into three atlases, one per group of chapters; every sprite found is cached, an ID
// missing from its atlas shows the default picture "1-11-1", and after start-up the cache is
// warmed one picture per frame.
class ItemManager : public SingletonAutoMono<ItemManager> {
  public:
    // The pictures of chapters 1-3, 4-6 and 7. Those not set by the scene are loaded by name when
    // the manager is created.
    std::shared_ptr<const engine::SpriteAtlas> itemAtlas1;
    std::shared_ptr<const engine::SpriteAtlas> itemAtlas2;
    std::shared_ptr<const engine::SpriteAtlas> itemAtlas3;

    static constexpr const char* ATLAS_ITEM1 = "Item1";
    static constexpr const char* ATLAS_ITEM2 = "Item2";
    static constexpr const char* ATLAS_ITEM3 = "Item3";
    static constexpr const char* DEFAULT_ITEM_IMAGE_ID = "1-11-1";

    std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>> atlasCache;
    std::unordered_map<std::string, std::shared_ptr<const engine::Sprite>> itemImageCache;
    // Pictures per chapter for each tile-size code.
    const engine::OrderedMap<std::string, std::int32_t> itemImageCounts{
        {"11", 5}, {"12", 2}, {"21", 2}, {"22", 2}};
    const std::map<std::int32_t, std::string> chapterAtlasMap{
        {1, ATLAS_ITEM1}, {2, ATLAS_ITEM1}, {3, ATLAS_ITEM1}, {4, ATLAS_ITEM2},
        {5, ATLAS_ITEM2}, {6, ATLAS_ITEM2}, {7, ATLAS_ITEM3}};
    bool isAtlasesLoaded = false;
    // Fired when all three atlases are registered.
    engine::UIEvent<> OnAtlasesLoaded;

    void Awake() override;

    // The sprite for a picture ID, or null: the cache first, then the atlases.
    std::shared_ptr<const engine::Sprite> GetItemImage(const std::string& imageID);
    std::shared_ptr<const engine::Sprite> LoadItemImage(const std::string& imageID);
    // The sprite "1-11-1" of atlas "Item1".
    std::shared_ptr<const engine::Sprite> LoadDefaultSprite() const;
    // "11", "12", "21" or "22"; "11" for any other value.
    static std::string GetTileTypeCode(TileType type);
    // Pictures per chapter for a tile-size code; 0 for an unknown code.
    std::int32_t GetImageCount(const std::string& tileTypeCode) const;
    bool IsAtlasesLoaded() const { return isAtlasesLoaded; }
    void ClearResources();
    void InitializeAtlasCache();
    engine::Routine PreloadAllItemImages();

    // An atlas by name ("Item1"): from the resources folders, else from the atlases the build
    // generates into the data folder. Null when neither has it.
    static std::shared_ptr<const engine::SpriteAtlas> LoadAtlas(std::string_view name);
};

// Registers the ItemManager component type and makes the manager the board's source of item
// pictures (created on first use). Call once at start, after RegisterBoardComponents.
void RegisterItemManager();
