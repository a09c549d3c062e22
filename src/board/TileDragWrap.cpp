// The wrapped copies of the board, the displacement of the sliding group while the pointer moves,
// and the release: snap, move, rebuild, events.
#include <cmath>
#include <exception>
#include <string>
#include <unordered_set>
#include <utility>

#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

// The ring of eight shifted images of the board around it, in the order the copies are made.
constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

void TileDragManager::CreateCyclicMap() {
    if (!tileMap) return;
    ++copyRefreshes_;
    const std::vector<std::int32_t> highlighted = originalTileColors.Keys();
    const std::int32_t width = tileMap->Width();
    const std::int32_t height = tileMap->Height();
    if (width <= 0 || height <= 0) {
        ClearCycleTiles();
        return;
    }

    std::vector<Tile*> originals;
    originals.reserve(tileMap->tileDict.size());
    for (auto& [id, tile] : tileMap->tileDict)
        if (tile) originals.push_back(tile.get());
    // A release rebuilds the ring several times over; the copies of the last build are brought up
    // to date in place rather than destroyed and made again.
    if (!RefreshCycleTiles(originals)) {
        ClearCycleTiles();
        for (Tile* original : originals)
            for (const auto& [dx, dy] : kRing) CreateCycleTile(original, dx * width, dy * height);
    }

    FixAllTilesTransparency();
    RestoreHighlightedTiles(highlighted);
}

bool TileDragManager::RefreshCycleTiles(const std::vector<Tile*>& originals) {
    if (cycleTileDict.empty() || cycleTileDict.size() != originals.size()) return false;
    for (Tile* original : originals) {
        auto copies = cycleTileDict.find(original->Data() ? original->Data()->ID : -1);
        if (copies == cycleTileDict.end() || copies->second.size() != std::size(kRing)) return false;
        for (auto& copy : copies->second)
            if (!copy || copy->gameObject()->destroyPending() || !copy->Data() ||
                copy->Data()->Type != original->Data()->Type)
                return false;
    }
    // Copies still in the sliding group keep their colours, as the copies they stand for would
    // until destroyed; the others start over as a new copy of the template does.
    std::unordered_set<const Tile*> inGroup;
    for (const auto& member : currentSlidingGroup)
        if (member) inGroup.insert(member.get());
    const std::int32_t width = tileMap->Width();
    const std::int32_t height = tileMap->Height();
    for (Tile* original : originals) {
        const TileData& source = *original->Data();
        auto& copies = cycleTileDict.find(source.ID)->second;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            Tile* copy = copies[i].get();
            TileData record = TileData::CopyThroughNewRecord(source);
            record.X += kRing[i][0] * width;
            record.Y += kRing[i][1] * height;
            copy->gameObject()->SetActive(true);
            if (copy->uiImage && !inGroup.count(copy)) {
                auto colour = cycleTemplateColors_.find(record.Type);
                if (colour != cycleTemplateColors_.end()) copy->uiImage->color = colour->second;
            }
            const TileData& shown = *copy->Data();
            if (shown.X == record.X && shown.Y == record.Y && shown.HasItem == record.HasItem &&
                shown.ItemImageID == record.ItemImageID) {
                // The same picture at the same cell: only back to its place and, like a new copy,
                // hidden until the transparency fix.
                copy->rectTransform().anchoredPosition = tileMap->GridToPixel({record.X, record.Y});
                if (copy->uiImage && !inGroup.count(copy)) copy->uiImage->color.a = 0;
            } else {
                copy->Setup(record, nullptr, true, tileMap.get());
            }
            if (copy->uiImage && original->uiImage) copy->uiImage->sprite = original->uiImage->sprite;
        }
    }
    return true;
}

void TileDragManager::CreateCycleTile(Tile* originalTile, std::int32_t offsetX, std::int32_t offsetY) {
    if (!originalTile || !originalTile->Data() || !tileMap) return;
    const TileData& source = *originalTile->Data();
    TileData record = TileData::CopyThroughNewRecord(source);
    record.X += offsetX;
    record.Y += offsetY;
    if (record.X >= 0 && record.X < tileMap->Width() && record.Y >= 0 && record.Y < tileMap->Height()) return;

    auto prefab = tileMap->GetTilePrefab(record.Type);
    if (!prefab) return;
    engine::SceneObject* object = engine::Instantiate(prefab, tileMap->TileMapContainer.get());
    if (!object) return;
    engine::UIRect& rect = object->rect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = tileMap->GridToPixel({record.X, record.Y});
    Tile* copy = object->GetComponent<Tile>();
    if (copy && copy->uiImage) cycleTemplateColors_.insert_or_assign(record.Type, copy->uiImage->color);
    if (!copy) {
        // Nothing to register: the object is no tile view.
        object->SetActive(false);
        engine::Destroy(object);
        return;
    }
    copy->Setup(record, nullptr, true, tileMap.get());
    if (copy->uiImage && originalTile->uiImage) copy->uiImage->sprite = originalTile->uiImage->sprite;
    cycleTileDict[source.ID].emplace_back(copy);
}

void TileDragManager::ClearCycleTiles() {
    for (auto& [id, copies] : cycleTileDict) {
        for (auto& copy : copies) {
            if (!copy) continue;
            // Switched off at once so that nothing of it is drawn in the rest of the frame.
            copy->gameObject()->SetActive(false);
            engine::Destroy(copy->gameObject());
        }
    }
    cycleTileDict.clear();
}

void TileDragManager::MoveSlidingGroup(bool isRow, float offset) {
    if (std::fabs(offset) < 1 || currentSlidingGroup.empty() || !tileMap) return;
    const auto colors = NoteGroupColors();
    for (auto& member : currentSlidingGroup) {
        Tile* tile = member.get();
        if (!tile) continue;
        const TileData* data = tile->Data();
        if (!data) {
            engine::Log::Error("MoveSlidingGroup: 移动格子时出错: 格子没有数据");
            continue;
        }
        const engine::Vector2 home = tileMap->GridToPixel({data->X, data->Y});
        const engine::Vector2 shifted =
            isRow ? home + engine::Vector2{offset, 0} : home + engine::Vector2{0, offset};
        tile->SetVisualPosition(shifted.x, shifted.y);
        auto noted = colors.find(data->ID);
        if (tile->uiImage && noted != colors.end()) tile->uiImage->color = noted->second;
    }
}

void TileDragManager::HandleDragEnd() {
    if (!isDragging || !tileMap) return;
    // The band moved exactly when the snap found a distance other than 0: a release at no offset,
    // or at about a whole number of board lengths, leaves it where it was and costs no step.
    bool moved = false;
    const TileData* refusing = nullptr;
    settlingRelease_ = true;
    if (dragDirection == 1 && lastDraggedRowY >= 0) {
        refusing = FindRefusingTile(true, lastDraggedRowY, rowOffset);
        moved = EndRowDrag(lastDraggedRowY, rowOffset);
    } else if (dragDirection == 2 && lastDraggedColX >= 0) {
        refusing = FindRefusingTile(false, lastDraggedColX, colOffset);
        moved = EndColumnDrag(lastDraggedColX, colOffset);
    }
    settlingRelease_ = false;
    const std::int32_t refusingId = refusing && !moved ? refusing->ID : -1;

    ClearSlidingGroup();
    selectedTile = nullptr;
    isDragging = false;
    currentDraggingRows.clear();
    currentDraggingColumns.clear();
    CreateCyclicMap();
    SyncAllTilesVisualPosition();

    if (refusingId >= 0) {
        FlashTile(refusingId);
        if (onMoveRefused) onMoveRefused(refusingId);
    }
    if (isEditorMode) return;
    if (moved) EventCenter::Instance()->EventTrigger(E_EventType::E_MapMove);
    EventCenter::Instance()->EventTrigger(E_EventType::E_DragEnd);
}

// The snap works modulo the board length, so an offset past the drag's clamp needs no clamp here.
bool TileDragManager::EndRowDrag(std::int32_t rowY, float xOffset) {
    return HandleAxisDrag(true, rowY, xOffset);
}

bool TileDragManager::EndColumnDrag(std::int32_t colX, float yOffset) {
    return HandleAxisDrag(false, colX, yOffset);
}

const TileData* TileDragManager::FindRefusingTile(bool isRow, std::int32_t index, float offset) const {
    if (!tileMap) return nullptr;
    const engine::Vector2 scaled = tileMap->GetScaledCellSize();
    const float scaledLength = isRow ? scaled.x : scaled.y;
    const std::int32_t size = isRow ? tileMap->Width() : tileMap->Height();
    if (scaledLength <= 0 || size < 2) return nullptr;
    const auto wanted = static_cast<std::int32_t>(std::lround(offset / scaledLength));
    if (BoardModel::WrapAnchor(0, wanted, size) == 0) return nullptr;
    return tileMap->Model().FindTileAcrossSeam(isRow ? BoardAxis::Row : BoardAxis::Column, index, wanted);
}

bool TileDragManager::HandleAxisDrag(bool isRow, std::int32_t index, float offset) {
    if (!tileMap) return false;
    const engine::Vector2 scaled = tileMap->GetScaledCellSize();
    const float scaledLength = isRow ? scaled.x : scaled.y;
    if (scaledLength <= 0) return false;
    // In the cells the board shows, which is where the player sees the band.
    const float cells = offset / scaledLength;
    const MoveDirection direction = isRow ? (offset > 0 ? MoveDirection::Right : MoveDirection::Left)
                                          : (offset > 0 ? MoveDirection::Down : MoveDirection::Up);
    const std::int32_t distance = GetValidMoveDistance(direction, index, cells);
    if (distance == 0) return false;

    engine::RoutineHandle& handle = isRow ? currentAlignRowCoroutine : currentAlignColumnCoroutine;
    if (handle) StopRoutine(handle);
    handle = {};
    const engine::RoutineHandle started = StartRoutine(GridAlign(isRow, index, offset, distance));
    // The alignment has run to its end inside StartRoutine; its handle stays recorded.
    (isRow ? currentAlignRowCoroutine : currentAlignColumnCoroutine) = started;
    return true;
}

engine::Routine TileDragManager::GridAlign(bool isRow, std::int32_t index, float /*currentOffset*/,
                                           std::int32_t targetOffset) {
    engine::RoutineHandle& handle = isRow ? currentAlignRowCoroutine : currentAlignColumnCoroutine;
    if (!tileMap) {
        handle = {};
        co_return;
    }
    if (currentSlidingGroup.empty()) GetSlidingGroup(isRow, index);
    if (currentSlidingGroup.empty()) {
        handle = {};
        co_return;
    }
    if (targetOffset == 0) {
        SyncAllTilesVisualPosition();
        CleanupAfterAlignment(isRow);
        co_return;
    }
    try {
        UpdateSlidingGroupDataPosition(isRow, targetOffset);
        // Within a release the release itself brings the copies and the views up to date, once.
        if (!settlingRelease_) {
            CreateCyclicMap();
            FixAllTilesTransparency();
            SyncAllTilesVisualPosition();
        }
        CleanupAfterAlignment(isRow);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("GridAlign执行错误: ") + error.what() + "\n" +
                           (isRow ? "GridAlign(row " : "GridAlign(column ") + std::to_string(index) + ", " +
                           std::to_string(targetOffset) + ")");
        FixAllTilesTransparency();
    }
}

void TileDragManager::UpdateSlidingGroupDataPosition(bool isRow, std::int32_t offset) {
    if (offset == 0 || !tileMap || tileMap->tileDict.empty()) return;
    // The group is the band through any of its lines: the line of its first real tile names it.
    const TileData* first = nullptr;
    for (auto& member : currentSlidingGroup) {
        Tile* tile = member.get();
        if (tile && !tile->IsCycleTile() && tile->Data()) {
            first = tile->Data();
            break;
        }
    }
    if (!first) return;
    const std::int32_t line = isRow ? first->Y : first->X;
    if (!tileMap->ApplyMove(isRow ? BoardAxis::Row : BoardAxis::Column, line, offset)) {
        engine::Log::Error(
            "更新滑动组数据位置时出错: 距离{0}会让格子跨过棋盘边缘\n"
            "UpdateSlidingGroupDataPosition({1}, {0})",
            offset, isRow ? "row" : "column");
        return;
    }
    if (!settlingRelease_) CreateCyclicMap();
}

void TileDragManager::SyncAllTilesVisualPosition() {
    if (!tileMap) return;
    ++snaps_;
    const auto colors = NoteGroupColors();
    ForEachView([this](Tile& tile) {
        if (const TileData* data = tile.Data())
            tile.rectTransform().anchoredPosition = tileMap->GridToPixel({data->X, data->Y});
    });
    FixAllTilesTransparency();
    RestoreHighlightedTilesColor(colors);
}

void TileDragManager::CleanupAfterAlignment(bool isRow) {
    ClearSlidingGroup();
    if (isRow) {
        lastDraggedRowY = -1;
        currentDraggingRows.clear();
        currentAlignRowCoroutine = {};
    } else {
        lastDraggedColX = -1;
        currentDraggingColumns.clear();
        currentAlignColumnCoroutine = {};
    }
}

void TileDragManager::RebuildCyclicMapWithNewSkin() {
    const std::vector<std::int32_t> highlighted = originalTileColors.Keys();
    ClearCycleTiles();
    CreateCyclicMap();
    FixAllTilesTransparency();
    RestoreHighlightedTiles(highlighted);
    SyncAllTilesVisualPosition();
}
