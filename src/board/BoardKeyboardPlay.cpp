/*
 * Turns key presses into cursor moves and band slides by filling in the same TileDragManager state
 * that a pointer drag uses. Update reads the keys and calls MoveCursor, PickUp, Slide or Drop.
 * Picking up only sets flags; the first Slide fixes the axis through StartBand and begins the
 * manager's drag. BoardModel decides how far each press goes, and both Drop and PutBack finish a
 * begun drag through HandleDragEnd. LateUpdate then draws the cursor from the state that Update
 * left.
 */
#include "board/BoardKeyboardPlay.h"

#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {
using engine::Input;
using engine::KeyCode;

constexpr engine::Color kCursorColor{1.0f, 0.84f, 0.2f, 1};
constexpr engine::Color kCarryColor{0.35f, 0.85f, 0.35f, 1};

// Consumes the press it reports, so that one press is acted on once. Update returns before
// reaching this while the board is not in play, which leaves the keys to others.
bool Pressed(KeyCode key) {
    if (!Input::GetKeyDown(key)) return false;
    Input::ConsumeKeyDown(key);
    return true;
}

// The second modulo is for negative values, since % keeps the sign in C++: with size 4, -1 gives
// -1, then 3, and stays 3. A size of zero gives 0 instead of a division by zero.
std::int32_t Wrap(std::int32_t value, std::int32_t size) {
    return size > 0 ? ((value % size) + size) % size : 0;
}
}  // namespace

TileDragManager* BoardKeyboardPlay::Drag() const {
    return GetComponent<TileDragManager>();
}

TileMap* BoardKeyboardPlay::Map() const {
    TileDragManager* drag = Drag();
    return drag ? drag->tileMap.get() : nullptr;
}

void BoardKeyboardPlay::Update() {
    TileDragManager* drag = Drag();
    TileMap* map = Map();
    const bool usable = inPlay && drag && map && map->Width() > 0 && map->Height() > 0 && drag->dragEnabled;
    if (!usable) {
        // The band goes home before the cursor is hidden; otherwise the manager would be left in
        // the middle of a drag that no key can finish.
        if (carrying) PutBack();
        cursorShown = false;
        return;
    }
    const bool pointer = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) ||
                         (Input::touchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Began);
    if (pointer) {
        if (carrying) PutBack();
        cursorShown = false;
        return;
    }
    // A begun keyboard carry sets isDragging too, so carrying is what tells the two apart.
    if (drag->isDragging && !carrying) return;  // the pointer is dragging
    // The map may have changed size since the last frame; this brings an old cursor back onto the
    // board.
    cursor = {Wrap(cursor.x, map->Width()), Wrap(cursor.y, map->Height())};

    const bool left = Pressed(KeyCode::Left), right = Pressed(KeyCode::Right);
    const bool up = Pressed(KeyCode::Up), down = Pressed(KeyCode::Down);
    const bool space = Pressed(KeyCode::Space);
    const bool enter = Pressed(KeyCode::Return) || Pressed(KeyCode::KeypadEnter);
    if (left || right || up || down || space || enter) {
        if (!cursorShown) {
            // The first key only shows where the cursor is.
            cursorShown = true;
            return;
        }
    }
    if (carrying) {
        // With both keys down right beats left. If row and column keys arrive together before an
        // axis is chosen, the row takes it and the column slide is refused.
        if (left || right) Slide(true, right ? 1 : -1);
        if (up || down) Slide(false, up ? 1 : -1);
        if (space || enter) Drop();
        return;
    }
    if (left || right) MoveCursor(right ? 1 : -1, 0);
    if (up || down) MoveCursor(0, up ? 1 : -1);
    if (space || enter) PickUp();
}

void BoardKeyboardPlay::MoveCursor(std::int32_t dx, std::int32_t dy) {
    TileMap* map = Map();
    // Refused during a carry because the cursor's row or column names the band being slid.
    if (!map || carrying) return;
    cursorShown = true;
    cursor = {Wrap(cursor.x + dx, map->Width()), Wrap(cursor.y + dy, map->Height())};
}

// Leaves the manager's isDragging alone: no axis is known yet, so there is no drag to begin. A
// drop straight after this costs nothing.
void BoardKeyboardPlay::PickUp() {
    TileDragManager* drag = Drag();
    if (!drag || !Map() || carrying || drag->isDragging) return;
    cursorShown = true;
    carrying = true;
    axis = 0;
    distance = 0;
    drag->keyboardCarry = true;
}

// Sets up the manager as a pointer drag would. Slide has already checked that the manager exists.
// Any old sliding group is cleared before the new one is gathered, and the line of the unused axis
// is set to -1.
void BoardKeyboardPlay::StartBand(bool row) {
    TileDragManager* drag = Drag();
    const std::int32_t line = row ? cursor.y : cursor.x;
    if (drag->cycleTileDict.empty()) drag->CreateCyclicMap();
    drag->ClearSlidingGroup();
    drag->isDragging = true;
    drag->dragDirection = row ? 1 : 2;
    drag->rowOffset = drag->colOffset = 0;
    drag->lastDraggedRowY = row ? line : -1;
    drag->lastDraggedColX = row ? -1 : line;
    if (row)
        drag->currentDraggingRows = drag->GetConnectedRows(line);
    else
        drag->currentDraggingColumns = drag->GetConnectedColumns(line);
    drag->GetSlidingGroup(row, line);
    axis = row ? 1 : 2;
    distance = 0;
}

void BoardKeyboardPlay::Slide(bool row, std::int32_t step) {
    TileDragManager* drag = Drag();
    TileMap* map = Map();
    if (!carrying || !drag || !map) return;
    if (axis == 0) StartBand(row);
    if ((axis == 1) != row) return;  // the band goes along its own axis only
    const BoardAxis boardAxis = row ? BoardAxis::Row : BoardAxis::Column;
    const std::int32_t line = row ? cursor.y : cursor.x;
    // One press can pass over several cells, or come round to 0, when the places between would
    // leave a two-cell tile across the seam.
    distance = map->Model().NextAllowedDistance(boardAxis, line, distance, step);
    const engine::Vector2 cell = map->GetScaledCellSize();
    // Measured from the band's own place, not from the last press: distance 2 with cells 100 wide
    // gives 200.
    const float offset = static_cast<float>(distance) * (row ? cell.x : cell.y);
    (row ? drag->rowOffset : drag->colOffset) = offset;
    drag->MoveSlidingGroup(row, offset);
}

void BoardKeyboardPlay::Drop() {
    TileDragManager* drag = Drag();
    TileMap* map = Map();
    if (!carrying || !drag || !map) return;
    const bool row = axis == 1;
    // Copied first because EndCarry sets both the distance and the axis to 0.
    const std::int32_t moved = distance;
    const std::int32_t was = axis;
    EndCarry();
    // No arrow was pressed, so StartBand never ran and the manager has no drag to end.
    if (was == 0) return;
    drag->HandleDragEnd();  // the release of a drag: the move, its step and the win check
    // The cursor stays on the tile it carried.
    if (row)
        cursor.x = Wrap(cursor.x + moved, map->Width());
    else
        cursor.y = Wrap(cursor.y + moved, map->Height());
}

bool BoardKeyboardPlay::PutBack() {
    if (!carrying) return false;
    TileDragManager* drag = Drag();
    const std::int32_t was = axis;
    EndCarry();
    if (drag && was != 0) {
        // The offsets must be zero before HandleDragEnd, so that the release finds the band at its
        // own place.
        drag->rowOffset = drag->colOffset = 0;
        drag->MoveSlidingGroup(was == 1, 0);
        drag->HandleDragEnd();  // at no distance: nothing moves and no step is counted
    }
    return true;
}

// Clears the keyboard's side only. A caller whose axis was chosen must still end the manager's
// drag, and must read the axis before calling this.
void BoardKeyboardPlay::EndCarry() {
    carrying = false;
    axis = 0;
    distance = 0;
    if (TileDragManager* drag = Drag()) drag->keyboardCarry = false;
}

// The cursor is a frame of four bars inside the board's tile container, drawn after the tiles and
// so under whatever panel or guide covers the board.
engine::SceneObject* BoardKeyboardPlay::CursorCell() {
    TileMap* map = Map();
    if (!map || !map->TileMapContainer) return nullptr;
    // The cached cursor serves only while it sits in the current tile container; after a change of
    // container it is destroyed and built again.
    if (cursorCell_ && cursorCell_->parent() == map->TileMapContainer.get()) return cursorCell_.get();
    if (cursorCell_) engine::Destroy(cursorCell_.get());
    cursorCell_ = engine::SceneObject::Create("KeyboardCursor", map->TileMapContainer.get());
    engine::UIRect& rect = cursorCell_->rect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    constexpr float kThickness = 10;
    // Bottom, top, left and right bars. Each stretches along its side, so its size there is 0, and
    // its pivot equals its lower anchor, which keeps the thickness inside the cell.
    const engine::Vector2 mins[4] = {{0, 0}, {0, 1}, {0, 0}, {1, 0}};
    const engine::Vector2 maxs[4] = {{1, 0}, {1, 1}, {0, 1}, {1, 1}};
    const engine::Vector2 sizes[4] = {{0, kThickness}, {0, kThickness}, {kThickness, 0}, {kThickness, 0}};
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* bar = engine::SceneObject::Create("Bar", cursorCell_.get());
        bar->rect().anchorMin = mins[i];
        bar->rect().anchorMax = maxs[i];
        bar->rect().pivot = mins[i];
        bar->rect().sizeDelta = sizes[i];
        // The bars must not catch pointer hits meant for the tiles beneath them.
        bar->AddComponent<engine::Image>()->raycastTarget = false;
    }
    return cursorCell_.get();
}

void BoardKeyboardPlay::LateUpdate() {
    TileMap* map = Map();
    // A hidden cursor is not created just to be hidden; only an existing one is switched off.
    engine::SceneObject* cell = cursorShown ? CursorCell() : cursorCell_.get();
    if (!cell || !map) return;
    cell->SetActive(cursorShown);
    if (!cursorShown) return;
    cell->SetAsLastSibling();  // over the tiles, wrapped copies included
    for (auto* image : cell->GetComponentsInChildren<engine::Image>())
        image->color = carrying ? kCarryColor : kCursorColor;
    engine::Vector2 at = map->GridToPixel(cursor);
    const engine::Vector2 size = map->GetScaledCellSize();
    // While carried, the cursor goes along with the band.
    if (axis == 1) at.x += static_cast<float>(distance) * size.x;
    if (axis == 2) at.y += static_cast<float>(distance) * size.y;
    cell->rect().anchoredPosition = at;
    cell->rect().sizeDelta = size;
}

void BoardKeyboardPlay::OnDestroy() {
    // The cursor is parented to the tile container, so it is removed here explicitly.
    if (cursorCell_) engine::Destroy(cursorCell_.get());
}
