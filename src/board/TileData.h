#pragma once

#include "board/TileType.h"
#include "engine/data/OrderedMap.h"
#include "engine/data/Record.h"

#include <cstdint>
#include <string>

// One tile of a layout. Its anchor (X, Y) is its bottom-left cell.
class TileData {
  public:
    std::int32_t ID;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TileType Type = TileType::Size_1x1;
    bool HasItem = false;
    std::string ItemImageID;

    static const engine::OrderedMap<TileType, std::string> TypeDefaults;

    // Both take the next ID.
    TileData();
    TileData(std::int32_t x, std::int32_t y, TileType type, bool hasItem, std::string itemImageID);
    // Copies keep the ID and do not take a new one.
    TileData(const TileData& other) = default;
    // The copy the board, the catalogue and the wrapped copies make: a new record (which takes
    // a number from the ID counter) with all six fields, the ID included, taken over.
    static TileData CopyThroughNewRecord(const TileData& source);
    TileData(TileData&& other) noexcept = default;
    TileData& operator=(const TileData& other) = default;
    TileData& operator=(TileData&& other) noexcept = default;

    static void ResetIDCounter();
    static std::int32_t GetCurrentMaxID();

    // An unknown Type becomes Size_1x1, with a warning.
    void ValidateType();
    // "{chapter}-{type code}-1", e.g. "2-21-1"; the type code is empty for an unknown Type.
    std::string GetDefaultItemImageID(std::int32_t chapterID) const;

    // An unknown Type counts as 1 x 1.
    std::int32_t Width() const;
    std::int32_t Height() const;
    std::string TypeName() const;
    // Whether this tile shares a cell with the rectangle of `width` x `height` cells at (x, y);
    // rectangles that only touch do not.
    bool Overlaps(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    bool operator==(const TileData& other) const = default;

  private:
    static std::int32_t NextID;
};

TIDY_RECORD_DECLARE(TileData);
