// The local network's advert on the real screen: it covers the game, counts down, lets the player
// close it with the close button after three seconds, and the reward then reaches the caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "LoginSceneFixture.h"
#include "services/AdManager.h"

namespace {

TEST_F(LoginSceneFixture, TheAdvertCoversTheScreenAndClosesWithItsButton) {
    // The full screen only when a picture is wanted: software frames of that size are slow.
    const char* shots = std::getenv("TIDY_SCREENSHOT_DIR");
    const engine::Vector2 screen = shots ? engine::Vector2{1080, 1920} : engine::Vector2{360, 640};
    Start({}, screen);
    Send({{"cmd", "ads"}, {"loadDelay", 0.5}, {"videoLength", 5}});
    AdManager* manager = AdManager::Instance();
    Wait(2);
    ASSERT_TRUE(Send({{"cmd", "state"}, {"what", "ads"}})["state"]["ready"].get<bool>());
    int rewards = 0;
    manager->ShowRewardedAd([&rewards] { ++rewards; });
    Wait(1);

    // Whatever the finger touches lands on the advert, not on the game below it.
    const Json cover = Find("AdOverlay");
    EXPECT_EQ(cover["screenRect"], Json::array({0.0, 0.0, screen.x, screen.y}));
    EXPECT_EQ(Click("AdOverlay")["hit"].get<std::string>().rfind("Canvas/System/AdOverlay", 0), 0u);
    EXPECT_EQ(TextOf("Canvas/System/AdOverlay/CountdownBadge/Countdown"), "4秒后获得奖励");
    EXPECT_FALSE(Shown("closeBtn"));
    if (shots)
        Send({{"cmd", "screenshot"}, {"file", (std::filesystem::path(shots) / "advert.png").string()}});

    Wait(2.2);
    ASSERT_TRUE(Shown("closeBtn"));
    if (shots)
        Send({{"cmd", "screenshot"}, {"file", (std::filesystem::path(shots) / "advert_close.png").string()}});
    EXPECT_EQ(rewards, 0);
    Wait(2);
    EXPECT_EQ(TextOf("Canvas/System/AdOverlay/CountdownBadge/Countdown"), "已获得奖励");
    EXPECT_EQ(rewards, 1);
    Click("closeBtn");
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(Shown("AdOverlay"));
    EXPECT_FALSE(manager->isShowingAd());
}

}  // namespace
