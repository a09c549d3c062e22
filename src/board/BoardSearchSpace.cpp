/*
 * Translates between tile lists, grids holding one class number per cell, and the packed words
 * that stand for a layout, and decodes move codes. The constructor fixes the classes, the bits per
 * cell and the word count from the tiles it is given, and the other methods depend on these. A
 * layout goes through Encode and then Pack; Unpack restores the grid.
 */
#include "board/BoardSearchSpace.h"

#include <algorithm>

namespace {

bool SameClass(const BoardSearchSpace::TileClass& tileClass, const TileData& tile) {
    return tileClass.type == tile.Type && tileClass.hasItem == tile.HasItem &&
           (!tile.HasItem || tileClass.picture == tile.ItemImageID);
}

// Bit i set when a tile two cells long anchored at `anchor` still lies wholly on the line after moving i.
std::uint32_t SeamOk(std::int32_t anchor, std::int32_t size) {
    std::uint32_t bits = 0;
    // Starts at 1, so bit 0 is never set. With size 5 and anchor 3, moving 1 puts the tile at 4,
    // across the seam, while 2, 3 and 4 land at 0, 1 and 2: bits 2 to 4 are set.
    for (std::int32_t residue = 1; residue < size; ++residue)
        if ((anchor + residue) % size + 2 <= size) bits |= 1u << residue;
    return bits;
}

}  // namespace

BoardSearchSpace::BoardSearchSpace(std::int32_t width, std::int32_t height,
                                   const std::vector<TileData>& tiles)
    : width_(std::clamp(width, 0, MAX_SIDE)),
      height_(std::clamp(height, 0, MAX_SIDE)),
      cellCount_(static_cast<std::size_t>(width_ * height_)) {
    // A placeholder takes index 0, so real classes start at 1 and 0 can mean an empty cell.
    classes_.push_back({});
    for (const TileData& tile : tiles) {
        if (ClassOf(tile) != 0) continue;
        classes_.push_back({tile.Type, tile.HasItem, tile.HasItem ? tile.ItemImageID : std::string(),
                            tile.Width(), tile.Height()});
    }
    while ((1u << bitsPerCell_) < classes_.size()) bitsPerCell_ *= 2;
    // The bits per cell double from 1 until every class number fits, so they divide 64 and no cell
    // is split between words. Five classes plus 0 need 4 bits: 16 cells per word, and 3 words for
    // 36 cells.
    cellsPerWord_ = 64 / bitsPerCell_;
    words_ = std::max<std::size_t>(1, (cellCount_ + cellsPerWord_ - 1) / cellsPerWord_);
    for (std::int32_t anchor = 0; anchor < MAX_SIDE; ++anchor) {
        rowSeamOk_[anchor] = SeamOk(anchor, width_);
        columnSeamOk_[anchor] = SeamOk(anchor, height_);
    }
}

std::uint8_t BoardSearchSpace::ClassOf(const TileData& tile) const {
    for (std::size_t id = 1; id < classes_.size(); ++id)
        if (SameClass(classes_[id], tile)) return static_cast<std::uint8_t>(id);
    return 0;
}

BoardSearchSpace::Cells BoardSearchSpace::Encode(const std::vector<TileData>& tiles) const {
    // Only the anchor cell of a tile is written; the other cells it covers stay 0, and its size is
    // known from its class.
    Cells cells{};
    for (const TileData& tile : tiles)
        cells[static_cast<std::size_t>(tile.Y * width_ + tile.X)] = ClassOf(tile);
    return cells;
}

void BoardSearchSpace::Pack(const Cells& cells, std::uint64_t* out) const {
    std::size_t cell = 0;
    for (std::size_t word = 0; word < words_; ++word) {
        std::uint64_t bits = 0;
        // The first cell goes in the lowest bits, as Unpack expects. Unused high bits stay 0, so
        // equal grids always pack to equal words.
        for (std::size_t k = 0; k < cellsPerWord_ && cell < cellCount_; ++k, ++cell)
            bits |= static_cast<std::uint64_t>(cells[cell]) << (k * bitsPerCell_);
        out[word] = bits;
    }
}

void BoardSearchSpace::Unpack(const std::uint64_t* packed, Cells& cells) const {
    const std::uint64_t cellMask = (std::uint64_t{1} << bitsPerCell_) - 1;
    std::size_t cell = 0;
    for (std::size_t word = 0; word < words_; ++word) {
        std::uint64_t bits = packed[word];
        for (std::size_t k = 0; k < cellsPerWord_ && cell < cellCount_; ++k, ++cell) {
            cells[cell] = static_cast<std::uint8_t>(bits & cellMask);
            bits >>= bitsPerCell_;
        }
    }
}

BoardMove BoardSearchSpace::ToBoardMove(MoveCode code) const {
    const BoardAxis axis = (code & 0x40) != 0 ? BoardAxis::Column : BoardAxis::Row;
    const std::int32_t line = (code >> 3) & 7;
    const std::int32_t residue = code & 7;
    const std::int32_t size = axis == BoardAxis::Row ? width_ : height_;
    // With size 6, residue 4 becomes -2, while 3 is exactly half and stays +3.
    return {axis, line, residue * 2 <= size ? residue : residue - size};
}

BoardSearchSpace::MoveCode BoardSearchSpace::Inverse(MoveCode code) const {
    const bool column = (code & 0x40) != 0;
    const std::int32_t size = column ? height_ : width_;
    const std::int32_t residue = code & 7;
    // The axis and line bits are kept and the residue is completed to a full turn: with size 6, 2
    // becomes 4. The residue must not be 0, since size 8 would then spill into the line bits;
    // ForEachMove hands out residues from 1.
    return static_cast<MoveCode>((code & ~7) | (size - residue));
}
