#pragma once

namespace engine {

// A rectangle of whole pixels, (x, y) its top-left corner: of the desktop, or of a frame's output
// with rows counted down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Contains(const PixelRect& other) const {
        return other.x >= x && other.y >= y && other.x + other.w <= x + w && other.y + other.h <= y + h;
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
