/*
 * Works out which rectangles of a drawing step stay visible under the steps drawn after it. Cover
 * keeps opaque rectangles sorted by falling area, and Visible subtracts them one after another
 * from the step, splitting it into smaller parts. Covers accumulate until cleared, so a step has
 * to be asked about before its own rectangle is added, or it would hide itself.
 */
#include "engine/render/Occlusion.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

constexpr size_t kMostParts = 8;

long Area(const PixelRect& r) {
    return static_cast<long>(r.w) * r.h;
}

// Without an overlap the width or height comes out zero or negative, which Visible tests before
// using the result.
PixelRect Common(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Occlusion::Visible(const PixelRect& drawn, bool cuttable, std::vector<PixelRect>& parts) const {
    if (drawn.w <= 0 || drawn.h <= 0) return;
    for (const PixelRect& cover : covers_)
        if (cover.Contains(drawn)) return;
    const size_t first = parts.size();
    parts.push_back(drawn);
    if (!cuttable) return;
    for (const PixelRect& cover : covers_) {
        for (size_t i = first; i < parts.size();) {
            // A copy, since the erase and push_back below would invalidate a reference into the
            // vector.
            const PixelRect part = parts[i];
            const PixelRect common = Common(part, cover);
            if (common.w <= 0 || common.h <= 0) {
                ++i;
                continue;
            }
            if (common == part) {
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // What is left: the bands above and below the cover, and beside it between them.
            const PixelRect left[4] = {
                {part.x, part.y, part.w, common.y - part.y},
                {part.x, common.y + common.h, part.w, part.y + part.h - common.y - common.h},
                {part.x, common.y, common.x - part.x, common.h},
                {common.x + common.w, common.y, part.x + part.w - common.x - common.w, common.h}};
            // Part {0,0,200,200} under cover {50,60,300,80} has {50,60,150,80} in common: 200x60
            // bands remain above and below and 50x80 to the left, the right one has no width, so
            // count is 3.
            const size_t count = static_cast<size_t>(std::count_if(
                std::begin(left), std::end(left), [](const PixelRect& r) { return r.w > 0 && r.h > 0; }));
            // The sum is how many parts this step would hold after the split; entries before
            // `first` came from the caller and do not count.
            if (Area(common) < kWorthCutting || parts.size() - first - 1 + count > kMostParts) {
                ++i;
                continue;
            }
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
            for (const PixelRect& r : left)
                if (r.w > 0 && r.h > 0) parts.push_back(r);
        }
    }
}

void Occlusion::Cover(const PixelRect& drawn) {
    if (drawn.w <= 0 || drawn.h <= 0) return;
    // A cover inside one already known adds nothing.
    for (const PixelRect& cover : covers_)
        if (cover.Contains(drawn)) return;
    // The largest first: they are cut out first, before smaller ones spend the parts.
    const auto at = std::find_if(covers_.begin(), covers_.end(),
                                 [&](const PixelRect& cover) { return Area(cover) < Area(drawn); });
    covers_.insert(at, drawn);
}

}  // namespace engine
