#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "support/PixelChecks.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

// The window drawn in software onto its surface (where the only OpenGL would run on the
// processor), on SDL's display-less video driver, which keeps window surfaces in memory.
namespace {

using engine::Color;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class SoftwareWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("TIDYSHOP_WINDOW_DRAWING", "software", 1);
        std::string error;
        platform = engine::CreateWindowPlatform("window", dir / "window.json", error);
        ASSERT_TRUE(platform) << error;
        ASSERT_TRUE(engine::Renderers::UseWindow(error)) << error;
        renderer = engine::Renderers::Current();
    }
    void TearDown() override {
        engine::Renderers::Reset();
        platform.reset();
        unsetenv("TIDYSHOP_WINDOW_DRAWING");
        unsetenv("SDL_VIDEODRIVER");
    }
    // One frame: the screen in one colour with a square of another at its bottom-left corner.
    bool Frame(Color square) {
        const engine::Vector2 size = renderer->OutputSize();
        renderer->BeginFrame(Color::Black());
        renderer->FillRect({0, 0, size.x, size.y}, kBlue);
        renderer->FillRect({0, 0, 10, 10}, square);
        renderer->EndFrame();
        const bool drawn = renderer->FrameDrawn();
        platform->Present(drawn);
        return drawn;
    }

    testing_support::TestRuntime runtime;
    testsupport::TempDir dir;
    std::unique_ptr<engine::IPlatform> platform;
    engine::IRenderer* renderer = nullptr;
};

TEST_F(SoftwareWindow, DrawsThePortraitScreenTheWindowShows) {
    const engine::Vector2 screen = platform->ScreenSize();
    EXPECT_EQ(renderer->OutputSize().x, screen.x);
    EXPECT_EQ(renderer->OutputSize().y, screen.y);
    ASSERT_TRUE(Frame(kRed));
    engine::PixelBuffer frame;
    ASSERT_TRUE(renderer->Capture(frame));
    // The capture is the whole window: the portrait screen sits letterboxed in it.
    const int left = (frame.width - static_cast<int>(screen.x)) / 2;
    const int bottom = (frame.height - static_cast<int>(screen.y)) / 2;
    testsupport::ExpectColor(kRed, testsupport::AtFromBottom(frame, left + 5, bottom + 5));
    testsupport::ExpectColor(kBlue, testsupport::AtFromBottom(frame, left + 20, bottom + 20));
}

TEST_F(SoftwareWindow, AFrameThatChangedNothingIsNotPutOnTheWindowAgain) {
    EXPECT_TRUE(Frame(kRed));
    Frame(kRed);  // settles: the first frames may still make what the later ones reuse
    EXPECT_FALSE(Frame(kRed));
    EXPECT_FALSE(Frame(kRed));
    EXPECT_TRUE(Frame(kBlue));
    // Uncovered or resized, the window has lost what it showed.
    renderer->ForgetShownFrame();
    EXPECT_TRUE(Frame(kBlue));
}

}  // namespace
