/*
 * Draws a label into an offscreen frame and looks at the lit pixels to check alignment, wrapping
 * and colour tags, then tests text measuring, line breaking and tag parsing directly. In the frame
 * tests a canvas unit is one pixel, so the expected places follow from the font size and the 300
 * by 200 frame. Glyphs do not fill their cells exactly, so those checks leave a margin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIRect.h"
#include "support/TestRuntime.h"

namespace {

using engine::Color;
using engine::Label;
using engine::SceneObject;
using engine::TextAnchor;

// The box starts inside out, so the first lit pixel sets all four sides. With nothing lit, pixels
// is 0 and the sides mean nothing, so check the count first.
struct Bounds {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // y from the top
    int pixels = 0;
    // These are counted in pixels as well, so redish is never the larger of the two.
    int redish = 0;
};

// Where the lit pixels of a black frame are.
Bounds LitPixels(const engine::PixelBuffer& frame) {
    Bounds b;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Color c = frame.At(x, y);
            // Sums the channels, so pure red (sum 1) counts as lit just as white does, while faint
            // edge pixels are left out.
            if (c.r + c.g + c.b < 0.6f) continue;
            ++b.pixels;
            if (c.r > 0.5f && c.g < 0.3f && c.b < 0.3f) ++b.redish;
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

// A 300×200 offscreen frame, canvas units equal to pixels, one label over the whole screen.
class LabelFrame : public ::testing::Test {
  protected:
    LabelFrame() {
        // The runtime member is built before this body runs, so it already exists when the objects
        // below are created.
        engine::Renderers::UseOffscreen(300, 200);
        auto* root = SceneObject::Create("Canvas");
        root->AddComponent<engine::Canvas>()->referenceResolution = {300, 200};
        auto* object = SceneObject::Create("label", root);
        // The label's rectangle is the whole screen, so an alignment can be checked against the
        // edges and the middle of the frame.
        object->rect().StretchToParent();
        label = object->AddComponent<Label>();
        // At 40 a Chinese character is about 40 pixels wide: five take 200, seven take 280 and
        // still fit in 300, and eight would need 320.
        label->fontSize = 40;
    }
    engine::PixelBuffer Frame() {
        // The step draws the label as its fields are now, so a change to the label shows in the
        // next call of Frame.
        runtime.Step();
        engine::PixelBuffer frame;
        EXPECT_TRUE(engine::Renderers::Current()->Capture(frame));
        return frame;
    }

    testing_support::TestRuntime runtime;
    Label* label;
};

TEST_F(LabelFrame, ChineseTextRendersWhereItsAlignmentPutsIt) {
    ASSERT_TRUE(engine::Fonts::Available());
    label->text = "杂货店整理";
    label->alignment = TextAnchor::MiddleCenter;
    const Bounds centred = LitPixels(Frame());
    // Guards the bounds below, which have no meaning for an empty frame.
    ASSERT_GT(centred.pixels, 200);
    EXPECT_NEAR(150, (centred.x0 + centred.x1) / 2.0, 4);
    EXPECT_NEAR(100, (centred.y0 + centred.y1) / 2.0, 6);
    EXPECT_NEAR(200, centred.x1 - centred.x0, 12);  // five characters of about 40 pixels

    label->alignment = TextAnchor::LowerRight;
    const Bounds corner = LitPixels(Frame());
    EXPECT_GT(corner.x1, 290);
    EXPECT_GT(corner.y1, 185);
    EXPECT_GT(corner.x0, 90);
}

TEST_F(LabelFrame, WrapsToTheRectangleAndColourTagsColourTheirText) {
    label->text = "<color=red>杂货店</color>整理杂货店整理杂";  // 11 characters, 7 fit a line
    const Bounds wrapped = LitPixels(Frame());
    // The tags take no room: 11 visible characters break into 7 and 4.
    EXPECT_EQ(2, label->lineCount());
    EXPECT_LE(wrapped.x1, 300);
    EXPECT_GT(wrapped.redish, 100);
    // Three characters of eleven are tagged, so some of the lit pixels are red but not all.
    EXPECT_LT(wrapped.redish, wrapped.pixels);

    label->wrap = false;
    // No frame is drawn after wrap changes, so the line count and the preferred width must follow
    // the field at once.
    EXPECT_EQ(1, label->lineCount());
    EXPECT_NEAR(11 * 40, label->preferredWidth(), 20);
}

TEST_F(LabelFrame, ChangingTextKeepsTheTextCacheBounded) {
    label->text = "第0关";
    Frame();
    // The same text is drawn a second time, which must not add another entry.
    Frame();
    const auto steady = engine::Renderers::Current()->cacheStats();
    EXPECT_EQ(1u, steady.textEntries);  // an unchanged label is rendered once

    for (int i = 0; i < 400; ++i) {
        // Each pass makes a text not seen before, such as 第2关 得分 74 for i = 2, so entries would
        // pile up if none were dropped.
        label->text = "第" + std::to_string(i) + "关 得分 " + std::to_string(i * 37);
        runtime.Step();
    }
    const auto after = engine::Renderers::Current()->cacheStats();
    EXPECT_LE(after.textEntries, engine::RenderCacheLimits::textEntries);
    EXPECT_LE(after.textBytes, engine::RenderCacheLimits::textBytes);
    // Shows that the bound is not kept by holding just the current text.
    EXPECT_GT(after.textEntries, 1u);
}

TEST(TextLayout, BreaksChineseAnywhereAndOtherTextAtSpaces) {
    const engine::TextStyle style{20, false};
    // Limits given in widths of one character do not depend on which font is loaded.
    const float em = engine::Fonts::MeasureWidth("杂", style);
    // Lays out one span and joins the pieces of each line, since a line may come in several
    // pieces.
    auto lineTexts = [&](const std::string& text, float width) {
        std::vector<std::string> lines;
        for (const auto& line : engine::LayoutText({{text, style, std::nullopt}}, width, 1, style).lines) {
            std::string s;
            for (const auto& p : line.pieces) s += p.text;
            lines.push_back(s);
        }
        return lines;
    };
    const float word =
        std::max(engine::Fonts::MeasureWidth("hello", style), engine::Fonts::MeasureWidth("world", style));
    // The limit fits the wider word but not both; the space at the break belongs to neither line.
    EXPECT_EQ((std::vector<std::string>{"hello", "world"}), lineTexts("hello world", word + 2));
    // A width of 0 means no limit.
    EXPECT_EQ((std::vector<std::string>{"hello world"}), lineTexts("hello world", 0));
    // Two characters fit in two and a half widths, a third does not, and the rest goes on the last
    // line.
    EXPECT_EQ((std::vector<std::string>{"杂货", "店整", "理"}), lineTexts("杂货店整理", em * 2.5f));
    // Closing punctuation stays on the line before it.
    EXPECT_EQ((std::vector<std::string>{"杂货。", "店"}), lineTexts("杂货。店", em * 2.5f));
    // A word longer than the line breaks by character.
    const float four = engine::Fonts::MeasureWidth("abcd", style) + 1;
    const auto pieces = lineTexts("abcdefghijkl", four);
    // Twelve letters at about four to a line need at least three lines; the exact breaks depend on
    // the widths of the letters.
    EXPECT_GE(pieces.size(), 3u);
    for (const auto& piece : pieces) EXPECT_LE(engine::Fonts::MeasureWidth(piece, style), four) << piece;
    // Line feeds break even without a width limit, and the empty line between them is kept.
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), lineTexts("a\n\nb", 0));
}

// Widths are measured once per text and style and remembered (bounded): asked again, after
// thousands of others, in another order, they are what they were, and so are the line breaks.
TEST(TextLayout, RememberedWidthsGiveTheSameBreaksAsFirstMeasured) {
    // Each of the other two styles differs from normal in one property, so widths remembered
    // without the size or the boldness would be mixed up.
    const engine::TextStyle normal{22, false}, bold{22, true}, larger{23, false};
    const std::string mixed =
        "拖动一行或一列，把货架摆成目标的样子。Drag a row or a column: 关卡 7-12 已用步数 0/12";
    // Turns each piece into its text and one number, x + top * 1000, so a shift in either
    // direction shows: x 12 on a line at top 30 gives 30012.
    auto layoutOf = [&](float width) {
        std::vector<std::pair<std::string, float>> pieces;
        for (const auto& line :
             engine::LayoutText({{mixed, normal, std::nullopt}, {"粗体 bold", bold, std::nullopt}}, width, 1,
                                normal)
                 .lines)
            for (const auto& p : line.pieces) pieces.emplace_back(p.text, p.x + line.top * 1000);
        return pieces;
    };
    const std::vector<float> widths = {120, 200, 333, 0};
    std::vector<std::vector<std::pair<std::string, float>>> first;
    for (float w : widths) first.push_back(layoutOf(w));
    const float words[] = {engine::Fonts::MeasureWidth("Wide", larger),
                           engine::Fonts::MeasureWidth("Wide", bold),
                           engine::Fonts::MeasureWidth("Wide", normal)};
    // Asks for 9000 other texts, so that the bounded memory has to deal with far more widths than
    // the three words above.
    for (int i = 0; i < 9000; ++i) engine::Fonts::MeasureWidth("字" + std::to_string(i), normal);
    EXPECT_EQ(words[2], engine::Fonts::MeasureWidth("Wide", normal));
    EXPECT_EQ(words[1], engine::Fonts::MeasureWidth("Wide", bold));
    EXPECT_EQ(words[0], engine::Fonts::MeasureWidth("Wide", larger));
    // Exact equality is meant: a width that differed slightly when measured again could move a
    // break.
    for (size_t k = 0; k < widths.size(); ++k) EXPECT_EQ(first[k], layoutOf(widths[k])) << widths[k];
    EXPECT_GT(first[0].size(), first[3].size()) << "the narrow layout breaks";
}

// An empty colour or size in an expected span says that no tag set it, which is not the same as
// black or 0.
struct RichCase {
    const char* text;
    std::vector<engine::RichSpan> spans;
};

TEST(RichText, TagsSplitTheTextIntoStyledSpans) {
    const Color red{1, 0, 0, 1};
    // The hexadecimal alpha 80 in the case below is 128 of 255.
    const Color halfGreen{0, 1, 0, 128 / 255.0f};
    // An inner tag adds to the outer one, so b is red and also 20 in size. A tag left open holds
    // to the end of the text, and quotes around a colour are accepted. A size of 0 is refused and
    // its tag stays in the text.
    const RichCase cases[] = {
        {"plain", {{"plain", {}, {}, false}}},
        {"<color=#FF0000>红</color>字", {{"红", red, {}, false}, {"字", {}, {}, false}}},
        {"<color=red>a<size=20>b</size></color>", {{"a", red, {}, false}, {"b", red, 20, false}}},
        {"<b>粗</b><color=#00FF0080>绿", {{"粗", {}, {}, true}, {"绿", halfGreen, {}, false}}},
        // What does not parse stays as typed.
        {"<color=nope>x</b>", {{"<color=nope>x</b>", {}, {}, false}}},
        {"a<size=0>b<c", {{"a<size=0>b<c", {}, {}, false}}},
        {"<color=\"#0000FF\">q", {{"q", Color{0, 0, 1, 1}, {}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.spans, engine::ParseRichText(c.text));
    }
    EXPECT_EQ("红字", engine::StripRichText("<b><color=red>红</color></b>字"));
}

}  // namespace
