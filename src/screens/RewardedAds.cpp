#include "screens/RewardedAds.h"

#include <utility>

#include "engine/log/Log.h"

namespace {
RewardedAds::Service& Installed() {
    static RewardedAds::Service service;
    return service;
}
}  // namespace

void RewardedAds::Install(Service service) {
    Installed() = std::move(service);
}

bool RewardedAds::Touch() {
    return Installed().touch && Installed().touch();
}

engine::Routine RewardedAds::WaitForInitialization() {
    if (Installed().waitForInitialization) co_await Installed().waitForInitialization();
}

void RewardedAds::ShowRewardedAd(std::function<void()> onReward) {
    if (!Installed().showRewardedAd) {
        engine::Log::Warning("[RewardedAds] 广告服务不可用");
        return;
    }
    Installed().showRewardedAd(std::move(onReward));
}
