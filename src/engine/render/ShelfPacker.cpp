#include "engine/render/ShelfPacker.h"

namespace engine {

ShelfPacker::ShelfPacker(int width, int height, int gap) : width_(width), height_(height), gap_(gap) {}

std::optional<ShelfPacker::Spot> ShelfPacker::Place(int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const int cw = w + gap_, ch = h + gap_;
    if (cw > width_ + gap_ || ch > height_ + gap_) return std::nullopt;  // the last gap may fall outside
    // The lowest shelf it fits on wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_)
        if (shelf.height >= ch && shelf.used + cw <= width_ + gap_ && (!best || shelf.height < best->height))
            best = &shelf;
    // A shelf much taller than the rectangle is left for taller ones while the page has height.
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    const bool roomBelow = top + ch <= height_ + gap_;
    if (best && (best->height <= 2 * ch || !roomBelow)) {
        const Spot spot{best->used, best->y};
        best->used += cw;
        return spot;
    }
    if (!roomBelow) return std::nullopt;
    shelves_.push_back({top, ch, cw});
    return Spot{0, top};
}

void ShelfPacker::Reset() {
    shelves_.clear();
}

}  // namespace engine
