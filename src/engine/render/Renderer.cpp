/*
 * Implements the parts of drawing that are the same for every backend, on top of three virtual
 * calls: ApplyClip, DrawTexture and Capture. The clip stack stores rectangles already intersected
 * with their parents, so its top is the clip in force. Nine-slice drawing becomes up to nine
 * DrawTexture calls, and a screenshot runs from Capture through the PNG encoder to the file.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/render/PngCodec.h"

namespace engine {

// Outside the image the result is transparent instead of an out-of-range read. Four bytes make a
// pixel: at width 10, x 3 and row 2 start at byte (2 * 10 + 3) * 4 = 92.
Color PixelBuffer::At(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= width || yFromTop >= height) return Color::Clear();
    const size_t i =
        (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

// Rectangles that don't meet give a zero size, never a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void IRenderer::PushClip(const Rect& world) {
    clips_.push_back(clips_.empty() ? world : Intersect(clips_.back(), world));
    ApplyClip(&clips_.back());
}

void IRenderer::PopClip() {
    // A pop without a matching push is ignored.
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip(clips_.empty() ? nullptr : &clips_.back());
}

// Drops pushes left without a pop and tells the backend even if the stack was already empty.
void IRenderer::ResetClips() {
    clips_.clear();
    ApplyClip(nullptr);
}

void IRenderer::DrawSliced(const Texture& texture, const Rect& source, const SliceBorder& border,
                           const Rect& world, Color tint, float borderScale, bool fillCenter) {
    // Texture rows run top-down, world rows bottom-up: the top border sits at the source's
    // minimum y and at the world rectangle's maximum y.
    float l = border.left * borderScale, r = border.right * borderScale;
    float b = border.bottom * borderScale, t = border.top * borderScale;
    // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5, leaving no centre
    // column. The second test prevents division by zero.
    if (l + r > world.width && l + r > 0) {
        const float k = world.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > world.height && b + t > 0) {
        const float k = world.height / (b + t);
        b *= k;
        t *= k;
    }
    // Source cuts use the unscaled border, since borderScale affects only the world side.
    const float sx[4] = {source.xMin(), source.xMin() + border.left, source.xMax() - border.right,
                         source.xMax()};
    // Runs downwards in value so that row 0 is the bottom slice here and in wy; sy[row + 1] is
    // therefore the slice's smaller y, its origin in the texture.
    const float sy[4] = {source.yMax(), source.yMax() - border.bottom, source.yMin() + border.top,
                         source.yMin()};
    // Slice edges on whole pixels, so that neighbouring slices meet without a hairline seam at
    // fractional scales.
    const float wx[4] = {std::round(world.xMin()), std::round(world.xMin() + l), std::round(world.xMax() - r),
                         std::round(world.xMax())};
    const float wy[4] = {std::round(world.yMin()), std::round(world.yMin() + b), std::round(world.yMax() - t),
                         std::round(world.yMax())};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            const Rect src{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            const Rect dst{wx[col], wy[row], wx[col + 1] - wx[col], wy[row + 1] - wy[row]};
            // Skips slices emptied by zero borders, shrinking or rounding, and negative ones where
            // source borders overlap.
            if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) continue;
            DrawTexture(texture, src, dst, tint);
        }
    }
}

bool IRenderer::SaveScreenshot(const std::filesystem::path& file) {
    PixelBuffer frame;
    if (!Capture(frame) || frame.width <= 0 || frame.height <= 0) {
        Log::Error("Screenshot {0}: this renderer keeps no pixels", file.string());
        return false;
    }
    const std::string png = EncodePng(frame.rgba.data(), frame.width, frame.height);
    if (png.empty()) {
        Log::Error("Screenshot {0}: the PNG encoder failed", file.string());
        return false;
    }
    // A failed write arrives as an exception and leaves as false, like the other failures.
    try {
        File::WriteAllTextAtomic(file, png);
    } catch (const std::exception& e) {
        Log::Error("Screenshot {0}: {1}", file.string(), e.what());
        return false;
    }
    return true;
}

}  // namespace engine
