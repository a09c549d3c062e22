#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture;

// Nine-slice borders in texture pixels, in the order left, bottom, right, top.
struct SliceBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    constexpr bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    constexpr bool operator==(const SliceBorder&) const = default;
};

// How one run of text is set: the font size in screen pixels and the weight.
struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    constexpr bool operator==(const TextStyle&) const = default;
};

// A captured frame: RGBA rows top-down, as a screenshot shows it.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at column x of row y counted from the top.
    Color At(int x, int yFromTop) const;
};

// How much the drawing backends keep for reuse; the least recently drawn goes first, and what
// the current frame has drawn only past the ceiling.
struct RenderCacheLimits {
    static constexpr size_t textEntries = 256;
    static constexpr size_t textBytes = 32u << 20;
    // Pictures kept at the size and tint they are drawn with.
    static constexpr size_t drawnBytes = 24u << 20;
    // The side of the shared textures the kept pictures and text runs are packed on (up to the
    // two budgets above together). In a window each change of texture between draws costs, yet
    // the 540×960 board frame draws as fast from 512 pages as from 1024 ones, and a page's unused
    // part is memory the driver holds; in memory a change of texture costs nothing.
    static constexpr int windowPage = 512;
    static constexpr int memoryPage = 512;
    // A frame that draws more than the budgets keeps what it draws, up to this much of pages.
    static constexpr size_t pageCeiling = 2 * (drawnBytes + textBytes);
    // Pixels of pictures not on the screen yet, decoded ahead on idle frames and not drawn yet:
    // enough for what the title menu opens with a click (the chooser, the level, the shop).
    static constexpr size_t aheadBytes = 40u << 20;
};

struct RenderCacheStats {
    size_t pages = 0;        // textures the kept pictures and text runs share
    size_t textEntries = 0;  // rendered text runs kept for reuse
    size_t textBytes = 0;
    size_t drawnEntries = 0;  // pictures kept at their drawn size and tint
    size_t drawnBytes = 0;
    size_t drawnMade = 0;  // pictures made at a drawn size since the backend began
    size_t pagesMade = 0;  // page textures made since the backend began, spares among them
};

// Where the canvas draws. Every position is in world space, which is screen pixels with the
// origin at the bottom-left; a backend flips to its own rows. Drawing outside BeginFrame/EndFrame
// is allowed and lands in the current frame.
class IRenderer {
  public:
    virtual ~IRenderer() = default;

    // Size of the drawable screen in pixels (the letterboxed portrait area in a window).
    virtual Vector2 OutputSize() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;

    virtual void FillRect(const Rect& world, Color color) = 0;
    // Draws the `source` region of a texture (texture pixels, origin top-left) stretched over a
    // world rectangle, each pixel multiplied by `tint`.
    virtual void DrawTexture(const Texture& texture, const Rect& source, const Rect& world, Color tint) = 0;
    // Nine-slice: corners keep their size (border pixels times `borderScale`), edges stretch
    // along one axis and the centre along both. Borders shrink evenly when the rectangle is
    // smaller than they are.
    void DrawSliced(const Texture& texture, const Rect& source, const SliceBorder& border, const Rect& world,
                    Color tint, float borderScale, bool fillCenter = true);
    // Draws one line of UTF-8 text with its top-left corner at `worldTopLeft`; the run is
    // rendered once and kept in the text cache while it keeps being drawn.
    virtual void DrawText(std::string_view utf8, const TextStyle& style, Vector2 worldTopLeft,
                          Color color) = 0;

    // A picture the frame is about to draw, as DrawTexture will be asked for it, with the clip
    // that will be in force then (none: the screen).
    struct PlannedCopy {
        const Texture* texture = nullptr;
        Rect source;
        Rect world;
        Color tint;
        std::optional<Rect> clip;
    };
    // Before a frame draws: a backend that keeps pictures at their drawn size may make what these
    // need and it does not keep yet, side by side, so that drawing them is then plain copies.
    // What is drawn is the same either way.
    virtual void Prepare(const std::vector<PlannedCopy>& copies) { (void)copies; }
    // Before a frame draws: a backend that keeps rendered text runs may render this one now, as
    // DrawText will ask for it (while pictures decode). What is drawn is the same either way.
    virtual void PrepareText(std::string_view utf8, const TextStyle& style, Color color) {
        (void)utf8, (void)style, (void)color;
    }

    // Clipping: each push intersects with the clip in force; pops restore it.
    void PushClip(const Rect& world);
    void PopClip();
    bool clipped() const { return !clips_.empty(); }
    const Rect& currentClip() const { return clips_.back(); }

    // The frame drawn so far; false when this backend keeps no pixels.
    virtual bool Capture(PixelBuffer& out) = 0;
    // Writes the frame drawn so far as a PNG (atomically); false, with a logged reason, on failure.
    bool SaveScreenshot(const std::filesystem::path& file);

    virtual RenderCacheStats cacheStats() const = 0;

    // A screen that keeps what it shows (the window) need not be drawn again while nothing
    // changes: with this on, a frame that would draw exactly what the last drawn frame drew, from
    // pictures that have not changed, is not handed to the screen, and FrameDrawn says so.
    virtual void SkipUnchangedFrames(bool on) { (void)on; }
    // Whether the last EndFrame handed a frame to the screen, which is then to be presented.
    virtual bool FrameDrawn() const { return true; }
    // The screen no longer shows the last frame (uncovered, resized, restored): the next one is
    // drawn whatever it holds.
    virtual void ForgetShownFrame() {}
    // The bars beside the portrait screen where the output has another shape.
    virtual void SetLetterboxColor(Color color) { (void)color; }

  protected:
    // The clip now in force, or none; backends apply it to what they draw next.
    virtual void ApplyClip(const Rect* world) = 0;
    void ResetClips();

  private:
    std::vector<Rect> clips_;
};

// Whether a world rectangle and a clip overlap, and their common part.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
