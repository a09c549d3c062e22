#pragma once

#include <string_view>

#include "art/PngFile.h"

namespace art {

// Draws an SVG document into a width x height picture; the document's viewBox is fitted into it.
// Text is laid out by fontconfig, so family names such as "WenQuanYi Micro Hei" resolve to the
// installed fonts. No display is needed. Throws std::runtime_error with librsvg's message.
Surface RenderSvg(std::string_view svg, int width, int height);

}  // namespace art
