#pragma once

#include <string_view>

#include "engine/render/Renderer.h"

namespace engine {

struct FontMetrics {
    float ascent = 0;    // baseline to the top of the tallest glyph, pixels
    float descent = 0;   // baseline to the bottom, pixels, positive
    float lineSkip = 0;  // baseline to baseline
    float height() const { return ascent + descent; }
};

// The UI font (Paths::DataRoot()/"Fonts/wqy-microhei.ttc"), measured and rendered through
// SDL_ttf. Works without a display. When the font cannot be loaded an error is logged once and
// the measurements fall back to a fixed-pitch estimate.
class Fonts {
  public:
    // Opens the font and readies its hinter on a thread of its own, while a start goes on; the
    // first use of the font waits for it.
    static void WarmUp();
    static bool Available();
    static FontMetrics Metrics(const TextStyle& style);
    static float MeasureWidth(std::string_view utf8, const TextStyle& style);
};

}  // namespace engine
