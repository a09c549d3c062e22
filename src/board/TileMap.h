#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/BoardModel.h"
#include "board/TileCell.h"
#include "board/TileData.h"
#include "board/TileType.h"
#include "engine/data/OrderedMap.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
class Sprite;
class Template;
class UIRect;
}  // namespace engine

class LevelData;
class Tile;
class TileDragManager;

using TileDictionary = engine::OrderedMap<std::int32_t, engine::Ref<Tile>>;

// The board: one tile view per tile of a level inside a container, kept by tile ID, and the
// conversion between board cells and positions inside the container (board space: origin at the
// container's bottom-left corner, y upwards). Dragging lives in the TileDragManager beside it.
class TileMap : public engine::Component {
  public:
    // Set by the scene: one tile template per tile size, and the parent of every tile view.
    std::shared_ptr<const engine::Template> Tile1x1Prefab;
    std::shared_ptr<const engine::Template> Tile1x2Prefab;
    std::shared_ptr<const engine::Template> Tile2x1Prefab;
    std::shared_ptr<const engine::Template> Tile2x2Prefab;
    engine::Ref<engine::SceneObject> TileMapContainer;

    // The views of the board's real tiles; wrapped copies are not in it.
    TileDictionary tileDict;
    engine::Ref<TileDragManager> dragManager;
    // Run after every finished drag, when set.
    std::function<void()> onDataChanged;

    std::int32_t Width() const { return model_.Width(); }
    std::int32_t Height() const { return model_.Height(); }
    // The board's state: the records of its real tiles, in the order of tileDict. The views draw it.
    const BoardModel& Model() const { return model_; }
    // The record of a real tile, for its view; null when the board has no tile of that ID.
    const TileData* BoardRecord(std::int32_t id, std::size_t& hint) const {
        return model_.FindTile(id, hint);
    }
    // Moves the band through `line` by `distance` (BoardModel::ApplyMove) and puts the views of the
    // tiles that moved on their new cells. False, and nothing moves, when the distance is not allowed.
    bool ApplyMove(BoardAxis axis, std::int32_t line, std::int32_t distance);
    // Scale of the cells on this board.
    float SizeAdapt() const { return sizeAdapt_; }
    engine::UIRect& rectTransform() const;

    // 3 / max(width, height) when either exceeds 3, else 1: a board never shows more than three
    // unscaled cells along its longer side. The target view follows the same rule.
    static float ComputeSizeAdapt(std::int32_t width, std::int32_t height);

    void Awake() override;
    void OnDestroy() override;

    // Builds the board from copies of the level's tile records. A level that fails the level check
    // (FindLevelProblem) is not built: the board is left empty, the fault logged, false returned.
    bool CreateMap(const LevelData& levelData);
    // Destroys every tile view and every wrapped copy.
    void ClearMap();
    // Rebuilds the board from views taken earlier (their records are copied); size and scale stay,
    // and the wrapped copies come with the next drag. An empty dictionary changes nothing.
    void RestoreMap(const TileDictionary& savedTiles);
    // One view for a record, registered under its ID; null (logged) for an unknown size or an ID
    // already on the board.
    Tile* CreateTile(const TileData& tileData);

    std::shared_ptr<const engine::Template> GetTilePrefab(TileType type) const;
    // The template's rectangle size; 100 x 100 without a template.
    engine::Vector2 GetTilePrefabSize(TileType type) const;
    // The size of a template's root rectangle, or 100 x 100 when there is no template or no size:
    // how the board and the target view measure their cells.
    static engine::Vector2 TemplateSize(const std::shared_ptr<const engine::Template>& prefab);
    engine::Vector2 GetCellSize() const;
    engine::Vector2 GetScaledCellSize() const;
    // Board-space position of a cell's bottom-left corner.
    engine::Vector2 GridToPixel(TileCell cell) const;
    // The cell under a board-space point; points left of or below the board give negative cells.
    TileCell PixelToGrid(engine::Vector2 position) const;
    TileDictionary& GetTileDictionary() { return tileDict; }
    const TileDictionary& GetTileDictionary() const { return tileDict; }
    // The records of the real tiles, in dictionary order.
    const std::vector<TileData>& CurrentTiles() const { return model_.Tiles(); }

    void CreateGridVisuals();
    void SetDragEnabled(bool enabled);
    void SetEditorDragMode(bool isEditorDragMode);
    // A skin change: each real view takes the sprite for its size; a null sprite leaves that size.
    void UpdateTileSprites(std::shared_ptr<const engine::Sprite> tile1x1,
                           std::shared_ptr<const engine::Sprite> tile1x2,
                           std::shared_ptr<const engine::Sprite> tile2x1,
                           std::shared_ptr<const engine::Sprite> tile2x2);
    void OnDragEnd();

  private:
    BoardModel model_;
    float sizeAdapt_ = 1;
    // GetCellSize of the 1x1 template it was measured on.
    mutable const engine::Template* cellSizeTemplate_ = nullptr;
    mutable bool cellSizeKnown_ = false;
    mutable engine::Vector2 cellSize_;
};

// Whether a press at this screen point (pixels, origin bottom-left) belongs to the board: what the
// event system hits on top there is the board itself, a tile of it, or nothing at all. A screen
// laid over the board (a shop, a settings card, an advert, the guide, the editor's controls) keeps
// the pointer, whichever it is. The one rule for every board's pointer input.
bool BoardOwnsPointer(const TileMap& board, engine::Vector2 screenPoint);
