#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/SingletonAutoMono.h"
#include "engine/routine/Routine.h"

class IAdNetwork;

// The game's gateway to the rewarded-video advert network. It starts the network one second
// after it is created, keeps one video loaded for the game's placement, shows it when a screen
// asks, and runs the asking screen's reward action on the main thread once the network reports
// the reward. Callers get no failure report: when no advert is shown, their action never runs.
//
// The network may call the eight handlers on a thread of its own: the flags are atomic and the
// pending reward action is guarded by a lock; everything else runs on the main thread.
class AdManager : public SingletonAutoMono<AdManager> {
  public:
    using Action = std::function<void()>;
    using NetworkFactory = std::function<std::shared_ptr<IAdNetwork>()>;

    std::string mPlacementId_rewardvideo_all;
    static constexpr float MIN_LOAD_INTERVAL = 60.0f;

    AdManager();
    ~AdManager() override;

    // Shows the rewarded video when the network is initialised, nothing is being shown and a
    // video is ready; `onReward` then runs on the main thread if the reward is earned.
    void ShowRewardedAd(Action onReward);
    bool IsSDKInitialized() const { return _isSDKInitialized.load(); }
    // Ends once the network is initialised (in the frame it started when it already is).
    engine::Routine WaitForSDKInitialization();

    // What the driver and tests look at.
    bool isShowingAd() const { return _isShowingAd.load(); }
    bool isAdLoading() const { return _isAdLoading.load(); }
    float lastLoadTime() const { return _lastLoadTime; }
    bool hasPendingReward() const;
    IAdNetwork* network() const { return network_.get(); }
    // The manager when one was made, without making one.
    static AdManager* InstanceIfExists() { return live_; }

    // The network the next manager talks to; by default the local stand-in network.
    static void SetNetworkFactory(NetworkFactory factory);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::Routine InitializeSDKDelayed();
    void RegisterCallbacks();
    void addAutoLoadAdPlacementID();
    void LoadAdIfNeeded();
    void ShowRealAd(Action onReward);
    engine::Routine LoadNextAdAfterShow();
    void ExecuteOnMainThread(Action action);
    engine::Routine CheckAdStateAfterResume();
    void RunDueMainThreadActions();

    void onReward();
    void onAdLoad(const std::string& placementId);
    void onAdLoadFail(const std::string& placementId);
    void onAdVideoStartEvent();
    void onAdVideoEndEvent();
    void onAdVideoPlayFail();
    void onAdClick();
    void onAdVideoClosedEvent();

    // The pending reward action and the flags, as the network's thread and the main thread share
    // them. `rewardMutex_` guards `_onRewardCallback`; it is taken before `mainQueueMutex_`.
    Action _onRewardCallback;
    std::atomic<bool> _isShowingAd{false};
    std::atomic<bool> _isSDKInitialized{false};
    std::atomic<bool> _isAdLoading{false};
    float _lastLoadTime = 0;
    mutable std::mutex rewardMutex_;

    // Actions for the main thread, each tagged with the frame in which it was queued; it runs in
    // a later frame.
    struct MainThreadAction {
        int64_t queuedInFrame;
        Action action;
    };
    std::mutex mainQueueMutex_;
    std::vector<MainThreadAction> mainQueue_;
    std::atomic<int64_t> frameInProgress_{0};
    int frameHook_ = 0;

    std::shared_ptr<IAdNetwork> network_;
    static inline AdManager* live_ = nullptr;
};
