// How a shown advert ends: reward, close, play failure, a failing show call, the resume check,
// and what a late reward event finds.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AdManagerFixture.h"

using engine::LogLevel;
using testsupport::LogCapture;

// Both cases run against the same manager, so the second pass also proves that the first ending
// left it able to show again: its show would not pass the isShowingAd check otherwise.
TEST_F(AdManagerFixture, EndingsWithoutRewardDropTheAction) {
    struct Case {
        const char* name;
        AdEvent event;
        const char* log;
    };
    AdManager* manager = Initialised();
    network->ready = true;
    for (const Case& c : {Case{"closed", AdEvent::AdClosed, "[AdManager] 广告视频关闭"},
                          Case{"play failed", AdEvent::VideoPlayFailed, "[AdManager] 广告视频播放失败"}}) {
        SCOPED_TRACE(c.name);
        int rewards = 0;
        manager->ShowRewardedAd([&rewards] { ++rewards; });
        ASSERT_TRUE(manager->isShowingAd());
        // The capture opens after the show, so the first captured line belongs to the ending event
        // and not to ShowRewardedAd.
        LogCapture log;
        network->FireOnOwnThread(c.event);
        EXPECT_FALSE(manager->isShowingAd());
        EXPECT_FALSE(manager->hasPendingReward());
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().front().text, c.log);

        // The reward event that follows queues a wrapper that runs nothing.
        network->FireOnOwnThread(AdEvent::RewardEarned);
        runtime.Step(2);
        EXPECT_EQ(rewards, 0);
        EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] 在主线程执行奖励回调"));
    }
}

// With no show there is no stored action, yet the reward event still queues a wrapper. The missing
// error line shows that the wrapper copes with an empty action instead of failing on it.
TEST_F(AdManagerFixture, ARewardWithNothingShownRunsAnEmptyWrapper) {
    Initialised();
    LogCapture log;
    network->Fire(AdEvent::RewardEarned);
    runtime.Step();
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] 在主线程执行奖励回调"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AdManagerFixture, AShowCallThatThrowsIsLoggedAndResetsTheState) {
    AdManager* manager = Initialised();
    network->ready = true;
    network->throwOnShow = true;
    LogCapture log;
    int rewards = 0;
    // The exception from the network stays inside ShowRewardedAd: the call returns normally and
    // leaves only the log line and a reset state.
    manager->ShowRewardedAd([&] { ++rewards; });
    EXPECT_TRUE(log.Has(LogLevel::Error, "[AdManager] 播放广告异常: 播放器坏了"));
    EXPECT_FALSE(manager->isShowingAd());
    EXPECT_FALSE(manager->hasPendingReward());
    // No next load is planned after a failed show.
    const size_t loads = network->autoLoadCount();
    network->Fire(AdEvent::AdLoaded, kTestPlacement);
    // Six seconds outlast the five-second wait named in the message below, so a planned load would
    // have come due by now.
    Wait(6);
    EXPECT_EQ(network->autoLoadCount(), loads);
    EXPECT_FALSE(log.Has(LogLevel::Info, "[AdManager] 广告播放完成，等待5秒后加载下一个广告"));
}

TEST_F(AdManagerFixture, AnActionThatThrowsIsLoggedAndGoesNoFurther) {
    AdManager* manager = Initialised();
    network->ready = true;
    manager->ShowRewardedAd([] { throw std::runtime_error("奖励发不出去"); });
    LogCapture log;
    network->FireOnOwnThread(AdEvent::RewardEarned);
    // The action throws inside this frame. Were the exception not caught around the callback, it
    // would leave Step and fail the test here.
    runtime.Step();
    EXPECT_TRUE(log.Has(LogLevel::Error, "[AdManager] 回调异常: 奖励发不出去"));
    // The manager goes on serving adverts.
    int rewards = 0;
    // This show is accepted because the reward event cleared the showing state before the first
    // action ran, so the throw could not leave it set.
    manager->ShowRewardedAd([&] { ++rewards; });
    network->Fire(AdEvent::RewardEarned);
    runtime.Step();
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdManagerFixture, ResumingWhileShowingResetsAfterHalfASecond) {
    int rewards = 0;
    AdManager* manager = Showing(rewards);
    LogCapture log;
    runtime->Pause(true);
    runtime->Pause(false);
    const std::vector<std::string> expected = {
        "Info: [AdManager] 应用暂停状态变化: True, _isShowingAd: True",
        "Info: [AdManager] 应用暂停状态变化: False, _isShowingAd: True",
        "Info: [AdManager] 应用恢复且正在显示广告，开始检查状态",
        "Info: [AdManager] 等待0.5秒后检查广告状态",
    };
    EXPECT_EQ(log.Described(), expected);
    // 0.4 and then 0.2 seconds put the two checks at 0.4 and 0.6, on either side of the
    // half-second delay.
    Wait(0.4);
    EXPECT_TRUE(manager->isShowingAd());
    Wait(0.2);
    EXPECT_FALSE(manager->isShowingAd());
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AdManager] 应用恢复后广告仍在显示，重置状态"));

    // The reset also dropped the stored action, so a reward arriving this late has nothing to
    // grant.
    network->FireOnOwnThread(AdEvent::RewardEarned);
    runtime.Step(2);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdManagerFixture, AnAdvertThatEndsBeforeTheResumeCheckKeepsItsReward) {
    int rewards = 0;
    AdManager* manager = Showing(rewards);
    runtime->Pause(true);
    runtime->Pause(false);
    // The reward ends the advert before the half second is over. The check then finds nothing
    // showing, and the action already queued still runs exactly once.
    network->Fire(AdEvent::RewardEarned);
    Wait(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(manager->isShowingAd());
}

TEST_F(AdManagerFixture, PausingStartsNoCheck) {
    int rewards = 0;
    AdManager* manager = Showing(rewards);
    LogCapture log;
    runtime->Pause(true);
    // One second is twice the delay of the resume check, so a check started by the pause would
    // have reset the state by now.
    Wait(1);
    EXPECT_TRUE(manager->isShowingAd());
    EXPECT_FALSE(log.Has(LogLevel::Info, "[AdManager] 等待0.5秒后检查广告状态"));
}
