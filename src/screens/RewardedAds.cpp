/*
 * Sends each advert request to the installed service when it has that operation, else to
 * AdManager. The choice is made per operation, so a service that sets only `touch` still leaves
 * the videos to the manager.
 */
#include "screens/RewardedAds.h"

#include <utility>

#include "engine/log/Log.h"
#include "services/AdManager.h"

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
    if (Installed().touch) return Installed().touch();
    return AdManager::Instance() != nullptr;
}

// With neither a service nor a manager it ends at once, so a waiting caller is not held up.
engine::Routine RewardedAds::WaitForInitialization() {
    if (Installed().waitForInitialization) {
        co_await Installed().waitForInitialization();
    } else if (AdManager* ads = AdManager::Instance()) {
        co_await ads->WaitForSDKInitialization();
    }
}

void RewardedAds::ShowRewardedAd(std::function<void()> onReward) {
    if (Installed().showRewardedAd) {
        Installed().showRewardedAd(std::move(onReward));
    } else if (AdManager* ads = AdManager::Instance()) {
        ads->ShowRewardedAd(std::move(onReward));
    } else {
        // `onReward` is dropped here without being run.
        engine::Log::Warning("[RewardedAds] 广告服务不可用");
    }
}
