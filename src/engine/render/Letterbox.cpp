/*
 * Trims whichever side is too long and centres the rest: 1920x1080 at 9:16 gives w = round(607.5)
 * = 608 and x = 656.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Letterbox(Vector2 size, float aspect) {
    if (size.x <= 0 || size.y <= 0 || aspect <= 0)
        return {0, 0, std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    float w = size.x, h = size.y;
    if (w / h > aspect)
        w = std::round(h * aspect);
    else
        h = std::round(w / aspect);
    return {std::floor((size.x - w) / 2), std::floor((size.y - h) / 2), w, h};
}

}  // namespace engine
