#pragma once

#include <memory>
#include <optional>
#include <string>

#include "board/TileData.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
class SceneObject;
class Sprite;
class UIRect;
}  // namespace engine

class TileMap;

// The view of one tile on the board, or of one of its wrapped copies: holds the tile's record,
// sizes and places itself on the board, shows the tile sprite and the item picture, and can glide
// to a new cell.
class Tile : public engine::Component {
  public:
    // Set on the template: the holder of the item picture. A template without it shows no items.
    engine::Ref<engine::SceneObject> itemObject;
    // Seconds of the glide to a new cell.
    float moveAnimationDuration = 0.15f;

    // The tile's own image (its sprite is the tile skin).
    engine::Ref<engine::Image> uiImage;
    // The item picture: the image on itemObject, or else the first image among its children.
    engine::Ref<engine::Image> itemImage;
    // The glide in progress, or none.
    engine::RoutineHandle currentMoveAnimation;

    // The record this view shows, read-only; null until Setup. A real tile of a board shows the
    // board's own record (see AttachToBoardRecord), a copy its own. The view never changes the
    // board's state: moves go through TileMap::ApplyMove, a new picture through a new Setup.
    const TileData* Data() const {
        if (!boardRecordId_) return data_ ? &*data_ : nullptr;
        return BoardRecord();
    }
    // True for a wrapped copy made by the drag logic.
    bool IsCycleTile() const { return isCycleTile_; }
    engine::UIRect& rectTransform() const;
    // The board this view belongs to: the one it was set up with, else the one among its parents.
    TileMap* Board() const;

    void Awake() override;

    // Binds the view to a record and lays it out on the board (its parents' board when none is
    // given). A sprite, when given, becomes the tile's skin.
    void Setup(const TileData& data, std::shared_ptr<const engine::Sprite> sprite, bool isCycleTile,
               TileMap* tileMap);
    // Shows the item holder exactly when the record has an item, with its picture when one is found.
    void UpdateItemDisplay();
    // Puts the view at its record's cell, at once or gliding there.
    void UpdatePosition(bool animate);
    // Moves the view only; the record stays.
    void SetVisualPosition(float x, float y);
    void SetAsCycleTile(bool isCycleTile);
    // From now on the view shows the record of its ID that its board keeps, instead of the copy
    // Setup took: the board's state has one owner, and the view only draws it.
    void AttachToBoardRecord();
    engine::Routine AnimateUIMovement(engine::Vector2 target);

  private:
    const TileData* BoardRecord() const;

    std::optional<TileData> data_;
    // Set by AttachToBoardRecord: Data() is the board's record of this ID.
    std::optional<std::int32_t> boardRecordId_;
    // Where the board keeps that record, to find it without a search.
    mutable std::size_t boardRecordHint_ = 0;
    bool isCycleTile_ = false;
    engine::Ref<TileMap> tileMap_;
    // The item holder's size on the template, recorded on the first Setup.
    engine::Vector2 _originItemSize;
};
