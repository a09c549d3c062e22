/*
 * Checks the arithmetic that places a portrait window on a desktop and the rules for restoring and
 * correcting that place. PortraitPlacement fits a 9:16 window with its frame into a usable area,
 * FitsADisplay decides whether a saved place can still be used, and the state text must survive a
 * round trip. PlaceSettling takes the current time as an argument, so its waits are tested by
 * passing made-up milliseconds without sleeping.
 */
#include <gtest/gtest.h>

#include "engine/platform/WindowPlacement.h"

using namespace engine;

namespace {
// 20 pixels above, 5 below and 1 on each side, so a screen 768 high leaves 768 - 20 - 5 = 743 for
// the window.
const WindowFrame kOpenbox{20, 1, 5, 1};
// 270 by 480 is itself 9:16, so falling back to it keeps the portrait shape.
const PixelRect kMinimum{0, 0, 270, 480};
}  // namespace

// In the first case the height of 743 gives a width of 743 * 9 / 16 = 418 after rounding. With its
// frame the window is 420 wide, which leaves 473 on each side, and the left border moves it to x =
// 474. In the last case the width of 300 sets the height: 300 * 16 / 9 = 533.
TEST(WindowPlacement, TheLargestPortraitWindowFitsTheUsableAreaWithItsFrame) {
    struct Case {
        PixelRect usable;
        WindowFrame frame;
        PixelRect expected;
    };
    const Case cases[] = {
        // A laptop screen: the window is as tall as the screen allows, the title bar on it.
        {{0, 0, 1366, 768}, kOpenbox, {474, 20, 418, 743}},
        // A panel at the top of a full-HD screen takes 30 pixels off the usable area.
        {{0, 30, 1920, 1050}, kOpenbox, {671, 50, 577, 1025}},
        // A 2x display: the window takes the whole height in the display's pixels.
        {{0, 0, 3840, 2160}, {40, 2, 10, 2}, {1326, 40, 1187, 2110}},
        // A display on the right of another one.
        {{1920, 0, 1080, 1920}, {}, {1920, 0, 1080, 1920}},
        // A wide but very low area: the width is what limits, never the 9:16 shape.
        {{0, 0, 300, 2000}, {}, {0, 733, 300, 533}},
    };
    for (const auto& c : cases) {
        const PixelRect at = PortraitPlacement(c.usable, c.frame, kMinimum);
        EXPECT_EQ(at, c.expected) << at.x << "," << at.y << " " << at.w << "x" << at.h;
        // Grows the window by its frame. The first case gives 473, 0 and 420x768, which fills the
        // screen's height exactly.
        const PixelRect outer{at.x - c.frame.left, at.y - c.frame.top, at.w + c.frame.left + c.frame.right,
                              at.h + c.frame.top + c.frame.bottom};
        EXPECT_TRUE(c.usable.Contains(outer)) << "the frame leaves the usable area";
        // Rounding to whole pixels shifts the ratio slightly: 577x1025 gives 9.007.
        EXPECT_NEAR(at.w * 16.0 / at.h, 9.0, 0.05);
    }
}

// Centring would put the left edge off the screen. The window starts just inside the frame's left
// and top borders instead, and what does not fit runs off to the right and below.
TEST(WindowPlacement, AnAreaSmallerThanTheLeastWindowKeepsTheTitleBarOnTheScreen) {
    const PixelRect at = PortraitPlacement({0, 0, 200, 300}, kOpenbox, kMinimum);
    EXPECT_EQ(at.w, 270);
    EXPECT_EQ(at.h, 480);
    EXPECT_EQ(at.x, 1);
    EXPECT_EQ(at.y, 20);
}

// The window and its frame must lie inside a single display. At x = 3000 the right edge reaches
// 3419, past the second display's end at 3286, and at y = 10 the title bar would start at -10.
TEST(WindowPlacement, ASavedPlaceComesBackOnlyWhileADisplayStillShowsItWhole) {
    const std::vector<PixelRect> displays{{0, 0, 1920, 1050}, {1920, 0, 1366, 768}};
    EXPECT_TRUE(FitsADisplay({100, 100, 418, 743}, kOpenbox, displays));
    EXPECT_TRUE(FitsADisplay({2000, 20, 418, 743}, kOpenbox, displays));
    EXPECT_FALSE(FitsADisplay({3000, 20, 418, 743}, kOpenbox, displays)) << "half on the right display";
    EXPECT_FALSE(FitsADisplay({100, 10, 418, 743}, kOpenbox, displays)) << "title bar above the screen";
    EXPECT_FALSE(FitsADisplay({1700, 100, 418, 743}, kOpenbox, displays)) << "across two displays";
    EXPECT_FALSE(FitsADisplay({100, 100, 540, 960}, kOpenbox, {{0, 0, 1366, 768}}))
        << "taller than the screen";
    EXPECT_FALSE(FitsADisplay({100, 100, 0, 960}, {}, displays));
}

TEST(WindowPlacement, TheStateFileReadsBackWhatWasWrittenAndRefusesAnythingElse) {
    // The negative x has to survive, since a window may stand partly left of the origin.
    const WindowState state{{-40, 25, 418, 743}, true};
    EXPECT_EQ(ParseWindowState(WindowStateText(state)), state);
    for (const char* bad : {"", "[]", "{\"x\":1}", "{\"x\":1,\"y\":2,\"width\":0,\"height\":5}",
                            "{\"x\":1,\"y\":2,\"width\":5.5,\"height\":5}",
                            "{\"x\":1e300,\"y\":2,\"width\":5,\"height\":5}", "not json"})
        EXPECT_FALSE(ParseWindowState(bad)) << bad;
    // The fullscreen flag may be absent, and the window then counts as not fullscreen.
    EXPECT_FALSE(ParseWindowState("{\"x\":1,\"y\":2,\"width\":5,\"height\":5}")->fullscreen);
}

// 96 dpi is 1x, so 120 gives 1.25, while 1000 would give over 10 and is held at 4. The exact
// comparisons work because quarter steps have exact float values.
TEST(WindowPlacement, TheDesktopScaleComesInQuarterStepsFromOneToFour) {
    EXPECT_EQ(ScaleFromDpi(96), 1);
    EXPECT_EQ(ScaleFromDpi(192), 2);
    EXPECT_EQ(ScaleFromDpi(144), 1.5f);
    EXPECT_EQ(ScaleFromDpi(120), 1.25f);
    EXPECT_EQ(ScaleFromDpi(72), 1) << "never below 1x";
    EXPECT_EQ(ScaleFromDpi(1000), 4);
    EXPECT_EQ(ScaleFromDpi(0), 1);
    EXPECT_EQ(ScaleFromDpi(-5), 1);
}

TEST(WindowPlacement, TheFrameCorrectedPlaceIsAskedForFromLaterFramesUntilTheWindowStandsThere) {
    const PixelRect usable{0, 0, 1366, 768};
    const auto place = [&](const WindowFrame& frame) { return PortraitPlacement(usable, frame, kMinimum); };
    const PixelRect target = place(kOpenbox);
    // A 30 pixel title bar and no borders give 475, 30 and 415x738, which differs from the target
    // of 474, 20 and 418x743, so a correction is needed.
    const PixelRect first = place({30, 0, 0, 0});
    PlaceSettling settling(1000);
    // The window manager has not said its frame yet: nothing is asked, and it is looked at again.
    EXPECT_FALSE(settling.Step(1000, std::nullopt, first, place));
    EXPECT_EQ(settling.nextStepMs(), 1000 + PlaceSettling::kLookMs);
    EXPECT_FALSE(settling.Step(1005, kOpenbox, first, place)) << "not before the next look";
    EXPECT_EQ(settling.Step(1010, kOpenbox, first, place), target);
    EXPECT_FALSE(settling.Step(1015, kOpenbox, first, place)) << "the window manager is given time";
    EXPECT_EQ(settling.Step(1030, kOpenbox, first, place), target) << "asked again while it stands elsewhere";
    // The window now stands at the target, so nothing more is asked and the settling ends.
    EXPECT_FALSE(settling.Step(1050, kOpenbox, target, place));
    EXPECT_TRUE(settling.done());
    EXPECT_FALSE(settling.nextStepMs());
}

TEST(WindowPlacement, SettlingEndsWithoutAWindowManagerAndWaitsOutFullscreen) {
    const auto place = [](const WindowFrame&) { return PixelRect{10, 20, 300, 533}; };
    PlaceSettling bare(0);
    // No frame is ever reported, and every look before the time limit must leave the settling
    // open. The step at the limit itself ends it.
    for (uint64_t now = 0; now < PlaceSettling::kSettleMs; now += PlaceSettling::kLookMs)
        EXPECT_FALSE(bare.Step(now, std::nullopt, {}, place));
    EXPECT_FALSE(bare.done());
    bare.Step(PlaceSettling::kSettleMs, std::nullopt, {}, place);
    EXPECT_TRUE(bare.done()) << "a bare X server never says a frame";

    PlaceSettling full(0);
    full.Suspend();
    EXPECT_FALSE(full.nextStepMs()) << "nothing to look at while fullscreen";
    // Windowed again long after: the half second starts then.
    EXPECT_EQ(full.Step(5000, kOpenbox, {}, place), place(kOpenbox));
    EXPECT_FALSE(full.done());
}
