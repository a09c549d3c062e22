/*
 * Scrambles a board by a random walk that does not revisit a layout. In each round Scramble lists
 * the moves open on the current board, drops those of the band that slid last, shuffles the rest
 * and plays the first that leads to a new layout. LayoutKey decides what counts as new, and
 * CandidateMoves offers each band once. The candidates are listed in a fixed order before the
 * shuffle, so the result depends on the board and the random source alone.
 */
#include "levelgen/Scrambler.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace {

// The layout as the win rule sees it: tiles of one size and picture are interchangeable, so their IDs
// and order do not matter.
std::string LayoutKey(const BoardModel& board) {
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string>> cells;
    for (const TileData& tile : board.Tiles())
        cells.emplace_back(tile.Y, tile.X, static_cast<std::int32_t>(tile.Type),
                           tile.HasItem ? tile.ItemImageID : "");
    // Sorting removes the tile order, so two boards that differ just by swapping identical tiles
    // get the same key.
    std::sort(cells.begin(), cells.end());
    std::string key;
    for (const auto& [y, x, type, picture] : cells)
        key += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(type) + "," + picture + ";";
    return key;
}

struct BandMove {
    BoardMove move;
    std::int32_t bandFirst;  // the band's lowest line, to tell bands apart
};

std::vector<BandMove> CandidateMoves(const BoardModel& board) {
    std::vector<BandMove> candidates;
    for (BoardAxis axis : {BoardAxis::Row, BoardAxis::Column}) {
        const std::int32_t lines = axis == BoardAxis::Row ? board.Height() : board.Width();
        std::set<std::int32_t> seen;
        for (std::int32_t line = 0; line < lines; ++line) {
            const std::set<std::int32_t> band = board.GetConnectedLines(axis, line);
            const std::int32_t first = *band.begin();
            if (!seen.insert(first).second) continue;
            // Sliding a band without tiles would change nothing.
            if (board.GetBandTileIndices(axis, first).empty()) continue;
            for (std::int32_t distance : board.AllowedDistances(axis, first))
                if (distance != 0) candidates.push_back({{axis, first, distance}, first});
        }
    }
    return candidates;
}

}  // namespace

std::vector<BoardMove> Scramble(BoardModel& board, std::int32_t moves, SeededRandom& random) {
    std::vector<BoardMove> played;
    // The starting layout counts as seen, so the scramble cannot lead back to the solved board.
    std::set<std::string> seen{LayoutKey(board)};
    bool hasPrevious = false;
    BandMove previous{};
    while (static_cast<std::int32_t>(played.size()) < moves) {
        // Listed anew each round, because the last move may have changed the bands and the
        // distances they allow.
        std::vector<BandMove> candidates = CandidateMoves(board);
        if (hasPrevious)
            std::erase_if(candidates, [&](const BandMove& c) {
                return c.move.axis == previous.move.axis && c.bandFirst == previous.bandFirst;
            });
        random.Shuffle(candidates);
        bool moved = false;
        for (const BandMove& candidate : candidates) {
            // The move is tried on a copy, so a rejected candidate leaves the board as it was.
            BoardModel next = board;
            next.ApplyMove(candidate.move);
            if (!seen.insert(LayoutKey(next)).second) continue;
            board = std::move(next);
            played.push_back(candidate.move);
            previous = candidate;
            hasPrevious = true;
            moved = true;
            break;
        }
        // Every candidate led to a known layout. The walk does not backtrack, so the returned list
        // may be shorter than asked for.
        if (!moved) break;
    }
    return played;
}
