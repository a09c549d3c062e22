#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/ShelfPacker.h"
#include "engine/render/Texture.h"
#include "support/PixelChecks.h"
#include "support/TestRuntime.h"

// Pictures kept at their drawn size share page textures (512×512 in memory): what is drawn
// from them must look as if each picture were its own texture.
namespace {

using engine::Color;
using engine::Rect;
using testsupport::ExpectColor;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

std::shared_ptr<engine::Texture> Solid(Color c, const char* name) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 4; ++i)
        for (float v : {c.r, c.g, c.b, c.a}) px.push_back(static_cast<uint8_t>(v * 255));
    return std::make_shared<engine::Texture>(2, 2, std::move(px), name);
}

// Direct drawing into an offscreen frame; pixels read with y counted from the bottom.
class PagedDrawing : public ::testing::Test {
  protected:
    void Open(int width, int height) {
        engine::Renderers::UseOffscreen(width, height);
        renderer = engine::Renderers::Current();
        renderer->BeginFrame(Color::Black());
    }
    // A 2×2 texture scaled to the rectangle: a drawn copy of that size.
    void Draw(const engine::Texture& texture, const Rect& world) {
        renderer->DrawTexture(texture, {0, 0, 2, 2}, world, Color::White());
    }
    // Captures the frame on the first look after drawing.
    Color At(int x, int yFromBottom) {
        if (frame.rgba.empty()) {
            EXPECT_TRUE(renderer->Capture(frame));
        }
        return testsupport::AtFromBottom(frame, x, yFromBottom);
    }

    testing_support::TestRuntime runtime;
    engine::IRenderer* renderer = nullptr;
    engine::PixelBuffer frame;
};

TEST_F(PagedDrawing, LaterDrawsCoverEarlierOnesWhicheverPageTheyComeFrom) {
    static_assert(engine::RenderCacheLimits::memoryPage == 512);
    Open(500, 500);
    auto red = Solid(kRed, "red"), green = Solid(kGreen, "green"), blue = Solid(kBlue, "blue");
    Draw(*red, {0, 0, 500, 350});      // fills most of the first page
    Draw(*green, {0, 150, 500, 350});  // no room beside it: a second page
    Draw(*blue, {200, 200, 50, 50});   // fits below the red one, back on the first page
    EXPECT_EQ(2u, renderer->cacheStats().pages);
    ExpectColor(kRed, At(250, 50));
    ExpectColor(kGreen, At(250, 400));
    ExpectColor(kGreen, At(150, 225));
    ExpectColor(kBlue, At(225, 225));
}

TEST_F(PagedDrawing, AClipCutsOnlyTheDrawsMadeWhileItHolds) {
    Open(200, 200);
    auto red = Solid(kRed, "red"), green = Solid(kGreen, "green");
    Draw(*red, {0, 0, 200, 200});
    renderer->PushClip({50, 50, 50, 50});
    Draw(*green, {0, 0, 200, 200});  // the same page as the red copy
    renderer->PopClip();
    Draw(*green, {150, 150, 50, 50});
    renderer->PushClip({0, 150, 50, 50});  // half blue over red, and over nothing else
    renderer->FillRect({0, 100, 100, 100}, Color{0, 0, 1, 0.5f});
    renderer->PopClip();
    EXPECT_EQ(1u, renderer->cacheStats().pages);
    ExpectColor(kRed, At(20, 20));
    ExpectColor(kGreen, At(75, 75));
    ExpectColor(kRed, At(120, 75));
    ExpectColor(kGreen, At(175, 175));
    ExpectColor({0.5f, 0, 0.5f, 1}, At(25, 175));
    ExpectColor(kRed, At(75, 175));
    ExpectColor(kRed, At(25, 125));
}

TEST_F(PagedDrawing, APageEmptiedForNewPicturesMidFrameKeepsWhatWasDrawnFromIt) {
    // 300×300 copies go one to a page; more of them in one frame than the pages' ceiling holds.
    constexpr int kPictures = 120;
    Open(320, 320);
    auto first = Solid(kRed, "first");
    Draw(*first, {0, 0, 300, 300});
    std::vector<std::shared_ptr<engine::Texture>> others;
    for (int i = 0; i < kPictures; ++i) {
        others.push_back(Solid(i % 2 ? kGreen : kBlue, "other"));
        renderer->PushClip({300, static_cast<float>(i * 2), 10, 2});  // a strip of its own
        Draw(*others.back(), {10, 0, 300, 300});
        renderer->PopClip();
    }
    renderer->PushClip({300, 300, 10, 5});
    Draw(*first, {10, 10, 300, 300});  // its page has been given to others since: made again
    renderer->PopClip();

    const auto stats = renderer->cacheStats();
    EXPECT_LE(stats.pages * 512u * 512u * 4u, engine::RenderCacheLimits::pageCeiling);
    EXPECT_LT(stats.drawnEntries, kPictures + 1u);
    ExpectColor(kRed, At(150, 150));
    for (int i = 0; i < kPictures; ++i) ExpectColor(i % 2 ? kGreen : kBlue, At(307, i * 2 + 1));
    ExpectColor(kRed, At(307, 302));
}

TEST_F(PagedDrawing, AFrameLargerThanTheBudgetsIsMadeOnceAndGivesBackWhatItNoLongerDraws) {
    // 40 copies of 300×300 (14 MB) with 40 of 200×500 (16 MB): past the budget of drawn pictures.
    Open(320, 520);
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (int i = 0; i < 80; ++i) pictures.push_back(Solid(i % 2 ? kGreen : kBlue, "picture"));
    auto drawAll = [&] {
        renderer->BeginFrame(Color::Black());
        for (int i = 0; i < 80; ++i) Draw(*pictures[i], i < 40 ? Rect{0, 0, 300, 300} : Rect{0, 0, 200, 500});
        renderer->EndFrame();
    };
    drawAll();
    const size_t made = renderer->cacheStats().drawnMade;
    EXPECT_EQ(80u, made);
    drawAll();
    EXPECT_EQ(made, renderer->cacheStats().drawnMade) << "the second frame made its pictures again";
    // One new picture drawn first (a button lit by the pointer) is the one picture made: the ones
    // the frame draws after it stay, though nothing has drawn them yet this frame.
    auto lit = Solid(kRed, "lit");
    renderer->BeginFrame(Color::Black());
    Draw(*lit, {0, 0, 310, 310});
    for (int i = 0; i < 80; ++i) Draw(*pictures[i], i < 40 ? Rect{0, 0, 300, 300} : Rect{0, 0, 200, 500});
    renderer->EndFrame();
    EXPECT_EQ(made + 1, renderer->cacheStats().drawnMade) << "the new picture pushed out what came after it";

    renderer->BeginFrame(Color::Black());
    Draw(*pictures[0], {0, 0, 100, 100});
    renderer->EndFrame();
    const auto after = renderer->cacheStats();
    EXPECT_LE(after.drawnBytes, engine::RenderCacheLimits::drawnBytes);
    EXPECT_LE(after.pages * 512u * 512u * 4u,
              engine::RenderCacheLimits::drawnBytes + engine::RenderCacheLimits::textBytes);
}

TEST_F(PagedDrawing, APictureWiderThanAPageHasATextureOfItsOwnUntilItIsGone) {
    Open(600, 300);
    auto wide = Solid(kGreen, "wide");
    auto small = Solid(kBlue, "small");
    Draw(*wide, {0, 0, 600, 200});
    Draw(*small, {0, 200, 100, 100});
    EXPECT_EQ(2u, renderer->cacheStats().pages);
    ExpectColor(kGreen, At(590, 100));
    ExpectColor(kBlue, At(50, 250));

    wide.reset();
    renderer->EndFrame();  // a destroyed texture's copies go at the end of the frame
    EXPECT_EQ(1u, renderer->cacheStats().pages);
    EXPECT_EQ(1u, renderer->cacheStats().drawnEntries);
}

TEST_F(PagedDrawing, LargePicturesShareAScreenSizedPageMadeOnQuietFrames) {
    Open(1200, 1000);
    for (int quiet = 0; quiet < 3; ++quiet) {  // a shared page, then one the screen's size, made ahead
        renderer->EndFrame();
        renderer->BeginFrame(Color::Black());
    }
    const size_t pagesMade = renderer->cacheStats().pagesMade;
    auto body = Solid(kGreen, "body"), edge = Solid(kBlue, "edge");
    Draw(*body, {0, 0, 700, 900});
    Draw(*edge, {800, 0, 300, 600});
    EXPECT_EQ(1u, renderer->cacheStats().pages) << "both on one page";
    EXPECT_EQ(pagesMade, renderer->cacheStats().pagesMade) << "the spare made ahead, no new texture";
    ExpectColor(kGreen, At(690, 890));
    ExpectColor(kBlue, At(1090, 590));
    ExpectColor(Color::Black(), At(750, 500));

    body.reset();
    edge.reset();
    renderer->EndFrame();
    EXPECT_EQ(0u, renderer->cacheStats().pages) << "emptied, the page is a spare again";
    renderer->BeginFrame(Color::Black());
    auto next = Solid(kRed, "next");
    Draw(*next, {0, 0, 600, 600});
    EXPECT_EQ(pagesMade, renderer->cacheStats().pagesMade);
    frame = {};
    ExpectColor(kRed, At(590, 590));
}

TEST_F(PagedDrawing, OpaqueFillsOfTheWholeScreenBecomeTheClear) {
    Open(100, 100);
    renderer->FillRect({0, 0, 100, 100}, kGreen);  // takes the place of the clear
    renderer->PushClip({0, 0, 50, 50});
    renderer->FillRect({0, 0, 100, 100}, kRed);  // only inside the clip
    renderer->PopClip();
    renderer->FillRect({0, 0, 100, 100}, Color{0, 0, 1, 0.5f});  // blended over both
    ExpectColor({0, 0.5f, 0.5f, 1}, At(75, 75));
    ExpectColor({0.5f, 0, 0.5f, 1}, At(25, 25));

    // Nothing drawn over it: the held colour is still what the frame shows.
    renderer->BeginFrame(Color::Black());
    renderer->FillRect({-10, -10, 120, 120}, kBlue);
    frame = {};
    ExpectColor(kBlue, At(50, 50));
}

TEST_F(PagedDrawing, AStretchedPixelFillsWhatTheClipLeavesOfIt) {
    Open(100, 100);
    const std::shared_ptr<const engine::Texture> white = engine::Texture::White();
    for (float kept : {10.0f, 50.0f, 90.0f}) {
        renderer->BeginFrame(Color::Black());
        renderer->PushClip({100 - kept, 0, kept, 100});
        renderer->DrawTexture(*white, {0, 0, 1, 1}, {0, 0, 100, 100}, kGreen);
        renderer->PopClip();
        frame = {};
        SCOPED_TRACE(kept);
        ExpectColor(kGreen, At(99, 99));
        ExpectColor(kGreen, At(100 - static_cast<int>(kept), 0));
        ExpectColor(Color::Black(), At(99 - static_cast<int>(kept), 50));
    }
}

TEST_F(PagedDrawing, OnlyWhatShowsOfAPictureIsKeptAndDrawn) {
    Open(100, 100);
    // 8×8: a red 4×4 square in the middle of a transparent border.
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) {
            px[(y * 8 + x) * 4] = 255;
            px[(y * 8 + x) * 4 + 3] = 255;
        }
    engine::Texture framed(8, 8, std::move(px), "framed");
    engine::Texture clear(2, 2, std::vector<uint8_t>(16, 0), "clear");
    renderer->FillRect({0, 0, 50, 100}, kGreen);
    renderer->DrawTexture(framed, {0, 0, 8, 8}, {10, 10, 8, 8}, Color::White());
    renderer->DrawTexture(framed, {0, 0, 8, 8}, {30, 10, 16, 16}, Color{1, 1, 1, 0.5f});
    renderer->DrawTexture(clear, {0, 0, 2, 2}, {0, 0, 100, 100}, Color::White());
    renderer->DrawTexture(clear, {0, 0, 1, 1}, {0, 0, 100, 100}, Color::White());  // a clear pixel

    EXPECT_EQ(4u, renderer->cacheStats().drawnEntries);
    ExpectColor(kGreen, At(10, 10));
    ExpectColor(kGreen, At(11, 16));
    ExpectColor(kRed, At(12, 12));
    ExpectColor(kRed, At(15, 15));
    ExpectColor({0.5f, 0.5f, 0, 1}, At(38, 18));  // half red over green
    ExpectColor(kGreen, At(31, 11));
    ExpectColor(Color::Black(), At(75, 50));  // nothing of the clear pictures shows
}

// An opaque picture hides what was drawn under it, only where it is drawn (its clip), and the
// rest of a step it covers in part shows its own pixels in their places.
TEST_F(PagedDrawing, WhatAnOpaquePictureDrawnLaterHidesIsLeftOutOnlyWhereItIsDrawn) {
    Open(200, 200);
    std::vector<uint8_t> px;  // red counts the columns, green the rows from the top
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) px.insert(px.end(), {uint8_t(x), uint8_t(y), 0, 255});
    engine::Texture ramp(200, 200, std::move(px), "ramp");
    auto green = Solid(kGreen, "green"), red = Solid(kRed, "red");
    for (float alpha : {1.0f, 0.5f}) {  // copied as it is, and blended with its alpha modulated
        SCOPED_TRACE(alpha);
        renderer->BeginFrame(Color::Black());
        renderer->DrawTexture(ramp, {0, 0, 200, 200}, {0, 0, 200, 200}, Color{1, 1, 1, alpha});
        renderer->FillRect({0, 0, 200, 100}, Color{0, 0, 1, 0.5f});  // the lower half dimmed
        renderer->PushClip({0, 0, 150, 200});
        Draw(*green, {50, 50, 150, 100});  // a panel, cut off by the clip at x 150
        renderer->PopClip();
        renderer->DrawTexture(*red, {0, 0, 2, 2}, {60, 60, 20, 20}, Color{1, 1, 1, 0.5f});
        frame = {};
        const int around[][2] = {{10, 10}, {100, 180}, {175, 120}, {175, 60}, {100, 20}, {20, 120}, {49, 99}};
        for (const auto& [x, y] : around) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            Color ramped{x / 255.0f * alpha, (199 - y) / 255.0f * alpha, 0, 1};
            if (y < 100) ramped = {ramped.r / 2, ramped.g / 2, 0.5f, 1};
            ExpectColor(ramped, At(x, y));
        }
        ExpectColor(kGreen, At(100, 100));
        ExpectColor(kGreen, At(149, 50));
        ExpectColor({0.5f, 0.5f, 0, 1}, At(70, 70));
    }
}

// A picture opaque but for its rim is its middle copied and its rim blended: the same pixels.
TEST_F(PagedDrawing, APictureWithASeeThroughRimShowsItsRimBlendedAndItsMiddleAsItIs) {
    Open(200, 200);
    std::vector<uint8_t> px;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool rim = x < 6 || y < 6 || x >= 74 || y >= 74;
            px.insert(px.end(),
                      {uint8_t(rim ? 255 : 0), 0, uint8_t(rim ? 0 : 255), uint8_t(rim ? 128 : 255)});
        }
    engine::Texture framed(80, 80, std::move(px), "framed");
    for (float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        renderer->BeginFrame(Color::Black());
        renderer->FillRect({0, 0, 200, 200}, kGreen);
        renderer->FillRect({0, 0, 200, 200}, Color{1, 1, 1, 0.5f});  // under the middle: hidden
        renderer->FillRect({0, 0, 200, 200}, kGreen);
        renderer->DrawTexture(framed, {0, 0, 80, 80}, {20, 20, 80, 80}, Color{1, 1, 1, alpha});
        renderer->DrawTexture(framed, {0, 0, 80, 80}, {100, 20, 120, 120}, Color::White());  // scaled
        frame = {};
        ExpectColor({0, 1 - alpha, alpha, 1}, At(60, 60));
        ExpectColor({0.5f * alpha, 1 - 0.5f * alpha, 0, 1}, At(22, 60));
        ExpectColor({0.5f * alpha, 1 - 0.5f * alpha, 0, 1}, At(60, 97));
        ExpectColor(kBlue, At(160, 80));
        ExpectColor({0.5f, 0.5f, 0, 1}, At(102, 80));
    }
}

// The window skips frames that would draw what it already shows; the offscreen screen keeps its
// pixels the same way, so what it shows after a skipped frame is what the window would.
TEST_F(PagedDrawing, AFrameTheScreenAlreadyShowsIsNotDrawnAgain) {
    Open(100, 100);
    renderer->SkipUnchangedFrames(true);
    auto red = Solid(kRed, "red"), blue = Solid(kBlue, "blue");
    auto frameWith = [&](const engine::Texture& picture, Rect where, bool captureFirst = false) {
        renderer->BeginFrame(Color::Black());
        renderer->FillRect({0, 0, 50, 100}, kGreen);
        if (captureFirst) {
            engine::PixelBuffer partial;
            renderer->Capture(partial);
        }
        Draw(picture, where);
        renderer->EndFrame();
        frame = {};
        return renderer->FrameDrawn();
    };
    renderer->EndFrame();
    EXPECT_TRUE(frameWith(*red, {10, 10, 20, 20}));
    EXPECT_FALSE(frameWith(*red, {10, 10, 20, 20}));
    ExpectColor(kRed, At(15, 15));
    ExpectColor(kGreen, At(40, 40));

    EXPECT_TRUE(frameWith(*red, {60, 60, 20, 20}));  // moved
    ExpectColor(kGreen, At(15, 15));
    ExpectColor(kRed, At(65, 65));
    EXPECT_TRUE(frameWith(*blue, {60, 60, 20, 20}));  // another picture in the same place
    ExpectColor(kBlue, At(65, 65));

    renderer->ForgetShownFrame();
    EXPECT_TRUE(frameWith(*blue, {60, 60, 20, 20}));
    // A frame read before its end went to the screen in parts: the next one is drawn whole.
    EXPECT_TRUE(frameWith(*blue, {60, 60, 20, 20}, true));
    EXPECT_TRUE(frameWith(*blue, {60, 60, 20, 20}));
    EXPECT_FALSE(frameWith(*blue, {60, 60, 20, 20}));
    ExpectColor(kBlue, At(65, 65));

    renderer->SkipUnchangedFrames(false);
    EXPECT_TRUE(frameWith(*blue, {60, 60, 20, 20}));
}

TEST(ShelfPacking, PlacesApartUntilFullAndEmptiesAtOnce) {
    engine::ShelfPacker packer(64, 64, 1);
    struct Placed {
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    const int sizes[][2] = {{30, 20}, {30, 20}, {10, 10}, {63, 5}, {20, 30}, {64, 64}, {5, 5}, {5, 5}};
    for (const auto& s : sizes)
        if (auto spot = packer.Place(s[0], s[1])) placed.push_back({spot->x, spot->y, s[0], s[1]});
    ASSERT_GE(placed.size(), 6u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 64 && a.y + a.h <= 64);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            // At least the gap between any two, across or along.
            const bool apart =
                a.x + a.w + 1 <= b.x || b.x + b.w + 1 <= a.x || a.y + a.h + 1 <= b.y || b.y + b.h + 1 <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_FALSE(packer.Place(64, 64)) << "a full-page rectangle needs an empty page";
    EXPECT_FALSE(packer.Place(65, 1));
    packer.Reset();
    EXPECT_TRUE(packer.Place(64, 64));
}

// What a frame is told it will draw is made before it draws, side by side; the frame then draws
// exactly what it would have drawn, making nothing more. A copy hidden by its clip is not made.
TEST_F(PagedDrawing, PreparedCopiesAreTheOnesDrawnAndLookTheSame) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i)
        for (int c : {i * 15, 255 - i * 10, (i * 37) % 256, 128 + i * 8})
            px.push_back(static_cast<uint8_t>(c));
    const engine::Texture ramp(4, 4, std::move(px), "ramp");
    const Color tint{1, 0.5f, 0.25f, 1};
    const std::vector<engine::IRenderer::PlannedCopy> plan = {
        {&ramp, {0, 0, 4, 4}, {10, 10, 300, 170}, Color::White(), std::nullopt},
        {&ramp, {1, 1, 2, 3}, {200, 250, 90, 120}, tint, std::nullopt},
        {&ramp, {0, 0, 4, 4}, {10, 10, 300, 170}, Color::White(), std::nullopt},          // the same twice
        {&ramp, {0, 0, 4, 4}, {400, 400, 50, 50}, Color::White(), Rect{0, 0, 100, 100}},  // clipped away
    };
    auto drawFrame = [&](bool prepared) {
        Open(500, 500);
        const size_t before = renderer->cacheStats().drawnMade;
        if (prepared) {
            renderer->Prepare(plan);
            EXPECT_EQ(before + 2, renderer->cacheStats().drawnMade);
        }
        const size_t made = renderer->cacheStats().drawnMade;
        renderer->DrawTexture(ramp, {0, 0, 4, 4}, {10, 10, 300, 170}, Color::White());
        renderer->DrawTexture(ramp, {1, 1, 2, 3}, {200, 250, 90, 120}, tint);
        if (prepared) {
            EXPECT_EQ(made, renderer->cacheStats().drawnMade) << "the draws found their copies made";
        }
        engine::PixelBuffer out;
        EXPECT_TRUE(renderer->Capture(out));
        renderer->EndFrame();
        return out.rgba;
    };
    const auto plain = drawFrame(false);
    EXPECT_EQ(plain, drawFrame(true));
}

}  // namespace
