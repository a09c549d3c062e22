/*
 * Passes the rewarded-advert hook on to the advert manager; with no manager, the reward callback
 * never runs.
 */
#include "screens/GameScreenHooks.h"

#include "screens/ScreenHooks.h"
#include "services/AdManager.h"

void InstallGameScreenHooks() {
    ScreenHooks& hooks = ScreenHooks::Current();
    hooks.showRewardedAd = [](std::function<void()> onReward) {
        if (AdManager* adverts = AdManager::Instance()) adverts->ShowRewardedAd(std::move(onReward));
    };
}
