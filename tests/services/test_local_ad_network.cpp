// The local advert network: its own thread, loads, the full-screen advert and its endings.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "AdManagerFixture.h"
#include "core/E_UILayer.h"
#include "core/UIMgr.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "services/ServicesComponents.h"
#include "services/ads/LocalAdNetwork.h"

using engine::LogLevel;
using testsupport::LogCapture;

namespace {

// With this id and key loads succeed. The malformed cases further down are altered copies of them,
// each changing just one of the two.
constexpr const char* kAppId = "a6f3c2e9b1d4f0";
constexpr const char* kAppKey = "3fc61ce451b3d2a9bff0def35f6ea808a";

// One event as a handler received it. The thread is noted at delivery, since a test cannot find it
// out afterwards.
struct Heard {
    AdEvent event;
    std::string placementId;
    std::thread::id thread;
};

class LocalAdNetworkTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterServicesComponents(); }
    void TearDown() override {
        // Members are destroyed in reverse order, so heard and mutex would go before the network
        // whose handlers use both. Resetting it here ends the network first, while they and the
        // runtime still exist.
        network.reset();
        runtime.Reset();
    }

    void Make(AdNetworkSettings settings = {}, const char* appId = kAppId, const char* appKey = kAppKey) {
        // The previous network goes before the list is emptied. heard is cleared without the lock
        // here, which relies on no handler of the old network still running.
        network.reset();
        heard.clear();
        network = std::make_unique<LocalAdNetwork>(settings);
        network->Init(appId, appKey);
        // Relies on the AdEvent values running from 0 to 7 without a gap; a further event would go
        // unheard until this bound is raised.
        for (int e = 0; e < 8; ++e) {
            const auto event = static_cast<AdEvent>(e);
            // The network passes only the placement id to a handler, so each handler captures the
            // event it was subscribed for.
            network->Subscribe(event, [this, event](const std::string& id) {
                std::lock_guard<std::mutex> lock(mutex);
                heard.push_back({event, id, std::this_thread::get_id()});
            });
        }
    }
    // Copies the events under the lock, because the network's thread may append to heard while a
    // test compares.
    std::vector<AdEvent> Events() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<AdEvent> events;
        for (const auto& h : heard) events.push_back(h.event);
        return events;
    }
    // The events of the show, without the loads that keep a video available meanwhile.
    std::vector<AdEvent> ShowEvents() {
        std::vector<AdEvent> events;
        for (AdEvent e : Events())
            if (e != AdEvent::AdLoaded && e != AdEvent::AdLoadFailed) events.push_back(e);
        return events;
    }
    // Counts sixty frames to the second. Adding 0.5 rounds to the nearest frame, as the cast alone
    // would lose one whenever a product falls just below a whole number: 2.1 seconds give 126
    // frames.
    void Wait(double seconds) { runtime.Step(static_cast<int>(seconds * 60 + 0.5)); }
    // Leaves one video ready and an empty event list, so a test hears only what its own show
    // causes. A failed ASSERT leaves just this helper, not the calling test.
    void LoadOne() {
        network->AddAutoLoadPlacements({kTestPlacement});
        Wait(2.1);
        ASSERT_TRUE(network->IsReady(kTestPlacement));
        std::lock_guard<std::mutex> lock(mutex);
        heard.clear();
    }
    engine::SceneObject* Overlay() {
        engine::SceneObject* system = UIMgr::Instance()->GetLayerFather(E_UILayer::System);
        engine::SceneObject* overlay = system ? system->FindChild("AdOverlay") : nullptr;
        // An overlay marked for destruction can still be found under its parent for a while, so it
        // is treated as gone already.
        return overlay && !overlay->destroyPending() ? overlay : nullptr;
    }
    // Overlay() must not be null here or in CloseShown(), so call them only while an advert is on
    // the screen.
    std::string Countdown() {
        auto* label = Overlay()->FindChild("CountdownBadge/Countdown")->GetComponent<engine::Label>();
        return label->text;
    }
    bool CloseShown() { return Overlay()->FindChild("closeBtn")->activeSelf(); }

    testing_support::TestRuntime runtime;
    std::unique_ptr<LocalAdNetwork> network;
    std::mutex mutex;
    std::vector<Heard> heard;
};

TEST_F(LocalAdNetworkTest, ALoadEndsAfterTheDelayOnTheNetworksOwnThread) {
    Make();
    network->AddAutoLoadPlacements({kTestPlacement});
    // The default load delay is two seconds: nothing may have happened after 1.9, and 2.1 in total
    // must be enough.
    Wait(1.9);
    EXPECT_FALSE(network->IsReady(kTestPlacement));
    EXPECT_TRUE(Events().empty());
    Wait(0.2);
    EXPECT_TRUE(network->IsReady(kTestPlacement));
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].event, AdEvent::AdLoaded);
        EXPECT_EQ(heard[0].placementId, kTestPlacement);
        // The test's thread drives the frames, so a different id proves that the event was
        // delivered from the network's own thread.
        EXPECT_NE(heard[0].thread, std::this_thread::get_id());
    }
    // Asking again while one is ready starts nothing.
    network->AddAutoLoadPlacements({kTestPlacement});
    Wait(3);
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(LocalAdNetworkTest, LoadsFailWithoutFillOrWithAMalformedAccount) {
    struct Case {
        const char* name;
        float fillRate;
        const char* appId;
        const char* appKey;
    };
    for (const Case& c :
         {Case{"no fill", 0.0f, kAppId, kAppKey}, Case{"short app id", 1.0f, "a6f3c2e9b1d4f", kAppKey},
          Case{"upper-case app key", 1.0f, kAppId, "3F9C1E7A2B8D4C6E0F1A3B5C7D9E2F4A6"},
          Case{"app key too long", 1.0f, kAppId, "3fc61ce451b3d2a9bff0def35f6ea808a0"}}) {
        SCOPED_TRACE(c.name);
        AdNetworkSettings settings;
        settings.fillRate = c.fillRate;
        // Opened before Make, so the lines written by Init, which receives the key, are searched
        // as well.
        LogCapture log;
        Make(settings, c.appId, c.appKey);
        network->AddAutoLoadPlacements({kTestPlacement});
        Wait(2.1);
        EXPECT_EQ(Events(), std::vector<AdEvent>{AdEvent::AdLoadFailed});
        EXPECT_FALSE(network->IsReady(kTestPlacement));
        // Whatever the reason for the failure, the app key must not turn up in the log, not even
        // when it was refused as malformed.
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find(c.appKey), std::string::npos) << line.text;
    }
}

TEST_F(LocalAdNetworkTest, TheAdvertCountsDownShowsCloseAfterThreeSecondsAndRewardsAtTheEnd) {
    Make();
    LoadOne();
    network->Show(kTestPlacement);
    runtime.Step();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(ShowEvents(), std::vector<AdEvent>{AdEvent::VideoStarted});
    // The remaining time is rounded up: one frame into a 15-second video it still reads 15, and
    // three seconds later, with a little under 12 left, it reads 12.
    EXPECT_EQ(Countdown(), "15秒后获得奖励");
    EXPECT_FALSE(CloseShown());
    EXPECT_EQ(Overlay()->FindChild("AdCard/Title/Text")->GetComponent<engine::Label>()->text, "广告");
    // A click before three seconds changes nothing.
    network->Close();
    Wait(3);
    EXPECT_EQ(Countdown(), "12秒后获得奖励");
    EXPECT_TRUE(CloseShown());
    Wait(12);
    // The end of the video brings the reward but does not take the advert away. The overlay stays,
    // with the finished text, until the close button is used.
    EXPECT_EQ(ShowEvents(),
              (std::vector<AdEvent>{AdEvent::VideoStarted, AdEvent::RewardEarned, AdEvent::VideoEnded}));
    EXPECT_EQ(Countdown(), "已获得奖励");
    ASSERT_NE(Overlay(), nullptr);

    Overlay()->FindChild("closeBtn")->GetComponent<engine::Button>()->onClick.Invoke();
    runtime.Step(2);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(ShowEvents().back(), AdEvent::AdClosed);
    // It keeps one available: the next video loaded meanwhile.
    EXPECT_TRUE(network->IsReady(kTestPlacement));
}

TEST_F(LocalAdNetworkTest, ClosingBeforeTheEndGivesNoReward) {
    Make();
    LoadOne();
    network->Show(kTestPlacement);
    // Four seconds are past the three after which closing is allowed, but well short of the full
    // 15.
    Wait(4);
    network->Close();
    // Runs the clock beyond the point where the video would have ended, so a reward still timed
    // for that moment would show up in the list.
    Wait(15);
    EXPECT_EQ(ShowEvents(), (std::vector<AdEvent>{AdEvent::VideoStarted, AdEvent::AdClosed}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalAdNetworkTest, InstantAdvertsLoadAtOnceAndCloseThemselves) {
    AdNetworkSettings settings;
    settings.instant = true;
    Make(settings);
    network->AddAutoLoadPlacements({kTestPlacement});
    runtime.Step();
    EXPECT_TRUE(network->IsReady(kTestPlacement));
    network->Show(kTestPlacement);
    Wait(0.2);
    // Uses Events() because the loads matter here. The second AdLoaded falls between the start and
    // the reward: the next video is fetched while the current one is still running.
    EXPECT_EQ(Events(),
              (std::vector<AdEvent>{AdEvent::AdLoaded, AdEvent::VideoStarted, AdEvent::AdLoaded,
                                    AdEvent::RewardEarned, AdEvent::VideoEnded, AdEvent::AdClosed}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalAdNetworkTest, ConfiguredFailures) {
    AdNetworkSettings settings;
    settings.failure = AdNetworkSettings::Failure::PlayFailed;
    Make(settings);
    LoadOne();
    network->Show(kTestPlacement);
    Wait(1);
    // LoadOne emptied the list, so the front entry is the first thing heard after the show, and no
    // VideoStarted came before it.
    EXPECT_EQ(Events().front(), AdEvent::VideoPlayFailed);
    EXPECT_EQ(Overlay(), nullptr);

    settings.failure = AdNetworkSettings::Failure::ShowError;
    network->SetSettings(settings);
    // The two failures reach the caller by different ways: PlayFailed arrives as an event after
    // Show has returned, while ShowError is thrown out of Show itself.
    EXPECT_THROW(network->Show(kTestPlacement), std::runtime_error);
}

TEST(AdNetworkSettingsTest, AppliesKnownKeysAndRefusesTheRest) {
    AdNetworkSettings settings;
    // Apply reports success with an empty string and a refusal with a message.
    EXPECT_EQ(settings.Apply(nlohmann::ordered_json{{"loadDelay", 0.5}, {"failure", "playFailed"}}), "");
    EXPECT_FLOAT_EQ(settings.loadDelay, 0.5f);
    EXPECT_EQ(settings.failure, AdNetworkSettings::Failure::PlayFailed);
    // In turn: a rate above 1, a negative delay, an unknown failure word, a number where a boolean
    // belongs, an unknown key, and JSON that is not an object.
    for (const char* bad : {R"({"fillRate": 1.5})", R"({"loadDelay": -1})", R"({"failure": "sometimes"})",
                            R"({"instant": 1})", R"({"colour": "red"})", "[]"}) {
        SCOPED_TRACE(bad);
        AdNetworkSettings before = settings;
        EXPECT_NE(settings.Apply(nlohmann::ordered_json::parse(bad)), "");
        // A refused call must leave the settings as they were. The JSON form compares all the
        // fields it contains at once.
        EXPECT_EQ(settings.ToJson(), before.ToJson());
    }
}

// The manager and the local network together: the reward arrives on the network's thread and the
// screen's action runs on the main thread.
TEST_F(LocalAdNetworkTest, TheManagerRewardsThroughTheLocalNetwork) {
    ServicesConfig::Set(TestServicesConfig());
    AdNetworkSettings settings;
    settings.instant = true;
    // Has to come before AdManager::Instance(), since the settings apply to networks created
    // afterwards.
    LocalAdNetwork::SetSettingsForNewNetworks(settings);
    AdManager::SetNetworkFactory({});
    AdManager* manager = AdManager::Instance();
    // Covers the manager's one-second start-up delay and leaves a few frames for the instant load
    // to report back.
    Wait(1.2);
    ASSERT_TRUE(manager->IsSDKInitialized());
    // The flag is down only because the network's AdLoaded event has reached the manager, so a
    // video is ready for the show below.
    ASSERT_FALSE(manager->isAdLoading());
    int rewards = 0;
    std::thread::id rewardedOn;
    manager->ShowRewardedAd([&] {
        ++rewards;
        rewardedOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(manager->isShowingAd());
    Wait(0.3);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardedOn, std::this_thread::get_id());
    EXPECT_FALSE(manager->isShowingAd());
}

}  // namespace
