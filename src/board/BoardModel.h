#pragma once

#include "board/BoardMove.h"
#include "board/TileData.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class LevelData;

// The picture a target tile with an item but no picture ID is given when the target view is built.
inline constexpr const char* FALLBACK_ITEM_IMAGE_ID = "1-11-1";

// The rules of the board, once, without any view: which lines move together, how far they may move,
// what a move does to the tiles, and when a layout matches its target. The drag manager, the solver,
// the level editor and the level generator all ask this class.
//
// A band is the set of lines (rows or columns) tied together by tiles two cells long across them; every
// query that takes a line works on the band through that line.
class BoardModel {
  public:
    BoardModel() = default;
    // The tiles keep their order; band queries and ApplyMove report and change them by index.
    BoardModel(std::int32_t width, std::int32_t height, std::vector<TileData> tiles);
    // The level's initial layout.
    static BoardModel FromLevel(const LevelData& level);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Width for rows, Height for columns: the length a band wraps around.
    std::int32_t AxisSize(BoardAxis axis) const;
    const std::vector<TileData>& Tiles() const { return tiles_; }

    // Adds a tile at the end; false (nothing added) when its ID is already on the board.
    bool AddTile(const TileData& tile);
    void Clear();
    // The tile with that ID, or null. Valid until the next AddTile or Clear.
    const TileData* FindTile(std::int32_t id) const;
    TileData* FindTile(std::int32_t id);
    // The same, looking first at index `hint` of Tiles() and leaving there the index of the tile
    // found: a caller that keeps its hint finds its tile without a search.
    const TileData* FindTile(std::int32_t id, std::size_t& hint) const {
        if (hint < tiles_.size() && tiles_[hint].ID == id) return &tiles_[hint];
        auto found = indexById_.find(id);
        if (found == indexById_.end()) return nullptr;
        hint = found->second;
        return &tiles_[hint];
    }
    // The first tile (in tile order) whose footprint holds the cell, or null.
    const TileData* TileAt(std::int32_t x, std::int32_t y) const;

    // The band through a row (or column): the start line plus every line reached from it through tiles
    // covering two lines, directly or along a chain of such tiles.
    std::set<std::int32_t> GetConnectedRows(std::int32_t startRow) const;
    std::set<std::int32_t> GetConnectedColumns(std::int32_t startColumn) const;
    std::set<std::int32_t> GetConnectedLines(BoardAxis axis, std::int32_t startLine) const;
    // Indices into Tiles() of the tiles that cover a line of the band, in tile order: the tiles a move
    // of that band carries.
    std::vector<std::size_t> GetBandTileIndices(BoardAxis axis, std::int32_t startLine) const;

    // The distances the band may move, in the order 0, +1, -1, +2, -2, ... up to one less than the axis
    // size. A distance is left out when it would leave a tile two cells long along the axis with one
    // cell on each side of the wrap seam. 0 is always first; a board one line long offers only 0.
    std::vector<std::int32_t> AllowedDistances(BoardAxis axis, std::int32_t startLine) const;
    bool IsDistanceAllowed(BoardAxis axis, std::int32_t startLine, std::int32_t distance) const;
    // The snap at release: the allowed distance nearest to a drag of `offsetInCells` (shown cells), the
    // offset taken modulo the axis size, because a band dragged a whole length round looks just as it did
    // at rest. So a drag of about a whole length (or of nothing) gives 0, no move and no step. On a tie
    // the distance listed first wins: +0.5 snaps to 0 and +1.5 to +1 when both neighbours are allowed.
    std::int32_t NearestAllowedDistance(BoardAxis axis, std::int32_t startLine, double offsetInCells) const;
    // Why a distance is refused: the first tile of the band (in tile order) that would end two cells
    // long across the wrap seam, or null when the distance is allowed.
    const TileData* FindTileAcrossSeam(BoardAxis axis, std::int32_t startLine, std::int32_t distance) const;
    // A band carried from the keyboard, shown `from` cells away: where one press of an arrow takes it,
    // `step` (+1 or -1) cell at a time round the board past the distances that would leave a tile
    // across the seam, to the next allowed one (0, at rest, included). Shown distances stay within
    // -(size - 1) .. size - 1; a board one line long keeps 0.
    std::int32_t NextAllowedDistance(BoardAxis axis, std::int32_t startLine, std::int32_t from,
                                     std::int32_t step) const;

    // Moves the band: every tile covering one of its lines has its anchor along the axis shifted by
    // `distance` and wrapped into 0 .. size - 1. Does nothing and returns false when the distance is not
    // allowed; 0 is allowed and changes nothing.
    bool ApplyMove(BoardAxis axis, std::int32_t startLine, std::int32_t distance);
    bool ApplyMove(const BoardMove& move);
    // Applies the moves in order and stops at the first one that is not allowed; returns how many were
    // applied.
    std::size_t ApplyMoves(const std::vector<BoardMove>& moves);

    // (anchor + distance) modulo size, never negative.
    static std::int32_t WrapAnchor(std::int32_t anchor, std::int32_t distance, std::int32_t size);

    // The win rule: see MatchesTarget.
    bool Matches(const std::vector<TileData>& targetTiles) const;

  private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<TileData> tiles_;
    // Index into tiles_ by ID; the first tile of an ID when a layout repeats one.
    std::unordered_map<std::int32_t, std::size_t> indexById_;
};

// A board tile matches a target record at the same anchor with the same Type and HasItem; when both
// carry an item, the target's picture must be empty (any picture will do) or exactly the tile's.
bool TileMatchesTargetRecord(const TileData& tile, const TileData& target);

// The win rule: the target is not empty, the counts agree and every board tile matches some target
// record. IDs are never compared, so tiles of one size with one picture are interchangeable.
bool MatchesTarget(const std::vector<TileData>& boardTiles, const std::vector<TileData>& targetTiles);

// What building the target view does to a record: one with an item but no picture ID is given the
// fallback picture, after which only that picture matches there.
void GiveFallbackPicture(TileData& target);

// The target as the player sees it: GiveFallbackPicture on every record.
std::vector<TileData> TargetAsShown(std::vector<TileData> targetTiles);
