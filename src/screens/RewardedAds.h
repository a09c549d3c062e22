#pragma once

#include <functional>

#include "engine/routine/Routine.h"

// How the screens reach the advert service: the advert manager, unless a test installs a
// stand-in (one that rewards at once, say). Each operation of an installed service replaces the
// advert manager's.
class RewardedAds {
  public:
    struct Service {
        // Makes the advert manager when it does not exist yet; true when it exists afterwards.
        std::function<bool()> touch;
        // Ends when the advert SDK has finished initialising.
        std::function<engine::Routine()> waitForInitialization;
        // Shows a rewarded video: `onReward` runs once, later, on the main thread, only when the
        // reward was earned; a refusal is silent.
        std::function<void(std::function<void()> onReward)> showRewardedAd;
    };
    static void Install(Service service);
    static void Uninstall() { Install({}); }

    static bool Touch();
    static engine::Routine WaitForInitialization();
    static void ShowRewardedAd(std::function<void()> onReward);
};
