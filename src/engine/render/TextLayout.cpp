/*
 * Turns runs of styled text into lines of placed pieces. The text is first cut into units (words,
 * spaces, single CJK characters, line breaks) and each is measured. The units are then dealt out
 * to lines, with a running width deciding when the next line starts. A last pass joins
 * neighbouring units into pieces and stacks the lines downwards. A unit keeps the index of its
 * run, so style and colour are looked up in the caller's runs throughout.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <string_view>

#include "engine/render/Fonts.h"

namespace engine {
namespace {

// Decodes the code point starting at `i`, advancing `i`; malformed bytes count as one each.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length, and each later byte adds six bits: E4 B8 AD
    // starts as 4, becomes 0x138, then 0x4E2D.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text is taken as one byte, so the loop below stays
    // inside `s`.
    if (i + static_cast<size_t>(len) > s.size()) len = 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    return cp;
}

// Characters a line may break before and after: CJK ideographs, kana, Hangul, full-width forms
// and CJK punctuation.
bool BreaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Punctuation that must not begin a line.
bool ClosingPunctuation(char32_t cp) {
    static constexpr char32_t kClosing[] = {U'，', U'。', U'、', U'；', U'：', U'！', U'？', U'）', U'」',
                                            U'』', U'》', U'〉', U'】', U'”',  U'’',  U'…',  U'～', U'·',
                                            U',',  U'.',  U'!',  U'?',  U';',  U':',  U')',  U']',  U'}'};
    return std::find(std::begin(kClosing), std::end(kClosing), cp) != std::end(kClosing);
}

// The smallest stretch the line breaker moves as a whole. It belongs to one run, and in Tokenise
// its `width` stays 0 until all units are collected; a line break keeps 0.
struct Unit {
    size_t run;
    std::string text;
    bool space = false;
    bool newline = false;
    bool closing = false;    // may not start a line
    bool breakable = false;  // a word that may be split by character when too long
    float width = 0;
};

std::vector<Unit> Tokenise(const std::vector<TextRun>& runs) {
    std::vector<Unit> units;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string_view s = runs[r].text;
        size_t i = 0;
        std::string word;
        // Called before any other kind of unit is pushed, so that the word collected so far keeps
        // its place in the text.
        auto flushWord = [&] {
            if (word.empty()) return;
            units.push_back({r, std::move(word), false, false, false, true, 0});
            word.clear();
        };
        while (i < s.size()) {
            const size_t start = i;
            const char32_t cp = NextCodepoint(s, i);
            const std::string_view bytes = s.substr(start, i - start);
            if (cp == U'\r') {
                continue;  // "\r\n" line ends break once, at the '\n'
            } else if (cp == U'\n') {
                flushWord();
                units.push_back({r, {}, false, true, false, false, 0});
            } else if (cp == U' ' || cp == U'\t' || cp == U'\u3000') {
                flushWord();
                units.push_back({r, std::string(cp == U'\t' ? " " : bytes), true, false, false, false, 0});
            } else if (BreaksAnywhere(cp) || ClosingPunctuation(cp)) {
                // Marks outside the CJK ranges, such as ',' or '…', join the word. A full-width
                // '，' is in both sets and becomes a unit of its own, marked `closing`.
                if (ClosingPunctuation(cp) && !BreaksAnywhere(cp)) {
                    word.append(bytes);  // "word," stays one word
                    continue;
                }
                flushWord();
                units.push_back({r, std::string(bytes), false, false, ClosingPunctuation(cp), false, 0});
            } else {
                word.append(bytes);
            }
        }
        // A word ends with its run, since a unit has one style: "ab" and "cd" in neighbouring runs
        // are two units, and a line may break between them.
        flushWord();
    }
    for (auto& u : units)
        if (!u.newline) u.width = Fonts::MeasureWidth(u.text, runs[u.run].style);
    return units;
}

// Splits a word too long for a line into pieces that fit (at least one character each).
std::vector<Unit> SplitWord(const Unit& word, const TextStyle& style, float maxWidth) {
    std::vector<Unit> parts;
    std::string current;
    size_t i = 0;
    while (i < word.text.size()) {
        const size_t start = i;
        NextCodepoint(word.text, i);
        std::string candidate = current + word.text.substr(start, i - start);
        // With maxWidth 25 and characters 10 wide, "abcde" becomes "ab", "cd" and "e". The first
        // character of a piece is taken whatever its width; without that check an empty piece
        // would be pushed.
        if (!current.empty() && Fonts::MeasureWidth(candidate, style) > maxWidth) {
            parts.push_back(
                {word.run, current, false, false, false, false, Fonts::MeasureWidth(current, style)});
            current = word.text.substr(start, i - start);
        } else {
            current = std::move(candidate);
        }
    }
    if (!current.empty())
        parts.push_back({word.run, current, false, false, false, false, Fonts::MeasureWidth(current, style)});
    return parts;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, float maxWidth, float lineSpacing,
                      const TextStyle& baseStyle) {
    TextLayout layout;
    std::vector<Unit> units = Tokenise(runs);
    // A width of zero or less turns wrapping off: lines then end at '\n' alone and trailing spaces
    // are kept.
    const bool wrap = maxWidth > 0;

    // Break into lines of units.
    std::vector<std::vector<Unit>> lines(1);
    float x = 0;
    auto newLine = [&] {
        lines.emplace_back();
        x = 0;
    };
    for (size_t k = 0; k < units.size(); ++k) {
        Unit& u = units[k];
        if (u.newline) {
            newLine();
            continue;
        }
        // Not to be used after newLine(), which may move the elements of `lines`; the code further
        // down asks for lines.back() again.
        auto& line = lines.back();
        if (u.space && wrap && line.empty() && lines.size() > 1 && !units[k - 1].newline) continue;
        // With maxWidth 100 and x at 80, a word of 30 goes to the next line. Spaces and closing
        // marks stay even past the edge: the marks hang over, the spaces are trimmed in the
        // placing pass.
        if (wrap && !u.space && !line.empty() && x + u.width > maxWidth && !u.closing) {
            newLine();
        }
        // A word this wide has already left any line with text on it, so its pieces start on an
        // empty one. Pieces of 100, 100 and 30 take three lines, and the next unit goes on from x
        // = 30.
        if (wrap && u.breakable && u.width > maxWidth) {
            auto parts = SplitWord(u, runs[u.run].style, maxWidth);
            for (size_t p = 0; p < parts.size(); ++p) {
                if (p > 0 || (!lines.back().empty() && x + parts[p].width > maxWidth)) {
                    if (!lines.back().empty()) newLine();
                }
                x += parts[p].width;
                lines.back().push_back(std::move(parts[p]));
            }
            continue;
        }
        x += u.width;
        lines.back().push_back(std::move(u));
    }

    // Place pieces: consecutive units of one run on one line become one piece.
    const FontMetrics base = Fonts::Metrics(baseStyle);
    float top = 0;
    for (auto& unitsOfLine : lines) {
        while (!unitsOfLine.empty() && unitsOfLine.back().space && wrap) unitsOfLine.pop_back();
        TextLayout::Line line;
        line.top = top;
        float ascent = 0, descent = 0, skip = 0;
        float px = 0;
        for (const Unit& u : unitsOfLine) {
            const TextRun& run = runs[u.run];
            // Compared by style and colour, not by run, so two runs that look the same share a
            // piece.
            if (line.pieces.empty() || line.pieces.back().style != run.style ||
                line.pieces.back().color != run.color) {
                const FontMetrics m = Fonts::Metrics(run.style);
                line.pieces.push_back({{}, run.style, run.color, px, 0, m.ascent});
                ascent = std::max(ascent, m.ascent);
                descent = std::max(descent, m.descent);
                skip = std::max(skip, m.lineSkip);
            }
            line.pieces.back().text += u.text;
            line.pieces.back().width += u.width;
            px += u.width;
        }
        // Empty text, or the gap between two '\n', still takes a line of the base style's height.
        if (line.pieces.empty()) {
            ascent = base.ascent;
            descent = base.descent;
            skip = base.lineSkip;
        }
        line.width = px;
        line.ascent = ascent;
        // The largest ascent and descent may come from different fonts: 20 and 9 against a skip of
        // 26 give 29, or 43.5 at a spacing of 1.5. The ascent is not scaled, so the extra space
        // falls below the text.
        line.height = std::max(skip, ascent + descent) * lineSpacing;
        top += line.height;
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(std::move(line));
    }
    layout.height = top;
    return layout;
}

}  // namespace engine
