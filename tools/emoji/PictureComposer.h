#pragma once

#include <map>
#include <string>

#include "art/PngFile.h"
#include "emoji/EmojiFont.h"
#include "emoji/PictureList.h"

namespace emoji {

// Draws item pictures: each layer scaled with a high-quality filter from the emoji font's
// bitmap (or rendered from its SVG), placed, turned, and given a soft shadow that lets the
// layers above stand out from those below and the item from its tile.
class PictureComposer {
  public:
    PictureComposer(const EmojiFont& font, int cellPixels) : font_(font), cell_(cellPixels) {}

    // A transparent picture of cellsWide x cellsTall cells.
    art::Surface Compose(const Picture& picture);

  private:
    const EmojiFont& font_;
    int cell_;
    std::map<std::string, art::Surface> glyphs_;

    art::Surface LayerPicture(const Layer& layer, const Picture& picture);
};

}  // namespace emoji
