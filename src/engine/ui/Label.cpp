/*
 * Lays out text in screen pixels and draws it piece by piece. Everything goes through LayoutFor,
 * which rebuilds a layout only when one of its inputs has changed. Measuring and drawing use
 * separate slots, preferred_ and drawn_, so that asking for the preferred size does not throw away
 * the layout on screen.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// Rounds to whole pixels but never below 1: 24 units at scale 0.5 give 12, and 1 unit at 0.3 gives
// 1 instead of 0.
int PixelSize(int units, float pixelScale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * pixelScale)));
}

// The share of the spare width that goes to the left of a line.
float HorizontalFactor(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return 1;
        default:
            return 0;
    }
}

float VerticalFactor(TextAnchor a) {  // 0 top, 1 bottom
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// A layout with the inputs it was made from. A new input that affects layout must be added here,
// to the comparison and to the copying in LayoutFor, or stale text stays on screen. The label's
// colour is absent because Draw applies it.
struct Label::CachedLayout {
    std::string text;
    int fontSize = 0;
    bool bold = false;
    bool richText = false;
    float lineSpacing = 0;
    float pixelScale = 0;
    float width = 0;
    TextLayout layout;
};

Label::Label() = default;
Label::~Label() = default;

// The returned reference points into the slot and holds the new layout once that slot is rebuilt.
const TextLayout& Label::LayoutFor(std::unique_ptr<CachedLayout>& slot, float pixelScale,
                                   float widthPixels) const {
    if (slot && slot->text == text && slot->fontSize == fontSize && slot->bold == bold &&
        slot->richText == richText && slot->lineSpacing == lineSpacing && slot->pixelScale == pixelScale &&
        slot->width == widthPixels)
        return slot->layout;
    if (!slot) slot = std::make_unique<CachedLayout>();
    slot->text = text;
    slot->fontSize = fontSize;
    slot->bold = bold;
    slot->richText = richText;
    slot->lineSpacing = lineSpacing;
    slot->pixelScale = pixelScale;
    slot->width = widthPixels;

    const TextStyle base{PixelSize(fontSize, pixelScale), bold};
    std::vector<TextRun> runs;
    if (richText) {
        for (auto& span : ParseRichText(text))
            runs.push_back(
                {std::move(span.text),
                 {span.size ? PixelSize(*span.size, pixelScale) : base.pixelSize, bold || span.bold},
                 span.color});
    } else {
        runs.push_back({text, base, std::nullopt});
    }
    slot->layout = LayoutText(runs, widthPixels, lineSpacing, base);
    return slot->layout;
}

Vector2 Label::PreferredSize() const {
    // Scale 1 gives canvas units, and width 0 means no wrapping.
    const TextLayout& layout = LayoutFor(preferred_, 1, 0);
    return {layout.width, layout.height};
}

float Label::MeasureWidth(std::string_view plain) const {
    return Fonts::MeasureWidth(plain, {fontSize, bold});
}

int Label::lineCount() const {
    const UIRect& r = gameObject()->rect();
    const float scale = std::abs(r.lossyScale().y);
    if (scale <= 0) return 0;
    const Rect world = r.WorldRect();
    // Uses the same slot and inputs as Draw, so it counts the lines as drawn and leaves the layout
    // ready for it.
    return static_cast<int>(LayoutFor(drawn_, scale, wrap ? world.width : 0).lines.size());
}

void Label::Draw(IRenderer& renderer) {
    const Color base = drawColor();
    if (base.a <= 0 || text.empty()) return;
    const UIRect& r = gameObject()->rect();
    const float scale = std::abs(r.lossyScale().y);
    if (scale <= 0) return;
    const Rect world = r.WorldRect();
    const TextLayout& layout = LayoutFor(drawn_, scale, wrap ? world.width : 0);

    const float hf = HorizontalFactor(alignment);
    // World y grows upwards, so the offset is taken off the top edge: a 40 high text centred in a
    // height of 100 starts 30 below it. Text taller than the rectangle makes the offset negative
    // and, when centred, sticks out equally at both ends.
    const float top = world.yMax() - (world.height - layout.height) * VerticalFactor(alignment);
    for (const auto& line : layout.lines) {
        const float left = world.x + (world.width - line.width) * hf;
        const float baseline = top - line.top - line.ascent;
        for (const auto& piece : line.pieces) {
            // A colour from the markup replaces the label's own but still takes the tint, and its
            // alpha is multiplied by the label's, so fading the label fades coloured words too.
            Color c = base;
            if (piece.color)
                c = {piece.color->r * tint.r, piece.color->g * tint.g, piece.color->b * tint.b,
                     piece.color->a * base.a};
            // Adding the piece's own ascent turns the shared baseline into that piece's top, so
            // sizes can mix on a line: with a line ascent of 20, a piece with ascent 12 starts 8
            // lower.
            renderer.DrawText(piece.text, piece.style, {left + piece.x, baseline + piece.ascent}, c);
        }
    }
}

}  // namespace engine
