#pragma once

#include <vector>

#include "engine/math/PixelRect.h"

namespace engine {

// What of a frame's drawing steps will be seen. A step that writes its own pixels whatever lay
// there (an opaque picture copied unblended, a fill without blending) hides what earlier steps
// drew under it: an overlay's opaque panel hides most of the screen beneath its dimming. The steps
// are given from the frame's last to its first.
class Occlusion {
  public:
    // A step costs about as much to hand out as blending a few thousand pixels: a cover that
    // hides less of a step than this is left to be drawn over.
    static constexpr long kWorthCutting = 4096;

    // Appends to `parts` what of the pixels `drawn` no step given before covers: nothing when all
    // of it is covered, else `drawn` itself, or, for a step that can be drawn in parts (`cuttable`:
    // each pixel drawn alone comes out the same), rectangles that do not overlap and together hold
    // every uncovered pixel. A cover is cut out only where that spares enough pixels to pay for
    // the extra steps, so parts may still hold covered pixels.
    void Visible(const PixelRect& drawn, bool cuttable, std::vector<PixelRect>& parts) const;
    // Pixels the steps given next (drawn earlier) cannot show through.
    void Cover(const PixelRect& drawn);
    void Clear() { covers_.clear(); }

  private:
    std::vector<PixelRect> covers_;
};

}  // namespace engine
