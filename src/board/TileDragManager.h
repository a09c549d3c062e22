#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/MoveDirection.h"
#include "engine/data/OrderedMap.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Canvas;
class EventSystem;
class SceneObject;
}  // namespace engine

class Tile;
class TileMap;

// The drag logic of a board: reads the pointer every frame, turns a drag into a row or a column
// drag of a band (the lines tied together by two-cell tiles), slides that band's tiles and their
// wrapped copies with the pointer, and at release snaps the band to the nearest allowed whole
// distance, rewrites the records with wrap-around and reports the move (E_MapMove, E_DragEnd).
// It also tints the dragged band and draws the editor's grid lines. The rules themselves (bands,
// allowed distances, the move) are BoardModel's.
class TileDragManager : public engine::Component {
  public:
    // Board-space points where the drag began and where it is now.
    engine::Vector2 dragStartPos;
    engine::Vector2 currentDragPos;
    bool isDragging = false;
    // 0 not yet decided, 1 row drag (horizontal), 2 column drag (vertical).
    std::int32_t dragDirection = 0;
    engine::Ref<Tile> selectedTile;
    // Displacement of the current drag along its axis, board units.
    float rowOffset = 0;
    float colOffset = 0;
    std::set<std::int32_t> currentDraggingRows;
    std::set<std::int32_t> currentDraggingColumns;
    // The line the current drag began in; -1 when there is none.
    std::int32_t lastDraggedRowY = -1;
    std::int32_t lastDraggedColX = -1;
    // Root of the grid lines, or none.
    engine::Ref<engine::SceneObject> gridVisual;
    // The eight wrapped copies of each real tile, by the real tile's ID.
    engine::OrderedMap<std::int32_t, std::vector<engine::Ref<Tile>>> cycleTileDict;
    engine::Ref<TileMap> tileMap;
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::Canvas> parentCanvas;
    // Input is read only while true.
    bool dragEnabled = true;
    engine::RoutineHandle currentAlignRowCoroutine;
    engine::RoutineHandle currentAlignColumnCoroutine;
    // Every real tile of the band, then all their copies.
    std::vector<engine::Ref<Tile>> currentSlidingGroup;
    engine::Color highlightColor{1, 0.92f, 0.016f, 1};
    float brightnessFactor = 1.5f;
    float highlightBlendFactor = 0.3f;
    // Colours before highlighting, by tile ID; the keys are the tiles highlighted now.
    engine::OrderedMap<std::int32_t, engine::Color> originalTileColors;
    // The level editor's board: a finished drag fires no events.
    bool isEditorMode = false;
    // A release the rules refused: the band sprang back because a tile two cells long would
    // have ended across the edge. Called with that tile's ID after the blocking tile's flash
    // has started; the in-level screen says why.
    std::function<void(std::int32_t tileId)> onMoveRefused;
    // The keyboard carries a band (BoardKeyboardPlay): the pointer starts no drag meanwhile.
    bool keyboardCarry = false;

    // Travel in board units after which a drag chooses its axis.
    static constexpr float DIRECTION_THRESHOLD = 15;

    void Update() override;
    void OnDestroy() override;

    // Set-up.
    void SetTileMap(TileMap* map);
    void InitUIComponents();
    void SetDragEnabled(bool enabled) { dragEnabled = enabled; }
    void SetEditorMode(bool isEditor) { isEditorMode = isEditor; }

    // Input. Points are screen pixels with the origin at the bottom-left.
    void HandleDragStart(engine::Vector2 screenPosition);
    // Whether a press at this screen point belongs to this manager's board (the rule of TileMap.h).
    bool BoardOwnsPointer(engine::Vector2 screenPosition) const;
    void HandleDragging(engine::Vector2 screenPosition);
    void HandleDragEnd();
    void DetermineAndStartDragDirection(engine::Vector2 dragDelta);
    // The real tile covering the cell under a board-space point, or null.
    Tile* FindTileAtUIPosition(engine::Vector2 localPosition) const;

    // Bands, sliding group and distances.
    std::set<std::int32_t> GetConnectedRows(std::int32_t startRow) const;
    std::set<std::int32_t> GetConnectedColumns(std::int32_t startColumn) const;
    std::vector<engine::Ref<Tile>>& GetSlidingGroup(bool isRow, std::int32_t index);
    void ClearSlidingGroup();
    void HandleAxisDragging(bool isRow, std::int32_t index, float offset);
    void SmoothMoveRow(std::int32_t rowY, float xOffset) { HandleAxisDragging(true, rowY, xOffset); }
    void SmoothMoveColumn(std::int32_t colX, float yOffset) { HandleAxisDragging(false, colX, yOffset); }
    std::vector<std::int32_t> GetValidMovementDistances(MoveDirection direction, std::int32_t index) const;
    std::int32_t GetValidMoveDistance(MoveDirection direction, std::int32_t index, float offset) const;
    bool IsMoveDistanceValid(MoveDirection direction, std::int32_t index, std::int32_t distance) const;
    void ResetState();

    // Wrapped copies, displacement and alignment.
    void CreateCyclicMap();
    void CreateCycleTile(Tile* originalTile, std::int32_t offsetX, std::int32_t offsetY);
    void ClearCycleTiles();
    // Updates the copies in place when they still match the real tiles one for one; false when
    // they must be made anew.
    bool RefreshCycleTiles(const std::vector<Tile*>& originals);
    void MoveSlidingGroup(bool isRow, float offset);
    bool EndRowDrag(std::int32_t rowY, float xOffset);
    bool EndColumnDrag(std::int32_t colX, float yOffset);
    bool HandleAxisDrag(bool isRow, std::int32_t index, float offset);
    // The tile that refused a release at this offset (whole cells nearest the drag, not 0 round
    // the board), or null when the player's distance was allowed.
    const TileData* FindRefusingTile(bool isRow, std::int32_t index, float offset) const;
    // Blinks a real tile and its copies red twice (the tile that refused a move).
    void FlashTile(std::int32_t tileId);
    // Ends the flashes under way, every view back in its colour (a new drag, a reset).
    void StopFlashes();
    // How often the copies were brought up to date and every view was snapped to its cell since the
    // manager was made: a release does each once.
    int CopyRefreshesSeen() const { return copyRefreshes_; }
    int SnapsSeen() const { return snaps_; }
    engine::Routine GridAlign(bool isRow, std::int32_t index, float currentOffset, std::int32_t targetOffset);
    void UpdateSlidingGroupDataPosition(bool isRow, std::int32_t offset);
    void SyncAllTilesVisualPosition();
    void CleanupAfterAlignment(bool isRow);
    void RebuildCyclicMapWithNewSkin();

    // Highlight and grid.
    void HighlightSlidingGroup(bool highlight);
    void RestoreHighlightedTiles(const std::vector<std::int32_t>& highlightedTileIds);
    void RestoreHighlightedTilesColor(
        const engine::OrderedMap<std::int32_t, engine::Color>& highlightedTiles);
    void FixAllTilesTransparency();
    void CreateGridVisuals(std::int32_t width, std::int32_t height);
    void ClearGridVisuals();
    // The colour a tile of colour `color` shows while it is dragged.
    engine::Color HighlightColorOf(engine::Color color) const;
    engine::Color BrightenedColorOf(engine::Color color) const;

    // A drag never shows the band further than one whole board length, in the cells the board
    // shows: the ring of wrapped copies covers exactly that much.
    engine::Vector2 ClampToBoardLength(engine::Vector2 delta) const;

  private:
    // A release is being settled: the copies and the views are brought up to date once, at its end.
    bool settlingRelease_ = false;
    int copyRefreshes_ = 0;
    int snaps_ = 0;
    // The views flashing now, with the colour each goes back to.
    std::vector<std::pair<engine::Ref<Tile>, engine::Color>> flashing_;
    // The colour of each kind of copy as its template makes it, for copies brought up to date in
    // place (RefreshCycleTiles).
    std::map<TileType, engine::Color> cycleTemplateColors_;
    // A screen point in board space; false when it cannot be converted.
    bool ScreenToBoard(engine::Vector2 screenPosition, engine::Vector2& boardPoint) const;
    // The current colour of each group member by ID (a later member with the same ID wins).
    engine::OrderedMap<std::int32_t, engine::Color> NoteGroupColors() const;
    // Every real view, then every copy.
    void ForEachView(const std::function<void(Tile&)>& fn);
    // Gives the real view of a tile and all its copies one colour.
    void ColorTileAndCopies(std::int32_t id, engine::Color color);
};
