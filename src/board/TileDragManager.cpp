// Set-up, the per-frame input, the choice of axis and band, the sliding group, the allowed
// distances and the reset of the drag manager.
#include "board/TileDragManager.h"

#include <cmath>
#include <utility>

#include "board/Tile.h"
#include "board/TileMap.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

// The canvas and event system are looked up again on each call, so a manager that is given another
// board also refreshes both.
void TileDragManager::SetTileMap(TileMap* map) {
    tileMap = map;
    InitUIComponents();
}

void TileDragManager::InitUIComponents() {
    engine::SceneObject* owner = gameObject();
    parentCanvas = owner ? owner->GetComponentInParent<engine::Canvas>() : nullptr;
    // The engine's event system does its own raycasting, so there is no raycaster to add.
    eventSystem = engine::EventSystem::current();
    if (!eventSystem) eventSystem = engine::FindObjectOfType<engine::EventSystem>(true);
    if (!eventSystem)
        eventSystem = engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

void TileDragManager::Update() {
    // Releases are skipped here too: a drag that is open when input is switched off stays open
    // until input is read again.
    if (!dragEnabled || keyboardCarry) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        // A drag still open never saw its release: it ends as it stands before the new press.
        if (isDragging) HandleDragEnd();
        if (BoardOwnsPointer(engine::Input::mousePosition())) HandleDragStart(engine::Input::mousePosition());
        // Pressed and released within one frame: a click, over at once.
        if (engine::Input::GetMouseButtonUp(0) && !engine::Input::GetMouseButton(0) && isDragging)
            HandleDragEnd();
    } else if (engine::Input::GetMouseButton(0) && isDragging) {
        HandleDragging(engine::Input::mousePosition());
    } else if (engine::Input::GetMouseButtonUp(0) && isDragging) {
        // The release frame's pointer position is not read. The band settles on the offset stored
        // by the last HandleDragging call.
        HandleDragEnd();
    }
    // Only the first touch is followed, so further fingers neither move the band nor end its drag.
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (BoardOwnsPointer(touch.position)) HandleDragStart(touch.position);
                break;
            case engine::TouchPhase::Moved:
                if (isDragging) HandleDragging(touch.position);
                break;
            case engine::TouchPhase::Ended:
            // A cancelled touch settles like a lifted finger: the band snaps from its current
            // offset and may still move.
            case engine::TouchPhase::Canceled:
                if (isDragging) HandleDragEnd();
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
}

void TileDragManager::OnDestroy() {
    // Routines stop before the copies they may work on are destroyed. The copies are created under
    // the board's container, not under this object, so they need their own clean-up.
    StopAllRoutines();
    ClearCycleTiles();
}

// The point is local to the tile container, the space that PixelToGrid takes. It is meaningful
// only when the result is true.
bool TileDragManager::ScreenToBoard(engine::Vector2 screenPosition, engine::Vector2& boardPoint) const {
    if (!tileMap || !tileMap->TileMapContainer) return false;
    const engine::Camera* camera = parentCanvas ? parentCanvas->eventCamera() : nullptr;
    return engine::UIRect::ScreenPointToLocalPoint(tileMap->TileMapContainer->rect(), screenPosition, camera,
                                                   boardPoint);
}

bool TileDragManager::BoardOwnsPointer(engine::Vector2 screenPosition) const {
    // The leading :: picks the free function; without it the name would resolve to this method.
    // With no board the answer is true, and HandleDragStart then turns the press away itself.
    return !tileMap || ::BoardOwnsPointer(*tileMap, screenPosition);
}

void TileDragManager::HandleDragStart(engine::Vector2 screenPosition) {
    if (!tileMap || !tileMap->TileMapContainer) return;
    // Flashing views get their colours back first, so that a later highlight does not note the
    // flash's red as a tile's own colour.
    StopFlashes();
    if (cycleTileDict.empty()) CreateCyclicMap();
    engine::Vector2 point;
    if (!ScreenToBoard(screenPosition, point)) return;
    Tile* tile = FindTileAtUIPosition(point);
    if (!tile || tile->IsCycleTile()) return;

    // Drag state is touched only once a real tile has been found, so a press on an empty cell
    // opens no drag.
    ClearSlidingGroup();
    selectedTile = tile;
    // With no axis and both lines at -1, a release before the threshold matches neither branch of
    // HandleDragEnd and moves nothing.
    dragDirection = 0;
    rowOffset = colOffset = 0;
    isDragging = true;
    dragStartPos = currentDragPos = point;
    currentDraggingRows.clear();
    currentDraggingColumns.clear();
    lastDraggedRowY = lastDraggedColX = -1;
}

// The lookup goes from point to cell to record to view, so it follows the model and not where
// views are drawn. The range check also turns away presses on the wrapped copies, which lie
// outside the board: on a board 6 wide, column 6 gives null.
Tile* TileDragManager::FindTileAtUIPosition(engine::Vector2 localPosition) const {
    if (!tileMap || tileMap->tileDict.empty()) return nullptr;
    const TileCell cell = tileMap->PixelToGrid(localPosition);
    if (cell.x < 0 || cell.y < 0 || cell.x >= tileMap->Width() || cell.y >= tileMap->Height()) return nullptr;
    const TileData* record = tileMap->Model().TileAt(cell.x, cell.y);
    if (!record) return nullptr;
    auto view = tileMap->tileDict.find(record->ID);
    return view == tileMap->tileDict.end() ? nullptr : view->second.get();
}

// Each axis is limited separately and keeps its sign. With 8 columns of 50 units, a travel of 430
// becomes 400 and -430 becomes -400.
engine::Vector2 TileDragManager::ClampToBoardLength(engine::Vector2 delta) const {
    if (!tileMap) return delta;
    const engine::Vector2 cell = tileMap->GetScaledCellSize();
    const float maxX = cell.x * static_cast<float>(tileMap->Width());
    const float maxY = cell.y * static_cast<float>(tileMap->Height());
    if (std::fabs(delta.x) > maxX) delta.x = std::copysign(maxX, delta.x);
    if (std::fabs(delta.y) > maxY) delta.y = std::copysign(maxY, delta.y);
    return delta;
}

void TileDragManager::HandleDragging(engine::Vector2 screenPosition) {
    if (!isDragging || !tileMap || !selectedTile || !tileMap->TileMapContainer) return;
    engine::Vector2 point;
    if (!ScreenToBoard(screenPosition, point)) return;
    currentDragPos = point;
    // Travel is measured from the press, not from the previous frame, so each call gives the full
    // offset and no rounding error builds up.
    const engine::Vector2 delta = ClampToBoardLength(point - dragStartPos);

    // The axis is chosen before the move, so the frame that crosses the threshold already shifts
    // the band, by the whole travel so far.
    DetermineAndStartDragDirection(delta);
    if (dragDirection == 1 && lastDraggedRowY >= 0) {
        // Stored because HandleDragEnd has no pointer position and snaps from this value.
        rowOffset = delta.x;
        HandleAxisDragging(true, lastDraggedRowY, delta.x);
    } else if (dragDirection == 2 && lastDraggedColX >= 0) {
        colOffset = delta.y;
        HandleAxisDragging(false, lastDraggedColX, delta.y);
    }
}

void TileDragManager::DetermineAndStartDragDirection(engine::Vector2 dragDelta) {
    // Once chosen, the axis is locked until HandleDragStart sets it back to 0, however the pointer
    // turns.
    if (dragDirection != 0 || !selectedTile || !selectedTile->Data()) return;
    // A travel of (12, 8) is about 14.4 long and still waits; (13, 8) is about 15.3 and becomes a
    // row drag.
    if (dragDelta.Magnitude() < DIRECTION_THRESHOLD) return;
    const TileData& data = *selectedTile->Data();
    if (std::fabs(dragDelta.x) > std::fabs(dragDelta.y)) {
        dragDirection = 1;
        currentDraggingRows = GetConnectedRows(data.Y);
        lastDraggedRowY = data.Y;
        // Called for its effect: it fills currentSlidingGroup and tints it. The returned reference
        // is not needed here.
        GetSlidingGroup(true, data.Y);
    } else {
        // An exact diagonal goes to the columns.
        dragDirection = 2;
        currentDraggingColumns = GetConnectedColumns(data.X);
        lastDraggedColX = data.X;
        GetSlidingGroup(false, data.X);
    }
}

std::set<std::int32_t> TileDragManager::GetConnectedRows(std::int32_t startRow) const {
    if (!tileMap) return {startRow};
    return tileMap->Model().GetConnectedRows(startRow);
}

std::set<std::int32_t> TileDragManager::GetConnectedColumns(std::int32_t startColumn) const {
    if (!tileMap) return {startColumn};
    return tileMap->Model().GetConnectedColumns(startColumn);
}

// Gathers the band through the given line in two passes, real tiles and then their copies, and
// highlights the result. The returned reference is the member itself, so the next call or
// ClearSlidingGroup changes what the caller holds.
std::vector<engine::Ref<Tile>>& TileDragManager::GetSlidingGroup(bool isRow, std::int32_t index) {
    currentSlidingGroup.clear();
    if (!tileMap || tileMap->tileDict.empty()) return currentSlidingGroup;
    const BoardModel& model = tileMap->Model();
    std::vector<std::int32_t> members;
    for (std::size_t i : model.GetBandTileIndices(isRow ? BoardAxis::Row : BoardAxis::Column, index)) {
        const std::int32_t id = model.Tiles()[i].ID;
        auto view = tileMap->tileDict.find(id);
        // A record without a view is left out together with its copies, since its ID never reaches
        // the second pass.
        if (view == tileMap->tileDict.end() || !view->second) continue;
        currentSlidingGroup.push_back(view->second);
        members.push_back(id);
    }
    for (std::int32_t id : members) {
        auto copies = cycleTileDict.find(id);
        if (copies == cycleTileDict.end()) continue;
        for (const auto& copy : copies->second)
            if (copy && copy->Data()) currentSlidingGroup.push_back(copy);
    }
    HighlightSlidingGroup(true);
    return currentSlidingGroup;
}

void TileDragManager::ClearSlidingGroup() {
    // The highlight comes off while the group still holds its members; emptying it first would
    // leave nothing to name them.
    HighlightSlidingGroup(false);
    currentSlidingGroup.clear();
}

void TileDragManager::HandleAxisDragging(bool isRow, std::int32_t index, float offset) {
    if (std::fabs(offset) < 1 || !tileMap) return;
    // A drag has filled the group when it chose its axis. This serves callers that arrive without
    // one, such as SmoothMoveRow.
    if (currentSlidingGroup.empty()) GetSlidingGroup(isRow, index);
    MoveSlidingGroup(isRow, offset);
}

// The direction supplies only the axis. With no board the one distance offered is 0, staying put.
std::vector<std::int32_t> TileDragManager::GetValidMovementDistances(MoveDirection direction,
                                                                     std::int32_t index) const {
    if (!tileMap) return {0};
    return tileMap->Model().AllowedDistances(AxisOf(direction), index);
}

// The offset is in cells, not board units: HandleAxisDrag divides first, so 120 units over cells
// of 50 arrive as 2.4. A result of 0 means the band stays and no alignment starts.
std::int32_t TileDragManager::GetValidMoveDistance(MoveDirection direction, std::int32_t index,
                                                   float offset) const {
    if (!tileMap) return 0;
    return tileMap->Model().NearestAllowedDistance(AxisOf(direction), index, offset);
}

bool TileDragManager::IsMoveDistanceValid(MoveDirection direction, std::int32_t index,
                                          std::int32_t distance) const {
    if (!tileMap) return distance == 0;
    return tileMap->Model().IsDistanceAllowed(AxisOf(direction), index, distance);
}

// Drops an open drag without applying a move or firing an event, and puts the views back on the
// cells in their records.
void TileDragManager::ResetState() {
    StopFlashes();
    selectedTile = nullptr;
    isDragging = false;
    dragDirection = 0;
    rowOffset = colOffset = 0;
    currentDraggingRows.clear();
    currentDraggingColumns.clear();
    lastDraggedRowY = lastDraggedColX = -1;

    // The copies are not remade here; the next HandleDragStart finds the dictionary empty and
    // builds them.
    ClearCycleTiles();
    ClearGridVisuals();
    ClearSlidingGroup();

    StopAllRoutines();
    // The stopped routines' handles are emptied so that HandleAxisDrag does not try to stop them
    // again.
    currentAlignRowCoroutine = {};
    currentAlignColumnCoroutine = {};

    if (tileMap) {
        for (auto& [id, tile] : tileMap->tileDict) {
            if (!tile || !tile->uiImage) continue;
            // Views without a noted colour become white. The notes are read here, so they can be
            // cleared only after this loop.
            auto original = originalTileColors.find(id);
            tile->uiImage->color =
                original != originalTileColors.end() ? original->second : engine::Color::White();
        }
    }
    originalTileColors.clear();
    SyncAllTilesVisualPosition();
    FixAllTilesTransparency();
    // A reset turns input back on even if SetDragEnabled had switched it off; keyboardCarry is
    // left as it is.
    dragEnabled = true;
}

// The callback runs while both dictionaries are being walked, so it must not add or remove tiles
// or copies. Without a board the copies are not visited either.
void TileDragManager::ForEachView(const std::function<void(Tile&)>& fn) {
    if (!tileMap) return;
    for (auto& [id, tile] : tileMap->tileDict)
        if (Tile* view = tile.get()) fn(*view);
    for (auto& [id, copies] : cycleTileDict)
        for (auto& copy : copies)
            if (Tile* view = copy.get()) fn(*view);
}
