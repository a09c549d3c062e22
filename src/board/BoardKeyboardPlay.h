#pragma once

#include <cstdint>

#include "board/TileCell.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}  // namespace engine

class TileDragManager;
class TileMap;

// Play from the keyboard, on the board's object beside its TileDragManager. A cursor rings one
// cell; the arrows move it. Space (or Return) picks up the cursor's band: the first arrow then
// says which (left and right the row's band, up and down the column's), and every press slides it
// one cell under the rules of a drag (BoardModel: tied lines go together, a two-cell tile never
// rests across the seam, what leaves one edge comes in at the other). Space again drops it: the
// drag manager's release, so the move costs one step as a drag does; Escape puts it back, free.
// The screen says when the board takes the keys (`inPlay`); a press of the pointer puts a carried
// band back and hides the cursor until the keyboard is used again.
class BoardKeyboardPlay : public engine::Component {
  public:
    // The board is in play and no panel covers it: the keys are the board's.
    bool inPlay = false;
    TileCell cursor{0, 0};
    bool cursorShown = false;
    bool carrying = false;
    // 0 not yet chosen, 1 the row's band, 2 the column's.
    std::int32_t axis = 0;
    // How far the carried band is shown from its place, in cells.
    std::int32_t distance = 0;

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void MoveCursor(std::int32_t dx, std::int32_t dy);
    void PickUp();
    // Slides the carried band one press that way (-1 or +1 along its axis, +1 right or up).
    void Slide(bool row, std::int32_t step);
    // The band drops where it is shown: one move, one step (none when it is back at its place).
    void Drop();
    // The band goes back to its place, no move; false when nothing was carried.
    bool PutBack();

  private:
    TileDragManager* Drag() const;
    TileMap* Map() const;
    void StartBand(bool row);
    void EndCarry();
    engine::SceneObject* CursorCell();

    engine::Ref<engine::SceneObject> cursorCell_;
};
