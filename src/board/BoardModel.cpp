/*
 * Holds the board as a list of tiles and works out which slides are legal and what they change,
 * without any drawing. A move is an axis, a line and a distance in cells. GetConnectedLines widens
 * the line to the band that must move together, and AllowedDistances keeps the distances at which
 * no two-cell tile of that band lies across the seam. The stepping, snapping and applying methods
 * all build on that list. indexById_ stores positions in tiles_, so the two must change together.
 * The functions at the end compare tiles with a target.
 */
#include "board/BoardModel.h"

#include "board/LevelData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <utility>

namespace {

// The first and last line a tile covers across the axis (rows for a row move, columns for a column move).
std::pair<std::int32_t, std::int32_t> CoveredLines(const TileData& tile, BoardAxis axis) {
    // Both ends are inclusive: a tile at Y 1 with height 2 covers rows 1 and 2.
    if (axis == BoardAxis::Row) return {tile.Y, tile.Y + tile.Height() - 1};
    return {tile.X, tile.X + tile.Width() - 1};
}

// The tile's anchor and length along the direction of motion.
std::int32_t AnchorAlong(const TileData& tile, BoardAxis axis) {
    return axis == BoardAxis::Row ? tile.X : tile.Y;
}

std::int32_t LengthAlong(const TileData& tile, BoardAxis axis) {
    return axis == BoardAxis::Row ? tile.Width() : tile.Height();
}

bool CoversAnyLine(const TileData& tile, BoardAxis axis, const std::set<std::int32_t>& lines) {
    auto [first, last] = CoveredLines(tile, axis);
    for (std::int32_t line = first; line <= last; ++line)
        if (lines.contains(line)) return true;
    return false;
}

}  // namespace

BoardModel::BoardModel(std::int32_t width, std::int32_t height, std::vector<TileData> tiles)
    : width_(width), height_(height), tiles_(std::move(tiles)) {
    // emplace keeps the first entry, so if two tiles in the list share an ID, both stay on the
    // board and FindTile returns the earlier one.
    for (std::size_t i = 0; i < tiles_.size(); ++i) indexById_.emplace(tiles_[i].ID, i);
}

bool BoardModel::AddTile(const TileData& tile) {
    // The size before push_back is the new tile's index. A known ID is refused before the list is
    // touched.
    if (!indexById_.emplace(tile.ID, tiles_.size()).second) return false;
    tiles_.push_back(tile);
    return true;
}

void BoardModel::Clear() {
    tiles_.clear();
    indexById_.clear();
}

// The pointer goes into tiles_, so it must not be kept across AddTile or Clear.
const TileData* BoardModel::FindTile(std::int32_t id) const {
    auto found = indexById_.find(id);
    return found == indexById_.end() ? nullptr : &tiles_[found->second];
}

// The caller may move the tile through this pointer, but a changed ID would no longer agree with
// indexById_.
TileData* BoardModel::FindTile(std::int32_t id) {
    auto found = indexById_.find(id);
    return found == indexById_.end() ? nullptr : &tiles_[found->second];
}

const TileData* BoardModel::TileAt(std::int32_t x, std::int32_t y) const {
    for (const TileData& tile : tiles_) {
        // Summed in 64 bits so that a position near the integer limit cannot overflow. The right
        // and top ends are exclusive: X 2 with width 2 covers columns 2 and 3, and right is 4.
        const std::int64_t right = static_cast<std::int64_t>(tile.X) + tile.Width();
        const std::int64_t top = static_cast<std::int64_t>(tile.Y) + tile.Height();
        if (tile.X <= x && x < right && tile.Y <= y && y < top) return &tile;
    }
    return nullptr;
}

BoardModel BoardModel::FromLevel(const LevelData& level) {
    return BoardModel(level.Width, level.Height, level.Tiles);
}

std::int32_t BoardModel::AxisSize(BoardAxis axis) const {
    // A row slides sideways, so its length is the board's width; a column's is the height.
    return axis == BoardAxis::Row ? width_ : height_;
}

std::set<std::int32_t> BoardModel::GetConnectedRows(std::int32_t startRow) const {
    return GetConnectedLines(BoardAxis::Row, startRow);
}

std::set<std::int32_t> BoardModel::GetConnectedColumns(std::int32_t startColumn) const {
    return GetConnectedLines(BoardAxis::Column, startColumn);
}

// A breadth-first search over lines joined by tiles. With one tile on rows 0 and 1 and another on
// rows 1 and 2, starting at row 0 reaches row 1 through the first tile and row 2 through the
// second, giving {0, 1, 2}. A line that no tile covers is a band by itself.
std::set<std::int32_t> BoardModel::GetConnectedLines(BoardAxis axis, std::int32_t startLine) const {
    std::set<std::int32_t> result{startLine};
    if (tiles_.empty()) return result;

    std::map<std::int32_t, std::vector<std::size_t>> tilesByLine;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        auto [first, last] = CoveredLines(tiles_[i], axis);
        for (std::int32_t line = first; line <= last; ++line) tilesByLine[line].push_back(i);
    }

    std::deque<std::int32_t> queue{startLine};
    std::vector<bool> visited(tiles_.size(), false);
    while (!queue.empty()) {
        std::int32_t line = queue.front();
        queue.pop_front();
        auto found = tilesByLine.find(line);
        if (found == tilesByLine.end()) continue;
        for (std::size_t i : found->second) {
            if (visited[i]) continue;
            visited[i] = true;
            auto [first, last] = CoveredLines(tiles_[i], axis);
            // insert reports true only for a line not seen before, so no line is queued twice and
            // the search ends.
            for (std::int32_t covered = first; covered <= last; ++covered)
                if (result.insert(covered).second) queue.push_back(covered);
        }
    }
    return result;
}

// Returns positions in tiles_ in ascending order. A tile belongs to the band if even one of its
// lines does.
std::vector<std::size_t> BoardModel::GetBandTileIndices(BoardAxis axis, std::int32_t startLine) const {
    std::set<std::int32_t> band = GetConnectedLines(axis, startLine);
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (CoversAnyLine(tiles_[i], axis, band)) indices.push_back(i);
    return indices;
}

// Distance 0 is always listed, without a seam check. On a width of 4 with a two-cell tile at X 0,
// the result is 0, 1, 2, -2, -3: moving by 3 or by -1 would put the tile at X 3, half over the
// edge. The order, short before long and positive before negative, settles ties in
// NearestAllowedDistance.
std::vector<std::int32_t> BoardModel::AllowedDistances(BoardAxis axis, std::int32_t startLine) const {
    std::vector<std::int32_t> distances{0};
    const std::int32_t size = AxisSize(axis);
    for (std::int32_t step = 1; step < size; ++step) {
        if (!FindTileAcrossSeam(axis, startLine, step)) distances.push_back(step);
        if (!FindTileAcrossSeam(axis, startLine, -step)) distances.push_back(-step);
    }
    return distances;
}

const TileData* BoardModel::FindTileAcrossSeam(BoardAxis axis, std::int32_t startLine,
                                               std::int32_t distance) const {
    const std::int32_t size = AxisSize(axis);
    for (std::size_t i : GetBandTileIndices(axis, startLine)) {
        const TileData& tile = tiles_[i];
        // Only a length of two can straddle the edge. On a width of 4, a tile at X 1 moved by 2
        // lands on 3, and 3 + 2 is more than 4. A null result therefore means that the distance is
        // allowed.
        if (LengthAlong(tile, axis) == 2 && WrapAnchor(AnchorAlong(tile, axis), distance, size) + 2 > size)
            return &tile;
    }
    return nullptr;
}

// Accepts only distances shorter than the axis. On a length of 4, a distance of 4 is refused
// although it would give the same layout as 0.
bool BoardModel::IsDistanceAllowed(BoardAxis axis, std::int32_t startLine, std::int32_t distance) const {
    std::vector<std::int32_t> distances = AllowedDistances(axis, startLine);
    return std::find(distances.begin(), distances.end(), distance) != distances.end();
}

std::int32_t BoardModel::NextAllowedDistance(BoardAxis axis, std::int32_t startLine, std::int32_t from,
                                             std::int32_t step) const {
    const std::int32_t size = AxisSize(axis);
    if (size < 2 || step == 0) return 0;
    const std::vector<std::int32_t> distances = AllowedDistances(axis, startLine);
    // Shown distances a whole length apart look alike; they are kept on the side the band went.
    auto shown = [size](std::int32_t d) {
        if (d >= size) return d - size;
        if (d <= -size) return d + size;
        return d;
    };
    auto allowed = [&](std::int32_t d) {
        // Compares remainders, so that -3 and 1 count as the same layout on a length of 4.
        const std::int32_t r = WrapAnchor(0, d, size);
        return std::any_of(distances.begin(), distances.end(),
                           [&](std::int32_t a) { return WrapAnchor(0, a, size) == r; });
    };
    std::int32_t d = from;
    // Only the sign of step counts. On a width of 4 with a two-cell tile at X 0, a press to the
    // right from 2 tries 3, which is refused, then 4, which is shown as 0 and returned. Within
    // size tries every remainder comes up once, the one for distance 0 included.
    for (std::int32_t i = 0; i < size; ++i) {
        d = shown(d + (step > 0 ? 1 : -1));
        if (allowed(d)) return d;
    }
    return from;
}

std::int32_t BoardModel::NearestAllowedDistance(BoardAxis axis, std::int32_t startLine,
                                                double offsetInCells) const {
    const std::int32_t size = AxisSize(axis);
    const std::vector<std::int32_t> distances = AllowedDistances(axis, startLine);
    if (size < 1) return 0;
    // Distances a whole length apart give one layout: find the nearest such class the shorter way
    // round the wrap (measured from the class's remainder, so that equal classes tie exactly)...
    auto residue = [size](std::int32_t distance) { return WrapAnchor(0, distance, size); };
    std::int32_t bestResidue = 0;
    double bestGap = std::numeric_limits<double>::infinity();
    for (std::int32_t distance : distances) {
        double gap = offsetInCells - residue(distance);
        // Takes off whole lengths to measure the shorter way round. On a length of 4, an offset of
        // 3.6 against remainder 0 gives 3.6 - 4, a gap of 0.4, so that drag settles back at the
        // start.
        gap = std::fabs(gap - size * std::round(gap / size));
        // Strictly less, so a tie keeps the earlier entry: an offset of 0.5 between 0 and 1 stays
        // at 0.
        if (gap < bestGap) {
            bestResidue = residue(distance);
            bestGap = gap;
        }
    }
    // ...then, of its distances, the one nearest the drag as it is.
    std::int32_t best = 0;
    double bestRawGap = std::numeric_limits<double>::infinity();
    for (std::int32_t distance : distances) {
        // Picks the direction within the chosen class. For an offset of -2.9 on a length of 4 the
        // class is remainder 1, and of its distances 1 and -3 the latter is nearer the drag.
        if (residue(distance) != bestResidue) continue;
        const double rawGap = std::fabs(offsetInCells - distance);
        if (rawGap < bestRawGap) {
            best = distance;
            bestRawGap = rawGap;
        }
    }
    return best;
}

// A refused distance returns false and leaves the board as it was; distance 0 succeeds without a
// change.
bool BoardModel::ApplyMove(BoardAxis axis, std::int32_t startLine, std::int32_t distance) {
    if (!IsDistanceAllowed(axis, startLine, distance)) return false;
    if (distance == 0) return true;
    const std::int32_t size = AxisSize(axis);
    std::vector<std::size_t> movers = GetBandTileIndices(axis, startLine);
    std::vector<std::int32_t> anchors;
    anchors.reserve(movers.size());
    // The new anchors are all worked out before any is written. Only the coordinate along the axis
    // changes, so each tile stays on its lines and indexById_ stays valid. On a width of 4, X 3
    // moved by 2 becomes 1.
    for (std::size_t i : movers) anchors.push_back(WrapAnchor(AnchorAlong(tiles_[i], axis), distance, size));
    for (std::size_t k = 0; k < movers.size(); ++k) {
        TileData& tile = tiles_[movers[k]];
        (axis == BoardAxis::Row ? tile.X : tile.Y) = anchors[k];
    }
    return true;
}

bool BoardModel::ApplyMove(const BoardMove& move) {
    return ApplyMove(move.axis, move.line, move.distance);
}

// Stops at the first refused move and keeps those already made. A result below moves.size() is
// also the index of the refused move.
std::size_t BoardModel::ApplyMoves(const std::vector<BoardMove>& moves) {
    std::size_t applied = 0;
    for (const BoardMove& move : moves) {
        if (!ApplyMove(move)) break;
        ++applied;
    }
    return applied;
}

// The sum is taken in 64 bits, and a negative remainder is lifted into range: anchor 0 moved by -1
// on size 4 gives -1, then 3. A size of zero or less returns the anchor unchanged, which avoids
// dividing by zero.
std::int32_t BoardModel::WrapAnchor(std::int32_t anchor, std::int32_t distance, std::int32_t size) {
    if (size <= 0) return anchor;
    std::int64_t wrapped = (static_cast<std::int64_t>(anchor) + distance) % size;
    if (wrapped < 0) wrapped += size;
    return static_cast<std::int32_t>(wrapped);
}

bool BoardModel::Matches(const std::vector<TileData>& targetTiles) const {
    return MatchesTarget(tiles_, targetTiles);
}

// IDs are not compared, so two like tiles may trade places. A target with an item but no picture
// ID accepts any picture.
bool TileMatchesTargetRecord(const TileData& tile, const TileData& target) {
    if (tile.X != target.X || tile.Y != target.Y) return false;
    if (tile.Type != target.Type || tile.HasItem != target.HasItem) return false;
    if (tile.HasItem && !target.ItemImageID.empty() && target.ItemImageID != tile.ItemImageID) return false;
    return true;
}

// An empty target never matches. As long as no two board tiles share a position, equal counts make
// one direction enough: each tile then needs a record of its own.
bool MatchesTarget(const std::vector<TileData>& boardTiles, const std::vector<TileData>& targetTiles) {
    if (targetTiles.empty() || boardTiles.size() != targetTiles.size()) return false;
    for (const TileData& tile : boardTiles) {
        bool found = std::any_of(targetTiles.begin(), targetTiles.end(), [&](const TileData& target) {
            return TileMatchesTargetRecord(tile, target);
        });
        if (!found) return false;
    }
    return true;
}

// Once filled in, the target asks for this very picture in TileMatchesTargetRecord, where an empty
// ID would have accepted any.
void GiveFallbackPicture(TileData& target) {
    if (target.HasItem && target.ItemImageID.empty()) target.ItemImageID = FALLBACK_ITEM_IMAGE_ID;
}

// Takes the list by value, so the caller's own targets keep their empty picture IDs.
std::vector<TileData> TargetAsShown(std::vector<TileData> targetTiles) {
    for (TileData& target : targetTiles) GiveFallbackPicture(target);
    return targetTiles;
}
