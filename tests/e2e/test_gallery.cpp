/*
 * Drives the gallery scene through driver commands and checks the replies, the live objects and
 * the drawn pixels. The fixture starts the scene and steps the app until the panel exists; the
 * tests then send clicks, drags, text and keys, and read back control values and the Status label,
 * whose text follows the last action. Commands act on one running app in order, so a step starts
 * from the state the earlier ones left.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/GalleryPanel.h"
#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "e2e/GameSceneTest.h"
#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The development gallery from the data folder, operated through the driver as a tester would.
class GalleryTest : public GameSceneTest {
  protected:
    void SetUp() override {
        StartScene("gallery", {540, 960});
        // The panel arrives from the "ui" bundle a few frames later.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The loop has to step the app itself, since no frames pass otherwise. The wall-clock
        // deadline turns a panel that never arrives into a failed check below instead of an
        // endless wait.
        while (!FindObjectOfType<GalleryPanel>() && std::chrono::steady_clock::now() < deadline) {
            app->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may
        // dereference the panel without checking it again.
        ASSERT_NE(FindObjectOfType<GalleryPanel>(), nullptr);
    }

    std::string Status() { return Find("Status")["text"]; }
};

TEST_F(GalleryTest, LoadsWithoutErrorsAndStartsTheShow) {
    Send({{"cmd", "step"}, {"frames", 3}});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());
    EXPECT_EQ(Find("Title")["text"], "杂货店整理 · 控件展示");
    EXPECT_TRUE(
        Tweens::IsTweening(&FindObjectOfType<GalleryPanel>()->gameObject()->FindChild("Badge")->rect()));
    EXPECT_TRUE(FindObjectOfType<ParticleEffect>()->isPlaying());
    EXPECT_EQ(Find("FruitDropdown")["value"], 0);
    EXPECT_EQ(Find("Canvas/Middle/GalleryPanel/FruitDropdown/Label")["text"], "苹果");
    EXPECT_EQ(Find("MusicToggle")["value"], true);
}

TEST_F(GalleryTest, EveryControlWorksThroughTheDriver) {
    Send({{"cmd", "step"}});
    Send({{"cmd", "click"}, {"target", "ConfettiButton"}});
    EXPECT_EQ(Status(), "按钮点击了 1 次");

    Send({{"cmd", "click"}, {"target", "MusicToggle"}});
    EXPECT_EQ(Status(), "开关：关");
    EXPECT_EQ(Find("MusicToggle")["value"], false);

    // From the middle of the slider to its right end.
    const Json bar = Find("VolumeSlider")["screenRect"];
    // The rectangle is read as x, y, width, height: [100, 400, 200, 40] would give a drag from
    // (200, 420) to (300, 420).
    const double y = bar[1].get<double>() + bar[3].get<double>() / 2;
    const double left = bar[0].get<double>();
    const double width = bar[2].get<double>();
    Send({{"cmd", "drag"}, {"from", {left + width / 2, y}}, {"to", {left + width, y}}, {"steps", 5}});
    // The value may be off by 0.02, but the status text below must still read exactly 100%.
    EXPECT_NEAR(Find("VolumeSlider")["value"].get<double>(), 1.0, 0.02);
    EXPECT_EQ(Status(), "音量：100%");

    Send({{"cmd", "click"}, {"target", "FruitDropdown"}});
    // Items count from zero, so item 2 is the third entry and gives the dropdown the value 2.
    Send({{"cmd", "click"}, {"target", "Item 2: 葡萄"}});
    EXPECT_EQ(Find("FruitDropdown")["value"], 2);
    EXPECT_EQ(Status(), "选择了：葡萄");
    Send({{"cmd", "step"}});

    Send({{"cmd", "click"}, {"target", "NameInput"}});
    Send({{"cmd", "text"}, {"text", "小卖部"}});
    Send({{"cmd", "key"}, {"key", "Return"}});
    EXPECT_EQ(Find("NameInput")["value"], "小卖部");
    EXPECT_EQ(Status(), "输入了：小卖部");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());
}

TEST_F(GalleryTest, HeadlessScreenshotShowsTheGallery) {
    testsupport::TempDir dir;
    const std::string file = (dir / "gallery.png").string();
    Send({{"cmd", "wait"}, {"seconds", 0.5}});
    Send({{"cmd", "screenshot"}, {"file", file}});
    ASSERT_TRUE(std::filesystem::exists(file));

    PixelBuffer pixels;
    // The pixels come straight from the renderer, so the PNG is checked for existence alone and
    // never decoded.
    ASSERT_TRUE(Renderers::Current()->Capture(pixels));
    // The warm background, and the title's dark ink somewhere along its row.
    const Color background = pixels.At(10, 480);
    EXPECT_NEAR(background.r, 0xF6 / 255.0, 0.02);
    const Json title = Find("Title")["screenRect"];
    const int row = static_cast<int>(title[1].get<double>() + title[3].get<double>() / 2);
    int dark = 0;
    // The red channel is enough to tell ink from background, which is near 0.96 there.
    for (int x = 0; x < pixels.width; ++x) dark += pixels.At(x, row).r < 0.5f ? 1 : 0;
    EXPECT_GT(dark, 10) << "the title is drawn";
}

}  // namespace
