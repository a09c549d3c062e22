/*
 * Keeps a board in two matching forms: the tile records in model_ and one view per record in
 * tileDict, tied together by tile ID. CreateMap checks a level and passes each record through
 * CreateTile, which adds to both forms; ClearMap empties both, and ApplyMove changes the model
 * first and then lets the moved views follow. The size of the 1x1 template, scaled by sizeAdapt_,
 * underlies the conversion between cells and positions. Dragging is left to a TileDragManager on
 * the same object, and the end of a drag comes back through the event center.
 */
#include "board/TileMap.h"

#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/LevelData.h"
#include "board/LevelValidation.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

// Not zero, so PixelToGrid still has a cell size to divide by when no template supplies one.
constexpr engine::Vector2 kMissingTemplateSize{100, 100};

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

// A 5 x 4 board gives 3 / 5 = 0.6, so five cells of 100 take up 300, as three unscaled ones would;
// a 3 x 2 board stays at 1.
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
    // The listener added in Awake refers to this object and must go before the object does;
    // without an event center there is nothing to remove it from.
    if (!EventCenter::InstanceisNull())
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_DragEnd, this, &TileMap::OnDragEnd);
    ClearMap();
}

bool TileMap::CreateMap(const LevelData& levelData) {
    // Clearing comes before the check, so a refused level leaves an empty board and not the
    // previous one.
    ClearMap();
    if (const std::string problem = FindLevelProblem(levelData); !problem.empty()) {
        engine::Log::Error("[TileMap] 关卡{0}无效，不创建棋盘: {1}", levelData.GetFullLevelID(), problem);
        return false;
    }
    model_ = BoardModel(levelData.Width, levelData.Height, {});
    sizeAdapt_ = ComputeSizeAdapt(Width(), Height());

    const engine::Vector2 cell = GetCellSize();
    // Measured in unscaled cells, unlike GridToPixel: 5 x 4 cells of 100 x 100 give 500 x 400.
    rectTransform().sizeDelta = {cell.x * static_cast<float>(Width()), cell.y * static_cast<float>(Height())};

    for (const TileData& record : levelData.Tiles) {
        // The first record that fails ends the build: tiles made before it stay on the board, and
        // CreateCyclicMap is not reached.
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
    model_.Clear();
    // CreateMap and ClearMap can be called before Awake has set the manager, so it is looked up
    // here, but not added.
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
    // A record that CreateTile refuses is logged and passed over while the rest are still
    // restored, whereas CreateMap stops there.
    for (const TileData& copy : copies) CreateTile(copy);
}

Tile* TileMap::CreateTile(const TileData& tileData) {
    auto prefab = GetTilePrefab(tileData.Type);
    if (!prefab) {
        engine::Log::Error("[TileMap] 格子[ID:{0}]的类型{1}无效，没有对应的格子模板", tileData.ID,
                           static_cast<std::int32_t>(tileData.Type));
        return nullptr;
    }
    // Size and ID are both checked before anything is instantiated, so a refusal here leaves no
    // object behind.
    if (tileDict.contains(tileData.ID) || model_.FindTile(tileData.ID)) {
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
    // The record enters the model before the view attaches to it, because BoardRecord can find a
    // tile only once model_ holds it.
    model_.AddTile(tileData);
    tile->Setup(tileData, nullptr, false, this);
    tile->AttachToBoardRecord();
    tileDict.insert_or_assign(tileData.ID, engine::Ref<Tile>(tile));
    return tile;
}

// An unknown size yields a null template, which CreateTile reports and TemplateSize answers with
// the default size.
std::shared_ptr<const engine::Template> TileMap::GetTilePrefab(TileType type) const {
    return ForTileType(type, Tile1x1Prefab, Tile1x2Prefab, Tile2x1Prefab, Tile2x2Prefab);
}

bool TileMap::ApplyMove(BoardAxis axis, std::int32_t line, std::int32_t distance) {
    if (!model_.ApplyMove(axis, line, distance)) return false;
    // Read after the model has moved. The indices point into Tiles(), whose IDs lead to the views
    // in tileDict; a record without a view is skipped.
    const std::vector<std::size_t> movers = model_.GetBandTileIndices(axis, line);
    for (std::size_t index : movers) {
        auto view = tileDict.find(model_.Tiles()[index].ID);
        if (view != tileDict.end() && view->second) view->second->UpdatePosition(false);
    }
    return true;
}

engine::Vector2 TileMap::GetTilePrefabSize(TileType type) const {
    return TemplateSize(GetTilePrefab(type));
}

engine::Vector2 TileMap::TemplateSize(const std::shared_ptr<const engine::Template>& prefab) {
    if (!prefab || prefab->roots().empty()) return kMissingTemplateSize;
    return prefab->root().rect.sizeDelta.value_or(kMissingTemplateSize);
}

// The size is measured again when the 1x1 template is a different object. cellSizeKnown_ covers
// the first call without a template: both pointers are null and compare equal, so without the flag
// the unmeasured cellSize_ would be returned.
engine::Vector2 TileMap::GetCellSize() const {
    // Asked for every view placed in every frame of a drag; a template never changes its size.
    if (cellSizeTemplate_ != Tile1x1Prefab.get() || !cellSizeKnown_) {
        cellSize_ = GetTilePrefabSize(TileType::Size_1x1);
        cellSizeTemplate_ = Tile1x1Prefab.get();
        cellSizeKnown_ = true;
    }
    return cellSize_;
}

engine::Vector2 TileMap::GetScaledCellSize() const {
    return GetCellSize() * sizeAdapt_;
}

// With cells of 100 scaled by 0.6, cell (2, 1) lies at (120, 60).
engine::Vector2 TileMap::GridToPixel(TileCell cell) const {
    const engine::Vector2 size = GetScaledCellSize();
    return {static_cast<float>(cell.x) * size.x, static_cast<float>(cell.y) * size.y};
}

// Rounds down, where a plain cast would round toward zero: with scaled cells of 60, x = 130 falls
// in column 2 and x = -30 in column -1, while a cast would put -30 in column 0, on the board.
TileCell TileMap::PixelToGrid(engine::Vector2 position) const {
    const engine::Vector2 size = GetScaledCellSize();
    return {static_cast<std::int32_t>(std::floor(position.x / size.x)),
            static_cast<std::int32_t>(std::floor(position.y / size.y))};
}

void TileMap::CreateGridVisuals() {
    if (!dragManager) dragManager = GetComponent<TileDragManager>();
    if (!dragManager) dragManager = gameObject()->AddComponent<TileDragManager>();
    dragManager->CreateGridVisuals(Width(), Height());
}

// Without a manager the request is dropped and not remembered for later.
void TileMap::SetDragEnabled(bool enabled) {
    if (dragManager) dragManager->dragEnabled = enabled;
}

// Sets the same flag as SetDragEnabled, so whichever of the two was called last decides.
void TileMap::SetEditorDragMode(bool isEditorDragMode) {
    if (dragManager) dragManager->dragEnabled = isEditorDragMode;
}

// Only views in tileDict are reached, so wrapped copies are not changed here.
void TileMap::UpdateTileSprites(std::shared_ptr<const engine::Sprite> tile1x1,
                                std::shared_ptr<const engine::Sprite> tile1x2,
                                std::shared_ptr<const engine::Sprite> tile2x1,
                                std::shared_ptr<const engine::Sprite> tile2x2) {
    for (auto& [id, tile] : tileDict) {
        if (!tile || !tile->uiImage || !tile->Data()) continue;
        auto sprite = ForTileType(tile->Data()->Type, tile1x1, tile1x2, tile2x1, tile2x2);
        // ForTileType returned its own copy of the pointer, so moving it leaves the argument
        // intact for the next tile of that size.
        if (sprite) tile->uiImage->sprite = std::move(sprite);
    }
}

void TileMap::OnDragEnd() {
    if (onDataChanged) onDataChanged();
}

// Only the frontmost hit counts: a tile further down the list does not give the board the pointer
// when something else lies on top. The child test is needed because a press on a tile hits the
// tile's object and not the board's.
bool BoardOwnsPointer(const TileMap& board, engine::Vector2 screenPoint) {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return true;
    const std::vector<engine::RaycastResult> hits = events->RaycastAll(screenPoint);
    if (hits.empty() || !hits.front().gameObject) return true;
    const engine::SceneObject* top = hits.front().gameObject;
    return top == board.gameObject() || top->IsChildOf(board.gameObject());
}
