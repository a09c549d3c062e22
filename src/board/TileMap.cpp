#include "board/TileMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/LevelData.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

constexpr engine::Vector2 kMissingTemplateSize{100, 100};

bool IsKnownType(TileType type) {
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value <= 3;
}

// A copy made the way the board copies records: a new record with every field taken over.
TileData CopyRecord(const TileData& source) {
    return TileData::CopyThroughNewRecord(source);
}

// Deactivated first so that nothing of it is drawn or hit in the rest of the frame.
void DestroyObject(engine::SceneObject* object) {
    if (!object) return;
    object->SetActive(false);
    engine::Destroy(object);
}

}  // namespace

engine::UIRect& TileMap::rectTransform() const {
    return gameObject()->rect();
}

float TileMap::ComputeSizeAdapt(std::int32_t width, std::int32_t height) {
    if (width > 3 || height > 3) return 3.0f / static_cast<float>(std::max(width, height));
    return 1.0f;
}

void TileMap::Awake() {
    dragManager = GetComponent<TileDragManager>();
    if (!dragManager) dragManager = gameObject()->AddComponent<TileDragManager>();
    dragManager->SetTileMap(this);
    EventCenter::Instance()->AddEventListener(E_EventType::E_DragEnd, this, &TileMap::OnDragEnd);
}

void TileMap::OnDestroy() {
    if (!EventCenter::InstanceisNull())
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_DragEnd, this, &TileMap::OnDragEnd);
    ClearMap();
}

bool TileMap::CreateMap(const LevelData& levelData) {
    ClearMap();
    width_ = levelData.Width;
    height_ = levelData.Height;
    sizeAdapt_ = ComputeSizeAdapt(width_, height_);

    const engine::Vector2 cell = GetCellSize();
    rectTransform().sizeDelta = {cell.x * static_cast<float>(width_), cell.y * static_cast<float>(height_)};

    for (const TileData& record : levelData.Tiles) {
        if (!CreateTile(CopyRecord(record))) {
            engine::Log::Error("[TileMap] 棋盘创建中止：格子[ID:{0}]之后的格子没有创建", record.ID);
            return false;
        }
    }
    if (dragManager) dragManager->CreateCyclicMap();
    return true;
}

void TileMap::ClearMap() {
    for (auto& [id, tile] : tileDict)
        if (tile) DestroyObject(tile->gameObject());
    tileDict.clear();
    if (!dragManager) dragManager = GetComponent<TileDragManager>();
    if (dragManager) dragManager->ClearCycleTiles();
}

void TileMap::RestoreMap(const TileDictionary& savedTiles) {
    if (savedTiles.empty()) return;
    // The records are taken before the board is cleared, in case the saved views are among the
    // ones the clearing removes.
    std::vector<TileData> copies;
    for (const auto& [id, tile] : savedTiles)
        if (tile && tile->Data()) copies.push_back(CopyRecord(*tile->Data()));
    ClearMap();
    for (const TileData& copy : copies) CreateTile(copy);
}

Tile* TileMap::CreateTile(const TileData& tileData) {
    auto prefab = GetTilePrefab(tileData.Type);
    if (!prefab) {
        engine::Log::Error("[TileMap] 格子[ID:{0}]的类型{1}无效，没有对应的格子模板", tileData.ID,
                           static_cast<std::int32_t>(tileData.Type));
        return nullptr;
    }
    if (tileDict.contains(tileData.ID)) {
        engine::Log::Error("[TileMap] 格子ID {0} 重复，同一布局中的ID必须唯一", tileData.ID);
        return nullptr;
    }
    engine::SceneObject* object = engine::Instantiate(prefab, TileMapContainer.get());
    Tile* tile = object ? object->GetComponent<Tile>() : nullptr;
    if (!tile) {
        engine::Log::Error("[TileMap] 格子模板{0}上没有Tile组件", prefab->name());
        DestroyObject(object);
        return nullptr;
    }
    tile->Setup(tileData, nullptr, false, this);
    if (tileData.HasItem && !tileData.ItemImageID.empty()) tile->SetItemImage(tileData.ItemImageID);
    tileDict.insert_or_assign(tileData.ID, engine::Ref<Tile>(tile));
    return tile;
}

std::shared_ptr<const engine::Template> TileMap::GetTilePrefab(TileType type) const {
    switch (type) {
        case TileType::Size_1x1:
            return Tile1x1Prefab;
        case TileType::Size_1x2:
            return Tile1x2Prefab;
        case TileType::Size_2x1:
            return Tile2x1Prefab;
        case TileType::Size_2x2:
            return Tile2x2Prefab;
    }
    return nullptr;
}

engine::Vector2 TileMap::GetTilePrefabSize(TileType type) const {
    if (!IsKnownType(type)) return kMissingTemplateSize;
    auto prefab = GetTilePrefab(type);
    if (!prefab || prefab->roots().empty()) return kMissingTemplateSize;
    return prefab->root().rect.sizeDelta.value_or(kMissingTemplateSize);
}

engine::Vector2 TileMap::GetCellSize() const {
    return GetTilePrefabSize(TileType::Size_1x1);
}

engine::Vector2 TileMap::GetScaledCellSize() const {
    return GetCellSize() * sizeAdapt_;
}

engine::Vector2 TileMap::GridToPixel(TileCell cell) const {
    const engine::Vector2 size = GetScaledCellSize();
    return {static_cast<float>(cell.x) * size.x, static_cast<float>(cell.y) * size.y};
}

TileCell TileMap::PixelToGrid(engine::Vector2 position) const {
    const engine::Vector2 size = GetScaledCellSize();
    return {static_cast<std::int32_t>(std::floor(position.x / size.x)),
            static_cast<std::int32_t>(std::floor(position.y / size.y))};
}

std::vector<TileData> TileMap::CurrentTiles() const {
    std::vector<TileData> records;
    records.reserve(tileDict.size());
    for (const auto& [id, tile] : tileDict)
        if (tile && tile->Data()) records.push_back(*tile->Data());
    return records;
}

void TileMap::CreateGridVisuals() {
    if (!dragManager) dragManager = GetComponent<TileDragManager>();
    if (!dragManager) dragManager = gameObject()->AddComponent<TileDragManager>();
    dragManager->CreateGridVisuals(width_, height_);
}

void TileMap::SetDragEnabled(bool enabled) {
    if (dragManager) dragManager->dragEnabled = enabled;
}

void TileMap::SetEditorDragMode(bool isEditorDragMode) {
    if (dragManager) dragManager->dragEnabled = isEditorDragMode;
}

void TileMap::UpdateTileSprites(std::shared_ptr<const engine::Sprite> tile1x1,
                                std::shared_ptr<const engine::Sprite> tile1x2,
                                std::shared_ptr<const engine::Sprite> tile2x1,
                                std::shared_ptr<const engine::Sprite> tile2x2) {
    for (auto& [id, tile] : tileDict) {
        if (!tile || !tile->uiImage || !tile->Data()) continue;
        std::shared_ptr<const engine::Sprite> sprite;
        switch (tile->Data()->Type) {
            case TileType::Size_1x1:
                sprite = tile1x1;
                break;
            case TileType::Size_1x2:
                sprite = tile1x2;
                break;
            case TileType::Size_2x1:
                sprite = tile2x1;
                break;
            case TileType::Size_2x2:
                sprite = tile2x2;
                break;
        }
        if (sprite) tile->uiImage->sprite = std::move(sprite);
    }
}

void TileMap::OnDragEnd() {
    if (onDataChanged) onDataChanged();
}
