#pragma once

#include "board/BoardMove.h"
#include "board/TileData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The layouts of one board as the solver searches them. A layout is stored as, per cell, the class of
// the tile anchored there (0 for none): tiles of one class (same size, same item flag, same picture when
// they carry one) are interchangeable under the win rule, so layouts that differ only by swapping them
// are one state. On this form a move is a plain rotation of the band's rows or columns.
class BoardSearchSpace {
  public:
    static constexpr std::int32_t MAX_SIDE = 8;
    static constexpr std::size_t MAX_CELLS = 64;
    using Cells = std::array<std::uint8_t, MAX_CELLS>;
    // A move as the search stores it: axis, the band's lowest line and the distance modulo the size.
    using MoveCode = std::uint8_t;
    static constexpr MoveCode NO_MOVE = 0xff;

    struct TileClass {
        TileType type = TileType::Size_1x1;
        bool hasItem = false;
        std::string picture;  // empty when the tile has no item
        std::int32_t width = 1;
        std::int32_t height = 1;
    };

    // The classes come from the tiles given. The board must be at most MAX_SIDE on each side.
    BoardSearchSpace(std::int32_t width, std::int32_t height, const std::vector<TileData>& tiles);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::size_t CellCount() const { return cellCount_; }
    std::size_t Words() const { return words_; }
    // Class 0 is "no tile"; ClassOf gives 1 .. ClassCount() for the tiles the space was made from.
    std::size_t ClassCount() const { return classes_.size() - 1; }
    const TileClass& Class(std::uint8_t id) const { return classes_[id]; }
    // 0 when the tile is of no class of this space.
    std::uint8_t ClassOf(const TileData& tile) const;

    // The tiles must lie on the board, each of a class of this space.
    Cells Encode(const std::vector<TileData>& tiles) const;
    void Pack(const Cells& cells, std::uint64_t* out) const;
    void Unpack(const std::uint64_t* packed, Cells& cells) const;

    // Calls visit(code, next) for every move that carries at least one tile, leaving out the band of
    // `previous` (moving it again straight away undoes or merges the move). Stops when visit returns
    // false; returns false then.
    template <typename Visit>
    bool ForEachMove(const Cells& cells, MoveCode previous, Visit&& visit) const;

    // The move as the player makes it: the shorter way round, + on a tie.
    BoardMove ToBoardMove(MoveCode code) const;
    // The move that takes the resulting layout back.
    MoveCode Inverse(MoveCode code) const;

  private:
    static MoveCode Code(BoardAxis axis, std::int32_t line, std::int32_t residue) {
        return static_cast<MoveCode>((axis == BoardAxis::Column ? 0x40 : 0) | (line << 3) | residue);
    }

    template <typename Visit>
    bool ForEachAxisMove(const Cells& cells, BoardAxis axis, MoveCode previous, Visit& visit) const;

    std::int32_t width_;
    std::int32_t height_;
    std::size_t cellCount_;
    std::vector<TileClass> classes_;
    std::size_t bitsPerCell_ = 1;
    std::size_t cellsPerWord_ = 64;
    std::size_t words_ = 1;
    // Per anchor along the axis, bit i set when a two-cell tile there may move by i.
    std::array<std::uint32_t, MAX_SIDE> rowSeamOk_{};
    std::array<std::uint32_t, MAX_SIDE> columnSeamOk_{};
};

template <typename Visit>
bool BoardSearchSpace::ForEachMove(const Cells& cells, MoveCode previous, Visit&& visit) const {
    return ForEachAxisMove(cells, BoardAxis::Row, previous, visit) &&
           ForEachAxisMove(cells, BoardAxis::Column, previous, visit);
}

template <typename Visit>
bool BoardSearchSpace::ForEachAxisMove(const Cells& cells, BoardAxis axis, MoveCode previous,
                                       Visit& visit) const {
    const bool rows = axis == BoardAxis::Row;
    const std::int32_t lines = rows ? height_ : width_;  // lines across the axis
    const std::int32_t size = rows ? width_ : height_;   // cells along a line
    if (size < 2) return true;
    const auto& seamOk = rows ? rowSeamOk_ : columnSeamOk_;
    const std::uint32_t everyResidue = ((1u << size) - 1u) & ~1u;
    auto cellAt = [&](std::int32_t line, std::int32_t along) -> std::size_t {
        return rows ? static_cast<std::size_t>(line * width_ + along)
                    : static_cast<std::size_t>(along * width_ + line);
    };

    std::int32_t first = 0;
    while (first < lines) {
        // A band is a run of lines tied by tiles two lines thick anchored in all but its last line.
        std::int32_t last = first;
        std::uint32_t allowed = everyResidue;
        bool carriesTile = false;
        for (std::int32_t line = first;; ++line) {
            bool tiesNext = false;
            for (std::int32_t along = 0; along < size; ++along) {
                const std::uint8_t id = cells[cellAt(line, along)];
                if (id == 0) continue;
                carriesTile = true;
                const TileClass& tile = classes_[id];
                if ((rows ? tile.width : tile.height) == 2) allowed &= seamOk[along];
                if ((rows ? tile.height : tile.width) == 2) tiesNext = true;
            }
            last = line;
            if (!tiesNext || line + 1 >= lines) break;
        }
        const bool skip =
            previous != NO_MOVE && ((previous & 0x40) != 0) == !rows && ((previous >> 3) & 7) == first;
        if (carriesTile && !skip) {
            for (std::int32_t residue = 1; residue < size; ++residue) {
                if ((allowed & (1u << residue)) == 0) continue;
                Cells next = cells;
                for (std::int32_t line = first; line <= last; ++line)
                    for (std::int32_t along = 0; along < size; ++along)
                        next[cellAt(line, (along + residue) % size)] = cells[cellAt(line, along)];
                if (!visit(Code(axis, first, residue), next)) return false;
            }
        }
        first = last + 1;
    }
    return true;
}
