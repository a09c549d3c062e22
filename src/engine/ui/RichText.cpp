/*
 * Turns tagged text into styled spans in one pass from left to right. ParseRichText gathers
 * characters into a current span and hands the inside of each bracketed piece to ParseTag, which
 * uses ParseColor for colours. Understood tags change a list of open tags from which the style is
 * rebuilt; anything else falls back to plain characters. StripRichText runs the same pass and
 * keeps only the text, so both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <utility>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};
constexpr std::array kNamedColors{
    NamedColor{"red", 0xff0000},    NamedColor{"green", 0x008000},   NamedColor{"blue", 0x0000ff},
    NamedColor{"white", 0xffffff},  NamedColor{"black", 0x000000},   NamedColor{"yellow", 0xffff00},
    NamedColor{"orange", 0xffa500}, NamedColor{"grey", 0x808080},    NamedColor{"gray", 0x808080},
    NamedColor{"cyan", 0x00ffff},   NamedColor{"magenta", 0xff00ff}, NamedColor{"purple", 0x800080},
    NamedColor{"brown", 0xa52a2a},  NamedColor{"lime", 0x00ff00},
};

// Succeeds only when all characters are hex digits: from_chars stops at the first bad one, leaving
// end short of the input, and reports an error for an empty view.
std::optional<uint32_t> ParseHex(std::string_view digits) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Red sits in the top byte and alpha in the lowest, so 0xff8000ff gives about (1, 0.5, 0, 1).
Color FromRgba(uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f, static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgba & 0xff) / 255.0f};
}

// Strips one pair of matching quotes; the length check keeps a lone quote from counting as both
// ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { Color, Size, Bold };

// A tag still waiting for its close; color and size carry a value only for their own kind.
struct OpenTag {
    TagKind kind;
    Color color;
    int size = 0;
};

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    int size = 0;
};

// Reads the inside of <...>; nothing when it is not a tag this text understands.
std::optional<Tag> ParseTag(std::string_view inside) {
    Tag tag;
    // A closing tag must match exactly: spaces, capitals or a value make it plain text.
    if (!inside.empty() && inside.front() == '/') {
        tag.closing = true;
        inside.remove_prefix(1);
        if (inside == "b")
            tag.kind = TagKind::Bold;
        else if (inside == "color")
            tag.kind = TagKind::Color;
        else if (inside == "size")
            tag.kind = TagKind::Size;
        else
            return std::nullopt;
        return tag;
    }
    if (inside == "b") {
        tag.kind = TagKind::Bold;
        return tag;
    }
    const auto eq = inside.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = inside.substr(0, eq);
    const std::string_view value = Unquote(inside.substr(eq + 1));
    if (name == "color") {
        auto color = ParseColor(value);
        if (!color) return std::nullopt;
        tag.kind = TagKind::Color;
        tag.color = *color;
        return tag;
    }
    if (name == "size") {
        int size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a positive number, so 12px, 0 and -3 are all refused.
        if (ec != std::errc() || end != value.data() + value.size() || size <= 0) return std::nullopt;
        tag.kind = TagKind::Size;
        tag.size = size;
        return tag;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
        auto hex = ParseHex(digits);
        if (!hex) return std::nullopt;
        // Six digits get full alpha appended: ff8000 becomes 0xff8000ff. Eight digits already end
        // in their alpha.
        return FromRgba(digits.size() == 6 ? (*hex << 8) | 0xff : *hex);
    }
    for (const auto& named : kNamedColors)
        if (named.name == value) return FromRgba((named.rgb << 8) | 0xff);
    return std::nullopt;
}

std::vector<RichSpan> ParseRichText(std::string_view text) {
    std::vector<RichSpan> spans;
    std::vector<OpenTag> open;
    RichSpan current;
    // Replays the open tags oldest first, so the innermost colour or size wins, and removing it
    // brings back the one around it.
    auto styleFromOpen = [&] {
        RichSpan style;
        for (const auto& t : open) {
            if (t.kind == TagKind::Color) style.color = t.color;
            if (t.kind == TagKind::Size) style.size = t.size;
            if (t.kind == TagKind::Bold) style.bold = true;
        }
        return style;
    };
    // Moves the gathered text into spans and leaves current's style in place. Text that looks like
    // the last span is joined to it, so an empty bold pair between a and c yields the single span
    // ac.
    auto flush = [&] {
        if (current.text.empty()) return;
        if (!spans.empty() && spans.back().color == current.color && spans.back().size == current.size &&
            spans.back().bold == current.bold)
            spans.back().text += current.text;
        else
            spans.push_back(current);
        current.text.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const auto close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                if (auto tag = ParseTag(text.substr(i + 1, close - i - 1))) {
                    bool applied = true;
                    if (tag->closing) {
                        // Searching backwards finds the innermost open tag of this kind, even
                        // beneath other kinds: with b and then color open, closing b ends the bold
                        // and keeps the colour. A reverse iterator's base lies one element further
                        // on, hence the std::next when erasing.
                        auto it = std::find_if(open.rbegin(), open.rend(),
                                               [&](const OpenTag& t) { return t.kind == tag->kind; });
                        if (it == open.rend())
                            applied = false;
                        else
                            open.erase(std::next(it).base());
                    } else {
                        open.push_back({tag->kind, tag->color, tag->size});
                    }
                    if (applied) {
                        // The text gathered so far still has the old look, so it must be flushed
                        // before current is restyled.
                        flush();
                        RichSpan style = styleFromOpen();
                        current.color = style.color;
                        current.size = style.size;
                        current.bold = style.bold;
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Only one byte is taken, so after a rejected bracket the scan resumes at the next
        // character and can still find a valid tag there.
        current.text += text[i];
        ++i;
    }
    flush();
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    for (const auto& span : ParseRichText(text)) plain += span.text;
    return plain;
}

}  // namespace engine
