/*
 * Draws one tile record as a UI object: Setup takes a copy of the record, then sizes, places,
 * skins and names the view from it. AttachToBoardRecord can afterwards drop that copy, and from
 * then on Data() looks the record up on the board by ID, so a later UpdatePosition or
 * UpdateItemDisplay picks up what the board has changed. Setup has to come first, since without a
 * record those two return without doing anything.
 */
#include "board/Tile.h"

#include <algorithm>
#include <string>
#include <utility>

#include "board/TileItemPictures.h"
#include "board/TileMap.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

engine::UIRect& Tile::rectTransform() const {
    return gameObject()->rect();
}

TileMap* Tile::Board() const {
    if (TileMap* board = tileMap_.get()) return board;
    engine::SceneObject* parent = gameObject()->parent();
    return parent ? parent->GetComponentInParent<TileMap>() : nullptr;
}

// Called by Data() once an ID has been noted. Gives null when the board is gone, so callers must
// test the result even after a successful Setup.
const TileData* Tile::BoardRecord() const {
    TileMap* board = tileMap_.get();
    return board ? board->BoardRecord(*boardRecordId_, boardRecordHint_) : nullptr;
}

// Without a copy or a board the view stays as it is and goes on showing its own data. The ID has
// to be read before the copy that holds it is dropped.
void Tile::AttachToBoardRecord() {
    if (!data_ || !tileMap_) return;
    boardRecordId_ = data_->ID;
    data_.reset();
}

void Tile::Awake() {
    uiImage = GetComponent<engine::Image>();
    if (!uiImage) uiImage = gameObject()->AddComponent<engine::Image>();
    if (itemObject) itemImage = TileItemPictures::ImageOfHolder(itemObject.get());
}

void Tile::Setup(const TileData& data, std::shared_ptr<const engine::Sprite> sprite, bool isCycleTile,
                 TileMap* tileMap) {
    data_ = data;
    // A view set up again may still be attached to its former record. Clearing the ID makes Data()
    // return the new copy.
    boardRecordId_.reset();
    isCycleTile_ = isCycleTile;
    if (!tileMap) {
        engine::SceneObject* parent = gameObject()->parent();
        tileMap = parent ? parent->GetComponentInParent<TileMap>() : nullptr;
    }
    tileMap_ = tileMap;
    if (!tileMap) return;

    engine::UIRect& rect = rectTransform();
    rect.sizeDelta = tileMap->GetTilePrefabSize(data.Type) * tileMap->SizeAdapt();
    if (itemObject) {
        engine::UIRect& holder = itemObject->rect();
        // Noted once, because later calls find the holder already scaled. At a scale of 0.5 a
        // width of 80 becomes 40 on every Setup; scaling the current size would give 20 on the
        // second.
        if (_originItemSize == engine::Vector2{}) _originItemSize = holder.sizeDelta;
        holder.sizeDelta = _originItemSize * tileMap->SizeAdapt();
    }
    // With the anchors together, sizeDelta is the size itself, and with the pivot in the same
    // corner, the position is that of the tile's bottom-left cell.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = tileMap->GridToPixel({data.X, data.Y});

    if (uiImage) {
        if (sprite) uiImage->sprite = std::move(sprite);
        // A wrapped copy starts out invisible; SetAsCycleTile is what gives it full alpha.
        uiImage->color.a = isCycleTile ? 0.0f : 1.0f;
    }
    UpdateItemDisplay();
    gameObject()->name =
        std::string(isCycleTile ? "CycleTile_" : "Tile_") + std::to_string(data.ID) + "_" + data.TypeName();
}

void Tile::UpdateItemDisplay() {
    const TileData* data = Data();
    if (!itemObject || !data) return;
    itemObject->SetActive(data->HasItem);
    if (!data->HasItem || !itemImage || data->ItemImageID.empty()) return;
    // When no picture is found, the image keeps the sprite it had.
    if (auto picture = TileItemPictures::Get(data->ItemImageID)) itemImage->sprite = std::move(picture);
}

void Tile::UpdatePosition(bool animate) {
    const TileData* data = Data();
    if (!data) return;
    // Each view is placed on its own board. (Taking the first board of the scene instead would put
    // the tiles of a second board, the editor's say, at the first board's scale.)
    TileMap* board = Board();
    if (!board) board = engine::FindObjectOfType<TileMap>();
    const engine::Vector2 target =
        board ? board->GridToPixel({data->X, data->Y})
              : engine::Vector2{static_cast<float>(data->X), static_cast<float>(data->Y)};
    if (!animate) {
        rectTransform().anchoredPosition = target;
        return;
    }
    // Two glides at once would both write the position, so the running one is stopped first. The
    // new one starts from wherever the view has got to.
    if (currentMoveAnimation) StopRoutine(currentMoveAnimation);
    currentMoveAnimation = {};
    currentMoveAnimation = StartRoutine(AnimateUIMovement(target));
}

engine::Routine Tile::AnimateUIMovement(engine::Vector2 target) {
    const engine::Vector2 start = rectTransform().anchoredPosition;
    float elapsed = 0;
    while (true) {
        // Tested before waiting, so a duration of 0 puts the view on the target in the first pass.
        // Otherwise this pass follows the last eased step, sets the exact target and clears the
        // handle.
        if (elapsed >= moveAnimationDuration) {
            rectTransform().anchoredPosition = target;
            currentMoveAnimation = {};
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        const float t =
            std::clamp(moveAnimationDuration > 0 ? elapsed / moveAnimationDuration : 1.0f, 0.0f, 1.0f);
        // Slow at both ends: t of 0.25 gives about 0.16, 0.5 gives 0.5 and 0.75 gives about 0.84.
        const float eased = t * t * (3 - 2 * t);
        rectTransform().anchoredPosition = start + (target - start) * eased;
        co_await engine::NextFrame();
    }
}

void Tile::SetVisualPosition(float x, float y) {
    rectTransform().anchoredPosition = {x, y};
}

void Tile::SetAsCycleTile(bool isCycleTile) {
    isCycleTile_ = isCycleTile;
    // The alpha becomes 1 for either value of the flag.
    if (uiImage) uiImage->color.a = 1;
}
