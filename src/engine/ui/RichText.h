#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// One stretch of text with one look, as the rich-text tags left it.
struct RichSpan {
    std::string text;
    std::optional<Color> color;  // none: the label's colour
    std::optional<int> size;     // <size=N> in canvas units; none: the label's size
    bool bold = false;
    bool operator==(const RichSpan&) const = default;
};

// Splits text with <color=#RRGGBB[AA]>, <color=name>, <size=N> and <b> tags (closed by
// </color>, </size>, </b>) into spans. Tags nest; a tag that does not parse, or a closing tag
// without its opening, stays in the text as written. Unclosed tags run to the end.
std::vector<RichSpan> ParseRichText(std::string_view text);

// "#RRGGBB", "#RRGGBBAA" or one of the names red, green, blue, white, black, yellow, orange,
// grey/gray, cyan, magenta, purple, brown.
std::optional<Color> ParseColor(std::string_view value);

// Removes the tags ParseRichText understands, keeping the text.
std::string StripRichText(std::string_view text);

}  // namespace engine
