// The advert manager's start-up, loading and showing, against a hand-driven network.
#include <gtest/gtest.h>

#include <thread>

#include "AdManagerFixture.h"
#include "engine/routine/Routine.h"

using engine::LogLevel;
using testsupport::LogCapture;

namespace {
// Waits for the advert network the way the game's start-up does.
struct Waiter : engine::Component {
    // Must be set before Wait() is started, because the routine goes through this pointer at once.
    AdManager* manager = nullptr;
    bool done = false;
    engine::Routine Wait() {
        // Control comes back here only when the manager reports its initialisation as finished, so
        // done marks that moment.
        co_await manager->WaitForSDKInitialization();
        done = true;
    }
};
}  // namespace

TEST_F(AdManagerFixture, StartsTheNetworkOneSecondLaterAndLoadsTheFirstVideo) {
    LogCapture log;
    AdManager* manager = Manager();
    runtime.Step();
    EXPECT_TRUE(network->debugLog);
    // The start-up delay is one second. At 0.9 the network must be untouched, and the further 0.2
    // seconds carry the clock past the mark.
    Wait(0.9);
    EXPECT_EQ(network->inits, 0);
    EXPECT_FALSE(manager->IsSDKInitialized());
    Wait(0.2);

    EXPECT_EQ(network->inits, 1);
    EXPECT_EQ(network->appId, "a6f3c2e9b1d4f0");
    EXPECT_EQ(network->appKey, "3fc61ce451b3d2a9bff0def35f6ea808a");
    const std::vector<AdEvent> order = {AdEvent::RewardEarned, AdEvent::AdLoaded,   AdEvent::AdLoadFailed,
                                        AdEvent::VideoStarted, AdEvent::VideoEnded, AdEvent::VideoPlayFailed,
                                        AdEvent::AdClicked,    AdEvent::AdClosed};
    // Comparing whole vectors checks the order of the subscriptions as well as their number: a
    // missing, repeated or swapped event fails.
    EXPECT_EQ(network->subscribed, order);
    // Registered once by the initialisation, once more by the first load (nothing was ready).
    ASSERT_EQ(network->autoLoadCount(), 2u);
    EXPECT_EQ(network->autoLoads[0], std::vector<std::string>{kTestPlacement});
    EXPECT_TRUE(manager->isAdLoading());
    // The clock had to pass the one-second delay before the first load, so a load time of 1.0 or
    // less would mean that the load did not wait for it.
    EXPECT_GT(manager->lastLoadTime(), 1.0f);

    const std::vector<std::string> expected = {
        "Info: [AdManager] 游戏启动，开始初始化广告系统",
        "Info: [AdManager] 开始延迟初始化SDK，等待1秒...",
        "Info: [AdManager] 开始初始化SDK...",
        "Info: [AdManager] 注册广告回调...",
        "Info: [AdManager] 开始预加载广告...",
        "Info: [AdManager] SDK初始化完成，_isSDKInitialized = true",
        "Info: [AdManager] LoadAdIfNeeded() 被调用 - _isSDKInitialized: True, _isAdLoading: False",
        "Info: [AdManager] 检查广告是否准备好: False",
        fmt::format("Info: [AdManager] 开始加载广告 - 时间: {0}", manager->lastLoadTime()),
    };
    // The full list fixes the order too: the flag is set and logged before LoadAdIfNeeded runs,
    // which is why that line already reports True for the initialisation.
    EXPECT_EQ(log.Described(), expected);
}

TEST_F(AdManagerFixture, LoadEventsClearTheLoadingFlagOnlyForTheGamesPlacement) {
    AdManager* manager = Initialised();
    ASSERT_TRUE(manager->isAdLoading());
    for (AdEvent event : {AdEvent::AdLoaded, AdEvent::AdLoadFailed}) {
        LogCapture log;
        // An event for another placement must neither clear the flag nor write a line. Both load
        // events are tried, since each has its own handler.
        network->Fire(event, "ffffffffffffff");
        EXPECT_TRUE(manager->isAdLoading());
        EXPECT_TRUE(log.Lines().empty());
    }
    LogCapture log;
    network->FireOnOwnThread(AdEvent::AdLoadFailed, kTestPlacement);
    // No frame is stepped between the event and this check, so the handler changes the flag
    // directly on the network's thread and does not queue the change for the main one.
    EXPECT_FALSE(manager->isAdLoading());
    EXPECT_TRUE(log.Has(LogLevel::Info,
                        std::string("[AdManager] 广告加载失败回调 - placementId: ") + kTestPlacement));
    // No retry of its own after a failure.
    runtime.Step(10);
    // The two calls are those of the start-up, one from the initialisation and one from the first
    // load. Ten more frames add none.
    EXPECT_EQ(network->autoLoadCount(), 2u);
}

TEST_F(AdManagerFixture, ARewardFromTheNetworksThreadRunsOnTheMainThreadOneFrameLater) {
    int rewards = 0;
    std::thread::id rewardedOn;
    AdManager* manager = Initialised();
    network->ready = true;
    // The action notes the thread it runs on, which is compared with the test's own thread after
    // the frame.
    manager->ShowRewardedAd([&] {
        ++rewards;
        rewardedOn = std::this_thread::get_id();
    });
    ASSERT_EQ(network->shows, 1);
    ASSERT_TRUE(manager->hasPendingReward());

    LogCapture log;
    network->FireOnOwnThread(AdEvent::RewardEarned);
    // The event does its work in two parts. The state is reset at once on the network's thread,
    // while the action is only queued, so rewards is still 0 until a frame runs.
    EXPECT_FALSE(manager->isShowingAd());
    EXPECT_FALSE(manager->hasPendingReward());
    EXPECT_EQ(rewards, 0);
    runtime.Step();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardedOn, std::this_thread::get_id());
    const std::vector<std::string> expected = {
        "Info: [AdManager] 广告奖励发放回调被触发",
        "Info: [AdManager] 广告播放完成，状态已重置",
        "Info: [AdManager] 在主线程执行奖励回调",
    };
    EXPECT_EQ(log.Described(), expected);
    // Further frames show that a queued action is taken out of the queue when it runs and is not
    // granted twice.
    runtime.Step(5);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdManagerFixture, ARewardQueuedDuringAFrameWaitsForTheNextOne) {
    int rewards = 0;
    Showing(rewards);
    // Fired by something that runs inside the frame (as a same-thread network would).
    struct Firer : engine::Component {
        FakeAdNetwork* network = nullptr;
        bool fired = false;
        void Update() override {
            // Without this guard the event would be fired in every frame, and the second Step
            // would no longer test one single queued reward.
            if (fired) return;
            fired = true;
            network->Fire(AdEvent::RewardEarned);
        }
    };
    engine::SceneObject::Create("Firer")->AddComponent<Firer>()->network = network.get();
    runtime.Step();  // the firer fires in its first frame, after the manager's update
    // The manager has already worked through its queue in this frame when the event arrives, so
    // the action stays queued until the manager's next update.
    EXPECT_EQ(rewards, 0);
    runtime.Step();
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdManagerFixture, ASecondShowWhileTheFirstPlaysIsDropped) {
    int first = 0;
    int second = 0;
    AdManager* manager = Showing(first);
    LogCapture log;
    manager->ShowRewardedAd([&] { ++second; });
    EXPECT_EQ(network->shows, 1);
    EXPECT_TRUE(
        log.Has(LogLevel::Info, "[AdManager] ShowRewardedAd() 被调用 - onReward: 有效, _isShowingAd: True"));
    EXPECT_TRUE(
        log.Has(LogLevel::Info, "[AdManager] ShowRewardedAd() 提前返回 - onReward为null或正在显示广告"));
    // The reward goes to the first caller. The dropped request must not have replaced the stored
    // action, or second would be 1 here.
    network->Fire(AdEvent::RewardEarned);
    runtime.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AdManagerFixture, AShowWithoutAnActionIsDropped) {
    AdManager* manager = Initialised();
    network->ready = true;
    LogCapture log;
    // The network has a video ready, so only the null action can stop this show. The exact log
    // below also proves that the call returns before it reaches ShowRealAd.
    manager->ShowRewardedAd(nullptr);
    EXPECT_EQ(network->shows, 0);
    const std::vector<std::string> expected = {
        "Info: [AdManager] ShowRewardedAd() 被调用 - onReward: null, _isShowingAd: False",
        "Info: [AdManager] ShowRewardedAd() 提前返回 - onReward为null或正在显示广告",
    };
    EXPECT_EQ(log.Described(), expected);
}

TEST_F(AdManagerFixture, AShowBeforeTheInitialisationIsDroppedWithoutALoad) {
    AdManager* manager = Manager();
    // One frame is far short of the one-second start-up delay, so the manager exists but is not
    // initialised.
    runtime.Step();
    // A ready video removes the other reason for refusing, which leaves the missing initialisation
    // as the only one.
    network->ready = true;
    LogCapture log;
    int rewards = 0;
    manager->ShowRewardedAd([&] { ++rewards; });
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] ShowRealAd() 被调用 - _isSDKInitialized: False"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] ShowRealAd() 提前返回 - SDK未初始化"));
    EXPECT_EQ(network->shows, 0);
    EXPECT_EQ(network->autoLoadCount(), 0u);
    EXPECT_FALSE(manager->isShowingAd());
}

TEST_F(AdManagerFixture, AShowWithNothingReadyForcesANewLoadAndDropsTheRequest) {
    AdManager* manager = Initialised();
    ASSERT_TRUE(manager->isAdLoading());
    const float firstLoad = manager->lastLoadTime();
    // Moves the clock on, so that the time of the forced load differs from that of the first one.
    Wait(0.5);
    LogCapture log;
    int rewards = 0;
    manager->ShowRewardedAd([&] { ++rewards; });
    EXPECT_EQ(network->shows, 0);
    // Two loads come from the start-up and the third from this request. It is made although the
    // first load was still pending: the flag is cleared first, as the False in the log line below
    // shows.
    EXPECT_EQ(network->autoLoadCount(), 3u);
    EXPECT_TRUE(manager->isAdLoading());
    EXPECT_GT(manager->lastLoadTime(), firstLoad);
    EXPECT_FALSE(manager->hasPendingReward());
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] 广告未准备好，强制重新加载"));
    EXPECT_TRUE(
        log.Has(LogLevel::Info,
                "[AdManager] LoadAdIfNeeded() 被调用 - _isSDKInitialized: True, _isAdLoading: False"));
    // Even once a video arrives, the dropped request grants nothing.
    network->ready = true;
    // The refused request left no stored action behind, so this event finds nothing to run.
    network->Fire(AdEvent::RewardEarned);
    runtime.Step(2);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdManagerFixture, TheNextLoadIsAskedForFiveSecondsAfterTheShow) {
    int rewards = 0;
    AdManager* manager = Showing(rewards);
    // Clears the loading flag left by the start-up, so that the later load is not held back as
    // already running.
    network->Fire(AdEvent::AdLoaded, kTestPlacement);
    network->ready = false;  // the video was used
    const size_t before = network->autoLoadCount();
    // The checks fall at 4.9 and 5.1 seconds. No ending event is fired in this test, so the five
    // seconds count from the show and not from the end of the advert.
    Wait(4.9);
    EXPECT_EQ(network->autoLoadCount(), before);
    LogCapture log;
    Wait(0.2);
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] 开始加载下一个广告"));
    EXPECT_EQ(network->autoLoadCount(), before + 1);
    EXPECT_TRUE(manager->isAdLoading());
}

TEST_F(AdManagerFixture, WaitingForTheInitialisationAfterItEndsInTheSameFrame) {
    AdManager* manager = Initialised();
    auto* waiter = engine::SceneObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->manager = manager;
    LogCapture log;
    waiter->StartRoutine(waiter->Wait());
    // No frame is stepped after StartRoutine. With the initialisation already over, the wait never
    // suspends and the routine runs to its end inside that call.
    EXPECT_TRUE(waiter->done);
    const std::vector<std::string> expected = {"Info: [AdManager] 等待SDK初始化...",
                                               "Info: [AdManager] SDK初始化完成"};
    EXPECT_EQ(log.Described(), expected);
}

TEST_F(AdManagerFixture, WaitingBeforeTheInitialisationEndsWithIt) {
    AdManager* manager = Manager();
    auto* waiter = engine::SceneObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->manager = manager;
    LogCapture log;
    waiter->StartRoutine(waiter->Wait());
    // 0.9 seconds stay below the one-second delay; with the next 0.3 the total is 1.2, enough for
    // the initialisation to end and the waiter to be resumed.
    Wait(0.9);
    EXPECT_FALSE(waiter->done);
    Wait(0.3);
    EXPECT_TRUE(waiter->done);
    size_t waits = 0;
    // The waiter stays suspended for many frames, and the count shows that the message is written
    // once per wait and not once per frame.
    for (const auto& line : log.Lines()) waits += line.text == "[AdManager] 等待SDK初始化..." ? 1 : 0;
    EXPECT_EQ(waits, 1u);
}
