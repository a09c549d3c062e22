/*
 * Builds an item picture by stacking its layers on a transparent canvas. For each layer Compose
 * gets an upright image at its final size from LayerPicture, places or turns it on a small scratch
 * surface, and paints first its shadow and then the scratch surface onto the canvas. Positions and
 * sizes arrive in cells and become pixels through cell_. Emoji glyphs are kept at the font's own
 * size between calls, so an emoji used again is scaled afresh from the original and not loaded a
 * second time.
 */
#include "emoji/PictureComposer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "art/SvgRenderer.h"
#include "emoji/Pixels.h"
#include "engine/io/FileSystem.h"

namespace emoji {

namespace {

// The share of the smaller side that a single emoji fills when the list gives no size.
constexpr double kDefaultFill = 0.84;
constexpr unsigned kShadowColour = 0x3A2410;  // warm dark brown, softer than black on light tiles
constexpr double kShadowOpacity = 0.38;

}  // namespace

art::Surface PictureComposer::LayerPicture(const Layer& layer, const Picture& picture) {
    // An SVG is rendered straight at its target size, so it needs no resampling.
    if (!layer.svg.empty()) {
        std::string error;
        const auto svg = engine::File::ReadAllText(layer.svg, error);
        if (!svg) throw std::runtime_error("cannot read " + layer.svg.string() + ": " + error);
        return art::RenderSvg(*svg, static_cast<int>(std::lround(layer.w * cell_)),
                              static_cast<int>(std::lround(layer.h * cell_)));
    }
    auto glyph = glyphs_.find(layer.emoji);
    if (glyph == glyphs_.end()) glyph = glyphs_.emplace(layer.emoji, font_.Render(layer.emoji)).first;
    const int gw = cairo_image_surface_get_width(glyph->second.get());
    const int gh = cairo_image_surface_get_height(glyph->second.get());
    // The size is for the longer side. In a 1x2 picture with 256-pixel cells the default is 0.84 *
    // 1 cell, about 215 pixels; a glyph of 136x128 then gets the scale 215.04 / 136 and comes out
    // at 215x202.
    const double size = layer.size.value_or(kDefaultFill * std::min(picture.cellsWide, picture.cellsTall));
    const double scale = size * cell_ / std::max(gw, gh);
    // The lower limit of 1 keeps a very thin or small glyph from rounding to a side of 0.
    return Resample(glyph->second.get(), std::max(1, static_cast<int>(std::lround(gw * scale))),
                    std::max(1, static_cast<int>(std::lround(gh * scale))));
}

art::Surface PictureComposer::Compose(const Picture& picture) {
    const int width = picture.cellsWide * cell_;
    const int height = picture.cellsTall * cell_;
    art::Surface canvas = art::NewSurface(width, height);
    art::Context cr = art::NewContext(canvas.get());
    // Both lengths are set for a cell of 256 pixels and follow the cell size: 14 and 7 there, 7
    // and 4 at 128.
    const int shadowRadius = static_cast<int>(std::lround(14.0 * cell_ / 256));
    const int shadowDrop = static_cast<int>(std::lround(7.0 * cell_ / 256));
    // Room for the blur and the drop on every side. At 256 it is 35 pixels, while DropShadow
    // spreads three passes of 7, so 21, and moves the result down by 7. A smaller margin would cut
    // the shadow off along a straight edge.
    const double margin = 2 * shadowRadius + shadowDrop;

    for (const Layer& layer : picture.layers) {
        art::Surface image = LayerPicture(layer, picture);
        const int iw = cairo_image_surface_get_width(image.get());
        const int ih = cairo_image_surface_get_height(image.get());
        const double cx = layer.x.value_or(picture.cellsWide / 2.0) * cell_;
        const double cy = layer.y.value_or(picture.cellsTall / 2.0) * cell_;

        // Work only on the part of the picture this layer (and its shadow) can reach.
        const double reach = (layer.rotate == 0 ? std::max(iw, ih) / 2.0 : std::hypot(iw, ih) / 2.0) + margin;
        // An upright image reaches half its longer side from the centre, a turned one at most half
        // its diagonal: 200 or 250 pixels for 300x400, before the margin. The box is rounded
        // outwards and then clipped to the canvas.
        const int left = std::max(0, static_cast<int>(std::floor(cx - reach)));
        const int top = std::max(0, static_cast<int>(std::floor(cy - reach)));
        const int right = std::min(width, static_cast<int>(std::ceil(cx + reach)));
        const int bottom = std::min(height, static_cast<int>(std::ceil(cy + reach)));
        // A layer that lies wholly off the canvas is skipped; its box would have no area.
        if (right <= left || bottom <= top) continue;

        art::Surface placed = art::NewSurface(right - left, bottom - top);
        {
            art::Context pc = art::NewContext(placed.get());
            // Shifts the scratch surface so that the code below can go on using canvas
            // coordinates.
            cairo_translate(pc.get(), -left, -top);
            if (layer.rotate == 0 && !layer.flip) {
                // Whole-pixel placement keeps the resampled picture as sharp as it came out.
                cairo_set_source_surface(pc.get(), image.get(), std::round(cx - iw / 2.0),
                                         std::round(cy - ih / 2.0));
            } else {
                // Cairo applies the last transform first: the image is centred on the origin,
                // mirrored, turned and then moved to (cx, cy). Mirroring before the turn keeps a
                // positive angle clockwise for flipped layers too.
                cairo_translate(pc.get(), cx, cy);
                cairo_rotate(pc.get(), layer.rotate * std::numbers::pi / 180.0);
                if (layer.flip) cairo_scale(pc.get(), -1, 1);
                cairo_set_source_surface(pc.get(), image.get(), -iw / 2.0, -ih / 2.0);
                // The filter belongs to the pattern made by cairo_set_source_surface, so it has to
                // be set after that call.
                cairo_pattern_set_filter(cairo_get_source(pc.get()), CAIRO_FILTER_BEST);
            }
            cairo_paint(pc.get());
        }
        if (layer.shadow) {
            // The shadow is made from the placed image, after any turn, so it falls straight down
            // whatever the layer's angle.
            art::Surface shadow =
                DropShadow(placed.get(), shadowRadius, kShadowColour, kShadowOpacity, shadowDrop);
            cairo_set_source_surface(cr.get(), shadow.get(), left, top);
            cairo_paint(cr.get());
        }
        cairo_set_source_surface(cr.get(), placed.get(), left, top);
        cairo_paint(cr.get());
    }
    return canvas;
}

}  // namespace emoji
