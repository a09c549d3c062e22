// The advert app key and the compliance client token never reach a log line, a label or a file
// that the game writes, through a whole sign-in and an advert.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LoginSceneFixture.h"
#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "services/AdManager.h"
#include "services/ads/LocalAdNetwork.h"

namespace {

const std::string kAppKey = TestServicesConfig().adAppKey.Reveal();
const std::string kClientToken = TestServicesConfig().complianceClientToken.Reveal();

TEST_F(LoginSceneFixture, SecretsStayOutOfLogsScreensAndFiles) {
    const std::size_t firstLine = engine::Log::Mark();
    SignInAsGuest({{"compliance", "pass"}});
    ASSERT_EQ(State()["scene"], "game");

    Send({{"cmd", "ads"}, {"instant", true}});
    AdManager* manager = AdManager::Instance();
    Wait(1.2);
    ASSERT_TRUE(manager->IsSDKInitialized());
    int rewards = 0;
    manager->ShowRewardedAd([&rewards] { ++rewards; });
    Send({{"cmd", "step"}, {"frames", 1}});
    const std::string screen = Send({{"cmd", "tree"}}).dump();
    Wait(0.5);
    EXPECT_EQ(rewards, 1);
    Stop();

    for (const auto& secret : {kAppKey, kClientToken}) {
        EXPECT_EQ(screen.find(secret), std::string::npos);
        for (const auto& line : engine::Log::LinesSince(firstLine))
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(persistent.path())) {
            if (!entry.is_regular_file()) continue;
            ++files;
            const std::string bytes = engine::File::ReadAllText(entry.path()).value_or("");
            EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
        }
        EXPECT_GE(files, 2u);  // the log file and the preference store at least
    }
}

}  // namespace
