/*
 * Builds the small target picture from a level's records and decides whether a board has reached
 * the current level's target. A rebuild clears the old tiles, then sets the size and scale, and
 * only then creates tiles, because each position is computed from those fields. The picture uses
 * the level passed in, while the win check asks the installed source, so both must give the same
 * level for fallback pictures written during the build to count.
 */
#include "board/TargetMapManager.h"

#include <utility>
#include <vector>

#include "board/BoardModel.h"
#include "board/LevelData.h"
#include "board/TileItemPictures.h"
#include "board/TileMap.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

// A function-local static is constructed on first use, so a source can be installed even during
// static initialisation. All managers share it.
TargetMapManager::CurrentLevelSource& Source() {
    static TargetMapManager::CurrentLevelSource source;
    return source;
}

}  // namespace

TargetMapManager::CurrentLevelSource TargetMapManager::SetCurrentLevelSource(CurrentLevelSource source) {
    return std::exchange(Source(), std::move(source));
}

const LevelData* TargetMapManager::CurrentLevel() {
    // The source is called afresh on every request, so a change of level is seen without
    // installing it again.
    return Source() ? Source()() : nullptr;
}

void TargetMapManager::OnDestroy() {
    ClearTargetMap();
}

void TargetMapManager::CreateTargetMap(LevelData& levelData) {
    ClearTargetMap();
    width = levelData.Width;
    height = levelData.Height;
    sizeAdapt = TileMap::ComputeSizeAdapt(width, height);
    for (TileData& record : levelData.TargetTiles) CreateTargetTile(record);
}

void TargetMapManager::ClearTargetMap() {
    for (auto& [id, tile] : targetTileDict) {
        if (!tile) continue;
        // Hiding the tile first keeps it off the picture even if its destruction is not immediate.
        tile->SetActive(false);
        engine::Destroy(tile.get());
    }
    targetTileDict.clear();
}

void TargetMapManager::CreateTargetTile(TileData& tileData) {
    // The tiles are kept by ID: a second record of one ID would leave the first tile unowned, and
    // it would stay on the picture through every rebuild.
    if (targetTileDict.contains(tileData.ID)) {
        engine::Log::Error("[TargetMapManager] 目标格子ID {0} 重复，跳过该格子", tileData.ID);
        return;
    }
    auto prefab = GetTargetPrefab(tileData.Type);
    if (!prefab) return;
    engine::SceneObject* tile = engine::Instantiate(prefab, gameObject());
    if (!tile) return;

    engine::UIRect& rect = tile->rect();
    // With anchors and pivot at the bottom-left, the position below places the tile's own corner,
    // and scaling leaves that corner where it is.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    const engine::Vector2 unit = GetBaseUnitSize();
    const float s = sizeAdapt;
    // A board that is wider than tall is raised by half a unit, a taller one moved right by half.
    engine::Vector2 centring;
    // With a 100-unit template and scale 0.5, a 4x2 board has ratio 2 and its tiles rise by 100 *
    // 0.5 * 0.5 = 25. A square board is not shifted.
    if (width > 0 && height > 0) {
        const float ratio = static_cast<float>(width) / static_cast<float>(height);
        if (ratio > 1) centring.y = unit.y * s * 0.5f;
        if (ratio < 1) centring.x = unit.x * s * 0.5f;
    }
    rect.anchoredPosition = {centring.x + unit.x * s * static_cast<float>(tileData.X),
                             centring.y + unit.y * s * static_cast<float>(tileData.Y)};
    rect.localScale = {s, s, 1};

    if (engine::SceneObject* item = tile->FindChild("Item")) {
        item->SetActive(tileData.HasItem);
        engine::Image* picture = tileData.HasItem ? TileItemPictures::ImageOfHolder(item) : nullptr;
        if (picture) {
            // This must precede the lookup, which reads the picture ID it may fill in. If no
            // sprite is found, the template's own picture stays.
            GiveFallbackPicture(tileData);
            if (auto sprite = TileItemPictures::Get(tileData.ItemImageID))
                picture->sprite = std::move(sprite);
        }
    }
    targetTileDict.insert_or_assign(tileData.ID, engine::Ref<engine::SceneObject>(tile));
}

std::shared_ptr<const engine::Template> TargetMapManager::GetTargetPrefab(TileType type) const {
    return ForTileType(type, Target1x1Prefab, Target1x2Prefab, Target2x1Prefab, Target2x2Prefab);
}

engine::Vector2 TargetMapManager::GetBaseUnitSize() const {
    return TileMap::TemplateSize(Target1x1Prefab);
}

bool TargetMapManager::CheckMapMatchesTarget(const TileMap* tileMap) const {
    if (!tileMap) return false;
    const LevelData* level = CurrentLevel();
    // An empty target never counts as reached, whatever the board holds.
    if (!level || level->TargetTiles.empty()) return false;
    return tileMap->Model().Matches(level->TargetTiles);
}
