#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// One stretch of text in one style, as a label hands it to the layout.
struct TextRun {
    std::string text;
    TextStyle style;
    std::optional<Color> color;  // none: the label's colour
};

// Text broken into lines and placed, in pixels from the top-left of the text block.
struct TextLayout {
    struct Piece {
        std::string text;
        TextStyle style;
        std::optional<Color> color;
        float x = 0;  // from the line's left end
        float width = 0;
        float ascent = 0;  // of this piece's font
    };
    struct Line {
        std::vector<Piece> pieces;
        float top = 0;  // from the top of the block
        float width = 0;
        float height = 0;
        float ascent = 0;  // baseline below the line's top
    };
    std::vector<Line> lines;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

// Lays runs out in lines. With maxWidth > 0 lines break to fit it: Chinese and Japanese between
// any two characters (closing punctuation stays with the character before it), other text at
// spaces, a word longer than the line by character. '\n' always breaks. `lineSpacing` scales
// the distance between lines.
TextLayout LayoutText(const std::vector<TextRun>& runs, float maxWidth, float lineSpacing,
                      const TextStyle& baseStyle);

}  // namespace engine
