// The level editor's pointer work: the preview of the tile to be placed, placing on a left click,
// removing on a right click or a long press, and the small setters the panel calls.
#include <algorithm>
#include <cmath>
#include <string>

#include "board/Tile.h"
#include "board/TileMap.h"
#include "editor/LevelEditor.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

// Both tints share the alpha 0.5, so only the hue tells a free cell from a refused one.
const engine::Color kFits{1, 1, 1, 0.5f};
const engine::Color kDoesNotFit{1, 0.3f, 0.3f, 0.5f};

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// SetCurrentTileType casts an index without checking it, so a type that TypeDefaults lacks is
// named by its number in the log.
std::string TileTypeName(TileType type) {
    auto found = TileData::TypeDefaults.find(type);
    return found == TileData::TypeDefaults.end() ? std::to_string(static_cast<int>(type)) : found->second;
}

}  // namespace

bool LevelEditor::CheckOverlap(const TileData& existingTile, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height) {
    return existingTile.Overlaps(x, y, width, height);
}

std::int32_t LevelEditor::GetTileWidth(TileType type) {
    return TileWidthOf(type);
}

std::int32_t LevelEditor::GetTileHeight(TileType type) {
    return TileHeightOf(type);
}

// Tests currentLevel's tiles, not the views on the board. On a board 4 wide, a tile 2 wide fits at
// x = 2 (2 + 2 is not above 4) but not at x = 3 (5 is). Without a level nothing fits.
bool LevelEditor::CanPlaceAt(TileCell cell) const {
    if (!currentLevel) return false;
    const std::int32_t w = GetTileWidth(currentTileType);
    const std::int32_t h = GetTileHeight(currentTileType);
    if (cell.x < 0 || cell.y < 0 || cell.x + w > currentLevel->Width || cell.y + h > currentLevel->Height)
        return false;
    return std::none_of(currentLevel->Tiles.begin(), currentLevel->Tiles.end(),
                        [&](const TileData& tile) { return CheckOverlap(tile, cell.x, cell.y, w, h); });
}

// The search starts at the tile map, whose canvas is the one that matters for pointer conversion,
// and at the editor's own object only when there is no tile map.
engine::Canvas* LevelEditor::FindCanvas() const {
    engine::SceneObject* from = TileMap ? TileMap->gameObject() : gameObject();
    return from ? from->GetComponentInParent<engine::Canvas>() : nullptr;
}

// Reads TileMap and its container without testing them, so both must exist before the call. The
// camera comes from parentCanvas, and is null when no canvas was found.
bool LevelEditor::ScreenToContainer(engine::Vector2 screenPos, engine::Vector2& local) const {
    const engine::Camera* camera = parentCanvas ? parentCanvas->eventCamera() : nullptr;
    return engine::UIRect::ScreenPointToLocalPoint(TileMap->TileMapContainer->rect(), screenPos, camera,
                                                   local);
}

void LevelEditor::SetCurrentTileType(std::int32_t typeIndex) {
    // The index must be the numeric value of a TileType, as it is taken without a range check.
    currentTileType = static_cast<TileType>(typeIndex);
    // ForceUpdatePreview returns before its own clearing when there is no tile map; clearing here
    // removes the preview of the old size in that case too.
    ClearPreviewTile();
    ForceUpdatePreview();
}

void LevelEditor::SetHasItem(bool hasItem) {
    // The flag is read when a preview is created and when a tile is placed.
    currentHasItem = hasItem;
    UpdatePreviewTile();
}

void LevelEditor::SetCurrentItemImageID(const std::string& imageID) {
    // An empty ID is ignored, so the picture chosen before stays in use.
    if (imageID.empty()) return;
    currentItemImageID = imageID;
    engine::Log::Info("当前道具图片ID已更新为: " + imageID);
    UpdatePreviewTile();
}

void LevelEditor::SetEditorDragMode(bool isDrag) {
    isDragMode = isDrag;
    // Leaving drag mode needs no counterpart: the next UpdatePreviewTile finds no preview and
    // creates one.
    if (isDrag) ClearPreviewTile();
}

void LevelEditor::ForceUpdatePreview() {
    if (!TileMap) {
        engine::Log::Error("TileMap引用为空，无法更新预览");
        return;
    }
    // Found before the preview is placed, because ScreenToContainer takes its camera from
    // parentCanvas. A missing canvas only warns.
    parentCanvas = FindCanvas();
    if (!parentCanvas) engine::Log::Warning("找不到父Canvas组件，UI模式可能不能正常工作");
    ClearPreviewTile();
    if (!currentLevel) {
        engine::Log::Warning("当前没有关卡数据，跳过预览创建");
        return;
    }
    CreatePreviewTile();
    // In drag mode this call clears the preview just created, so none remains on the board.
    UpdatePreviewTile();
    engine::Log::Info("预览瓦片已更新: 类型={0}, UI模式={1}", TileTypeName(currentTileType),
                      BoolText(parentCanvas.get() != nullptr));
}

// The three handles are dropped together: previewRectTransform is a raw pointer into the destroyed
// object and would dangle if it outlived previewTile.
void LevelEditor::ClearPreviewTile() {
    if (previewTile) engine::Destroy(previewTile.get());
    previewTile = nullptr;
    previewRectTransform = nullptr;
    previewImage = nullptr;
}

void LevelEditor::CheckUIMode() {
    engine::Canvas* canvas = FindCanvas();
    if (!canvas) engine::Log::Warning("找不到父Canvas组件，UI模式可能不能正常工作");
    // An unchanged canvas, including none before and none now, leaves the preview alone; only a
    // real change pays for a rebuild.
    if (canvas == parentCanvas.get()) return;
    parentCanvas = canvas;
    ClearPreviewTile();
    if (currentLevel && TileMap) {
        CreatePreviewTile();
        UpdatePreviewTile();
    }
}

// Creates the preview on demand, so other methods may clear it and leave its return to the next
// call.
void LevelEditor::UpdatePreviewTile() {
    if (!currentLevel) {
        engine::Log::Warning("当前没有关卡数据，无法更新预览瓦片");
        return;
    }
    if (isDragMode) {
        ClearPreviewTile();
        return;
    }
    if (!previewTile) {
        CreatePreviewTile();
        // CreatePreviewTile reports failure only by leaving previewTile null.
        if (!previewTile) {
            engine::Log::Warning("创建预览瓦片失败");
            return;
        }
    }
    // The position comes first: it sets lastGridPosition, which CheckIfCanPlace then tests. If the
    // pointer can't be converted, the cell of the last successful update is tested again.
    UpdatePreviewPosition(engine::Input::mousePosition());
    CheckIfCanPlace();
}

void LevelEditor::CreatePreviewTile() {
    ClearPreviewTile();
    if (!TileMap) return;
    auto prefab = TileMap->GetTilePrefab(currentTileType);
    if (!prefab) {
        engine::Log::Error("找不到类型为{0}的预制体", TileTypeName(currentTileType));
        return;
    }
    if (!TileMap->TileMapContainer) {
        engine::Log::Error("TileMap.TileMapContainer未指定，请在Inspector中拖拽设置");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(prefab, TileMap->TileMapContainer.get());
    if (!copy) return;
    engine::UIRect& rect = copy->rect();
    // With anchors and pivot all at {0, 0}, GridToPixel's result can be assigned directly, with no
    // correction for the tile's size.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = TileMap->GridToPixel({0, 0});
    if (Tile* view = copy->GetComponent<Tile>()) {
        TileData record(0, 0, currentTileType, currentHasItem,
                        currentHasItem ? currentItemImageID : std::string());
        // Keeps the preview out of the IDs PlaceTile hands out, which count up from nextTileID.
        record.ID = -1;
        view->Setup(record, nullptr, false, TileMap.get());
        // The preview keeps the looks only: no tile record the board or the drag logic could find.
        engine::DestroyImmediate(view);
    }
    copy->name = "PreviewTile";
    previewTile = copy;
    previewRectTransform = &copy->rect();
    // Looks on the object itself, then among its children, and adds an image as the last resort,
    // because tinting needs one.
    previewImage = copy->GetComponent<engine::Image>();
    if (!previewImage) previewImage = copy->GetComponentInChildren<engine::Image>(true);
    if (!previewImage) previewImage = copy->AddComponent<engine::Image>();
    // The preview never catches the pointer.
    for (engine::Graphic* graphic : copy->GetComponentsInChildren<engine::Graphic>(true))
        graphic->raycastTarget = false;
    SetPreviewTransparency();
    const engine::Vector2 pixel = rect.anchoredPosition;
    engine::Log::Info("预览瓦片创建成功: 类型={0}, 网格位置=({1},{2}), 像素位置=({3},{4}), 图片ID={5}",
                      TileTypeName(currentTileType), 0, 0, pixel.x, pixel.y, currentItemImageID);
}

void LevelEditor::SetPreviewTransparency() {
    if (previewTile && previewImage) previewImage->color = kFits;
}

void LevelEditor::UpdatePreviewPosition(engine::Vector2 screenPos) {
    if (!previewRectTransform || !previewTile || !TileMap) {
        engine::Log::Warning("预览瓦片更新失败: 缺少必要组件");
        return;
    }
    if (!TileMap->TileMapContainer) {
        engine::Log::Warning("TileMapContainer不是RectTransform组件");
        return;
    }
    engine::Vector2 local;
    if (!ScreenToContainer(screenPos, local)) {
        engine::Log::Warning("坐标转换失败");
        return;
    }
    TileCell cell = TileMap->PixelToGrid(local);
    if (currentLevel) {
        const std::int32_t w = GetTileWidth(currentTileType);
        const std::int32_t h = GetTileHeight(currentTileType);
        // Keeps the whole tile on the board: with width 4 and a tile 2 wide, column 3 becomes 2
        // and column -1 becomes 0. A tile wider than the board gives a negative cell (1 - 2 = -1),
        // which CanPlaceAt refuses.
        cell.x = cell.x < 0 ? 0 : std::min(cell.x, currentLevel->Width - w);
        cell.y = cell.y < 0 ? 0 : std::min(cell.y, currentLevel->Height - h);
    }
    lastGridPosition = cell;
    previewRectTransform->anchoredPosition = TileMap->GridToPixel(cell);
    // Drawn over the tiles, which a rebuilt board puts after it.
    previewTile->SetAsLastSibling();
}

void LevelEditor::CheckIfCanPlace() {
    if (!previewTile || !TileMap || !currentLevel || !previewImage) return;
    previewImage->color = CanPlaceAt(lastGridPosition) ? kFits : kDoesNotFit;
}

// Meant to run once per frame, since TrackLongPress adds one frame's time per call. The preview is
// updated before the buttons are read, so a click uses this frame's lastGridPosition.
void LevelEditor::ProcessInput() {
    if (!editorMode || isDragMode) return;
    UpdatePreviewTile();
    if (engine::Input::GetMouseButtonDown(0)) PlaceTile();
    if (engine::Input::GetMouseButtonDown(1)) RemoveTile();
    TrackLongPress();
}

// A touch held still for LONG_PRESS_SECONDS removes the tile under it, once per press.
void LevelEditor::TrackLongPress() {
    if (engine::Input::touchCount() == 0) {
        pressTracked_ = false;
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            pressTracked_ = true;
            longPressDone_ = false;
            pressSeconds_ = 0;
            pressStart_ = touch.position;
            return;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            // Both phases go on to the timing below, as a finger that moves a little still counts
            // as held.
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            pressTracked_ = false;
            return;
    }
    // Once the press has removed a tile or strayed too far, the rest of it is ignored until the
    // next Began.
    if (!pressTracked_ || longPressDone_) return;
    // Measured from where the press began, not from the last frame, so slow drift adds up. A shift
    // of (12, 16) is exactly 20 and still counts; (15, 15) is about 21.2 and ends the tracking.
    const engine::Vector2 moved = touch.position - pressStart_;
    if (std::hypot(moved.x, moved.y) > LONG_PRESS_SLOP) {
        pressTracked_ = false;
        return;
    }
    pressSeconds_ += engine::Time::deltaTime();
    if (pressSeconds_ < LONG_PRESS_SECONDS) return;
    // Set before the removal so that a finger kept down does not remove again on the following
    // frames.
    longPressDone_ = true;
    RemoveTileAt(touch.position);
}

void LevelEditor::PlaceTile() {
    if (!previewTile || !TileMap || !currentLevel) return;
    const std::int32_t x = lastGridPosition.x;
    const std::int32_t y = lastGridPosition.y;
    const std::int32_t w = GetTileWidth(currentTileType);
    const std::int32_t h = GetTileHeight(currentTileType);
    // Catches the negative cell that clamping yields for a tile larger than the board.
    if (x < 0 || y < 0 || x + w > currentLevel->Width || y + h > currentLevel->Height) return;
    // A click meant for a control, or beside the board, places nothing: the tile would land where the
    // designer did not point.
    if (!BoardOwnsPointer(*TileMap, engine::Input::mousePosition())) return;
    // lastGridPosition is already clamped, so the pointer's own cell is worked out again to
    // recognise a click beside the board. With width 4 and a tile 2 wide, pointing at column 3
    // places at column 2, while column 4 places nothing.
    engine::Vector2 local;
    if (!ScreenToContainer(engine::Input::mousePosition(), local)) return;
    const TileCell pointed = TileMap->PixelToGrid(local);
    if (pointed.x < 0 || pointed.y < 0 || pointed.x >= currentLevel->Width ||
        pointed.y >= currentLevel->Height)
        return;

    // The bounds have passed above, so a refusal here means an overlap, as the message says.
    if (!CanPlaceAt(lastGridPosition)) {
        engine::Log::Info("无法放置格子 - 位置({0}, {1})与现有格子重叠", x, y);
        return;
    }
    TileData tile(x, y, currentTileType, currentHasItem, currentHasItem ? currentItemImageID : std::string());
    // Taken only after every check, so a refused click uses up no ID.
    tile.ID = nextTileID++;
    // Copied for the log line below, because the tile is moved into the list.
    const std::string picture = tile.ItemImageID;
    currentLevel->Tiles.push_back(std::move(tile));
    RebuildBoard();
    engine::Log::Info("放置格子 - 网格位置:({0},{1}), 类型:{2}, 尺寸:{3}x{4}, 有道具:{5}, 图片ID:{6}", x, y,
                      TileTypeName(currentTileType), w, h, BoolText(currentHasItem), picture);
    ClearPreviewTile();
    // The new preview sits at cell (0, 0) until the next UpdatePreviewTile moves it to the
    // pointer.
    CreatePreviewTile();
}

void LevelEditor::RemoveTile() {
    RemoveTileAt(engine::Input::mousePosition());
}

void LevelEditor::RemoveTileAt(engine::Vector2 screenPos) {
    if (!TileMap || !currentLevel) return;
    if (!TileMap->TileMapContainer) {
        engine::Log::Warning("TileMapContainer不是RectTransform组件");
        return;
    }
    engine::Vector2 local;
    if (!ScreenToContainer(screenPos, local)) {
        engine::Log::Warning("删除格子失败：无法转换坐标");
        return;
    }
    // Not clamped as the preview's cell is, so pointing beside the board does not remove a tile at
    // its edge.
    const TileCell cell = TileMap->PixelToGrid(local);
    engine::Log::Info("尝试删除格子 - 鼠标位置:({0},{1}), 本地位置:({2},{3}), 网格位置:({4},{5})",
                      screenPos.x, screenPos.y, local.x, local.y, cell.x, cell.y);
    auto& tiles = currentLevel->Tiles;
    // Probes with a 1x1 area, so any cell of a larger tile finds it, not just its origin. The
    // first match in list order is taken.
    auto found = std::find_if(tiles.begin(), tiles.end(),
                              [&](const TileData& tile) { return CheckOverlap(tile, cell.x, cell.y, 1, 1); });
    if (found == tiles.end()) {
        engine::Log::Info("未找到格子可删除 - 网格位置:({0},{1})", cell.x, cell.y);
        return;
    }
    // A copy, since erasing invalidates the iterator and the last log line still needs the tile's
    // values.
    const TileData removed = *found;
    engine::Log::Info("找到要删除的格子 - ID:{0}, 位置:({1},{2}), 尺寸:{3}x{4}", removed.ID, removed.X,
                      removed.Y, removed.Width(), removed.Height());
    tiles.erase(found);
    RebuildBoard();
    engine::Log::Info("成功删除格子 - ID:{0}, 网格位置:({1},{2}), 类型:{3}", removed.ID, removed.X, removed.Y,
                      TileTypeName(removed.Type));
}
