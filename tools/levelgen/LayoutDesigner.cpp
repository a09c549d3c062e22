/*
 * Builds a random target layout for a level. TryPlace puts the tiles of the mix on an occupancy
 * grid one by one and gives up as soon as one finds no room; DesignTargetLayout repeats that until
 * a try succeeds or the tries run out, then deals out pictures and numbers the tiles. All choices
 * draw on the caller's random source in a fixed order, so reordering the steps changes the layouts
 * that a seed gives.
 */
#include "levelgen/LayoutDesigner.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<TileType, 4> LARGEST_FIRST{TileType::Size_2x2, TileType::Size_1x2, TileType::Size_2x1,
                                                TileType::Size_1x1};
constexpr int PLACEMENT_TRIES = 64;

struct Footprint {
    std::int32_t width;
    std::int32_t height;
};

// Asks TileData for the size, so that placement agrees with the board's own idea of each type.
Footprint FootprintOf(TileType type) {
    TileData probe;
    probe.Type = type;
    return {probe.Width(), probe.Height()};
}

class Grid {
  public:
    Grid(std::int32_t width, std::int32_t height)
        : width_(width), height_(height), used_(static_cast<std::size_t>(width * height), false) {}

    // Only the far edges are tested, so x and y must not be negative. The edge test comes first
    // because Index would map a column past the right edge into the next row.
    bool Fits(std::int32_t x, std::int32_t y, Footprint size) const {
        if (x + size.width > width_ || y + size.height > height_) return false;
        for (std::int32_t dy = 0; dy < size.height; ++dy)
            for (std::int32_t dx = 0; dx < size.width; ++dx)
                if (used_[Index(x + dx, y + dy)]) return false;
        return true;
    }

    // Checks nothing itself: the place must have passed Fits.
    void Take(std::int32_t x, std::int32_t y, Footprint size) {
        for (std::int32_t dy = 0; dy < size.height; ++dy)
            for (std::int32_t dx = 0; dx < size.width; ++dx) used_[Index(x + dx, y + dy)] = true;
    }

  private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y * width_ + x);
    }

    std::int32_t width_;
    std::int32_t height_;
    std::vector<bool> used_;
};

// One try at placing every tile; nothing when some tile found no room.
std::optional<std::vector<TileData>> TryPlace(const LevelSpec& spec, SeededRandom& random) {
    Grid grid(spec.width, spec.height);
    std::vector<TileData> tiles;
    for (TileType type : LARGEST_FIRST) {
        const Footprint size = FootprintOf(type);
        for (std::int32_t n = 0; n < CountOf(spec.tiles, type); ++n) {
            // Gathered anew for each tile, since the one before it took cells. On a board 3 wide
            // and 4 high, a 2x2 tile at y = 1 leaves no place for a second one, while y = 0 does;
            // this is why a failed try is worth repeating.
            std::vector<std::pair<std::int32_t, std::int32_t>> free;
            for (std::int32_t y = 0; y < spec.height; ++y)
                for (std::int32_t x = 0; x < spec.width; ++x)
                    if (grid.Fits(x, y, size)) free.emplace_back(x, y);
            if (free.empty()) return std::nullopt;
            const auto [x, y] =
                free[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(free.size())))];
            grid.Take(x, y, size);
            tiles.emplace_back(x, y, type, true, std::string());
        }
    }
    return tiles;
}

}  // namespace

std::optional<std::vector<TileData>> DesignTargetLayout(const LevelSpec& spec, std::int32_t chapter,
                                                        const PictureCatalogue& pictures,
                                                        SeededRandom& random) {
    std::optional<std::vector<TileData>> tiles;
    for (int attempt = 0; attempt < PLACEMENT_TRIES && !tiles; ++attempt) tiles = TryPlace(spec, random);
    if (!tiles) return std::nullopt;

    for (TileType type : LARGEST_FIRST) {
        std::vector<std::string> pool = pictures.Pictures(chapter, type);
        // After this check an empty pool can only belong to a footprint without tiles, so the
        // remainder below is never taken by zero. With 3 pictures and 5 tiles the indices run 0,
        // 1, 2, 0, 1.
        if (CountOf(spec.tiles, type) > 0 && pool.empty()) return std::nullopt;
        random.Shuffle(pool);
        std::size_t next = 0;
        for (TileData& tile : *tiles)
            if (tile.Type == type) tile.ItemImageID = pool[next++ % pool.size()];
    }

    // No two tiles share a corner cell, so the order is fully determined, and so are the IDs given
    // by position: 1000, 1001 and so on.
    std::sort(tiles->begin(), tiles->end(),
              [](const TileData& a, const TileData& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    for (std::size_t i = 0; i < tiles->size(); ++i)
        (*tiles)[i].ID = FIRST_TILE_ID + static_cast<std::int32_t>(i);
    return tiles;
}
