/*
 * Gives tile records their IDs from one shared counter that starts at 1000, and derives their
 * size, overlap, type name and default picture ID from Type and the anchor cell.
 */
#include "board/TileData.h"

#include "engine/data/RecordJson.h"
#include "engine/log/Log.h"

#include <utility>

TIDY_RECORD_DEFINE(TileData, ID, X, Y, Type, HasItem, ItemImageID)

const engine::OrderedMap<TileType, std::string> TileData::TypeDefaults = {
    {TileType::Size_1x1, "Size_1x1"},
    {TileType::Size_1x2, "Size_1x2"},
    {TileType::Size_2x1, "Size_2x1"},
    {TileType::Size_2x2, "Size_2x2"},
};

std::int32_t TileData::NextID = 1000;

TileData::TileData() : ID(NextID++) {}

TileData::TileData(std::int32_t x, std::int32_t y, TileType type, bool hasItem, std::string itemImageID)
    : ID(NextID++), X(x), Y(y), Type(type), HasItem(hasItem), ItemImageID(std::move(itemImageID)) {}

TileData TileData::CopyThroughNewRecord(const TileData& source) {
    // That number is then overwritten by the source's ID, so the counter moves on and leaves a
    // gap.
    TileData copy;  // takes a number from the counter, as every new record does
    copy = source;
    return copy;
}

void TileData::ResetIDCounter() {
    // Records still alive keep their IDs, so new ones may repeat them.
    NextID = 1000;
}

std::int32_t TileData::GetCurrentMaxID() {
    // The last number handed out, 999 right after a reset.
    return NextID - 1;
}

void TileData::ValidateType() {
    if (TypeDefaults.contains(Type)) return;
    Type = TileType::Size_1x1;
    engine::Log::Warning("格子[ID:{0}]类型无效，重置为默认1x1格子", ID);
}

std::string TileData::GetDefaultItemImageID(std::int32_t chapterID) const {
    return std::to_string(chapterID) + "-" + std::string(TileTypeCode(Type)) + "-1";
}

std::int32_t TileData::Width() const {
    return TileWidthOf(Type);
}

std::int32_t TileData::Height() const {
    return TileHeightOf(Type);
}

bool TileData::Overlaps(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const {
    // The far edges are exclusive: a tile of width 2 at X 0 covers columns 0 and 1, and a
    // rectangle at x 2 fails 2 < 0 + 2.
    return X < x + width && x < X + Width() && Y < y + height && y < Y + Height();
}

std::string TileData::TypeName() const {
    auto it = TypeDefaults.find(Type);
    return it == TypeDefaults.end() ? "Unknown" : it->second;
}
