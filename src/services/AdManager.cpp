/*
 * Drives rewarded video through a chain of routines, network events and a queue drained in Update.
 * Awake picks the network, Start launches the delayed initialisation, and that routine subscribes
 * the handlers before it asks for the first load. A show request parks its reward action next to
 * the showing flag; the reward event moves the action to the main-thread queue, while a failure, a
 * close or a resume check drops it. The action and the flag change together under one lock, so an
 * event thread and the main thread agree on whether a show is pending.
 */
#include "services/AdManager.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/platform/MainLoopWake.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "services/IAdNetwork.h"
#include "services/ServicesConfig.h"
#include "services/ads/LocalAdNetwork.h"

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Holds the factory in a function-local static, built on first call, so it can be set before any
// manager exists. Awake reads it once; a later change does not affect a manager that already has
// its network.
AdManager::NetworkFactory& Factory() {
    static AdManager::NetworkFactory factory;
    return factory;
}

}  // namespace

void AdManager::SetNetworkFactory(NetworkFactory factory) {
    Factory() = std::move(factory);
}

// The placement id is fixed here, so a replaced configuration must be set before the manager is
// constructed; the app id and key are read later, in InitializeSDKDelayed.
AdManager::AdManager() : mPlacementId_rewardvideo_all(ServicesConfig::Get().adPlacementId) {}

AdManager::~AdManager() = default;

void AdManager::Awake() {
    SingletonAutoMono<AdManager>::Awake();
    // A duplicate leaves without a network or frame hook, which is why Start must also stop for it
    // before using network_.
    if (IsDuplicate() || network_) return;
    live_ = this;
    network_ = Factory() ? Factory()() : std::make_shared<LocalAdNetwork>();
    // Publishes the frame number through an atomic, so that ExecuteOnMainThread can tag an action
    // from the network's thread without asking the engine's clock there.
    frameHook_ = engine::Runtime::Get().AddFrameHook(
        engine::FramePhase::EarlyUpdate, [this] { frameInProgress_.store(engine::Time::frameCount()); });
    // Seeds the number for the current frame, as the hook may not run again before the next one.
    frameInProgress_.store(engine::Time::frameCount());
}

void AdManager::Start() {
    if (IsDuplicate()) return;
    engine::Log::Info("[AdManager] 游戏启动，开始初始化广告系统");
    network_->SetDebugLog(true);
    StartRoutine(InitializeSDKDelayed());
}

void AdManager::Update() {
    RunDueMainThreadActions();
}

void AdManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the manager in use.
    if (live_ == this) live_ = nullptr;
    if (frameHook_ != 0) {
        if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->RemoveFrameHook(frameHook_);
        frameHook_ = 0;
    }
    // The network's thread must be gone before the handlers' object is.
    network_.reset();
}

engine::Routine AdManager::InitializeSDKDelayed() {
    engine::Log::Info("[AdManager] 开始延迟初始化SDK，等待1秒...");
    co_await engine::Seconds(1);
    engine::Log::Info("[AdManager] 开始初始化SDK...");
    const ServicesConfig config = ServicesConfig::Get();
    network_->Init(config.adAppId, config.adAppKey.Reveal());
    engine::Log::Info("[AdManager] 注册广告回调...");
    // Handlers go in before the first load request, so that its outcome cannot arrive unheard.
    RegisterCallbacks();
    engine::Log::Info("[AdManager] 开始预加载广告...");
    addAutoLoadAdPlacementID();
    // Must be set before the call below, since LoadAdIfNeeded returns at once while it is false.
    _isSDKInitialized.store(true);
    engine::Log::Info("[AdManager] SDK初始化完成，_isSDKInitialized = true");
    LoadAdIfNeeded();
}

void AdManager::RegisterCallbacks() {
    network_->Subscribe(AdEvent::RewardEarned, [this](const std::string&) { onReward(); });
    network_->Subscribe(AdEvent::AdLoaded, [this](const std::string& id) { onAdLoad(id); });
    network_->Subscribe(AdEvent::AdLoadFailed, [this](const std::string& id) { onAdLoadFail(id); });
    network_->Subscribe(AdEvent::VideoStarted, [this](const std::string&) { onAdVideoStartEvent(); });
    network_->Subscribe(AdEvent::VideoEnded, [this](const std::string&) { onAdVideoEndEvent(); });
    network_->Subscribe(AdEvent::VideoPlayFailed, [this](const std::string&) { onAdVideoPlayFail(); });
    network_->Subscribe(AdEvent::AdClicked, [this](const std::string&) { onAdClick(); });
    network_->Subscribe(AdEvent::AdClosed, [this](const std::string&) { onAdVideoClosedEvent(); });
}

void AdManager::addAutoLoadAdPlacementID() {
    network_->AddAutoLoadPlacements({mPlacementId_rewardvideo_all});
}

void AdManager::LoadAdIfNeeded() {
    engine::Log::Info("[AdManager] LoadAdIfNeeded() 被调用 - _isSDKInitialized: {0}, _isAdLoading: {1}",
                      BoolText(_isSDKInitialized.load()), BoolText(_isAdLoading.load()));
    if (!_isSDKInitialized.load() || _isAdLoading.load()) {
        engine::Log::Info("[AdManager] LoadAdIfNeeded() 提前返回 - SDK未初始化或正在加载广告");
        return;
    }
    const bool ready = network_->IsReady(mPlacementId_rewardvideo_all);
    engine::Log::Info("[AdManager] 检查广告是否准备好: {0}", BoolText(ready));
    if (ready) {
        engine::Log::Info("[AdManager] 广告已准备好，无需加载");
        return;
    }
    // Raised before the request: a load event may arrive during the call or on another thread, and
    // raising the flag afterwards would overwrite the handler's reset and block later loads.
    _isAdLoading.store(true);
    _lastLoadTime = engine::Time::time();
    engine::Log::Info("[AdManager] 开始加载广告 - 时间: {0}", _lastLoadTime);
    addAutoLoadAdPlacementID();
}

void AdManager::ShowRewardedAd(Action onReward) {
    engine::Log::Info("[AdManager] ShowRewardedAd() 被调用 - onReward: {0}, _isShowingAd: {1}",
                      onReward ? "有效" : "null", BoolText(_isShowingAd.load()));
    if (!onReward || _isShowingAd.load()) {
        engine::Log::Info("[AdManager] ShowRewardedAd() 提前返回 - onReward为null或正在显示广告");
        return;
    }
    engine::Log::Info("[AdManager] 真机模式：开始真实广告播放");
    ShowRealAd(std::move(onReward));
}

// Plays a ready video, or turns the request into a load. In the second case the reward action is
// not stored, so the advert does not start by itself once loaded and the caller has to ask again.
void AdManager::ShowRealAd(Action onReward) {
    engine::Log::Info("[AdManager] ShowRealAd() 被调用 - _isSDKInitialized: {0}",
                      BoolText(_isSDKInitialized.load()));
    if (!_isSDKInitialized.load()) {
        engine::Log::Info("[AdManager] ShowRealAd() 提前返回 - SDK未初始化");
        return;
    }
    const bool ready = network_->IsReady(mPlacementId_rewardvideo_all);
    engine::Log::Info("[AdManager] 检查广告是否准备好: {0}", BoolText(ready));
    if (!ready) {
        engine::Log::Info("[AdManager] 广告未准备好，强制重新加载");
        // Clears a load still marked as running, because LoadAdIfNeeded would otherwise return
        // without making a new request.
        _isAdLoading.store(false);
        _lastLoadTime = 0;
        LoadAdIfNeeded();
        return;
    }
    engine::Log::Info("[AdManager] 广告已准备好，开始播放");
    {
        // Both are set before Show, whose events may come at once. The lock ends with this block
        // because the handlers take the same non-recursive mutex; holding it through Show could
        // deadlock.
        std::lock_guard<std::mutex> lock(rewardMutex_);
        _onRewardCallback = std::move(onReward);
        _isShowingAd.store(true);
    }
    try {
        engine::Log::Info("[AdManager] 调用SDK播放广告");
        network_->Show(mPlacementId_rewardvideo_all);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AdManager] 播放广告异常: ") + e.what());
        // Undoes the state set above; a flag left true would make ShowRewardedAd refuse later
        // requests.
        std::lock_guard<std::mutex> lock(rewardMutex_);
        _isShowingAd.store(false);
        _onRewardCallback = nullptr;
        return;
    }
    // The five seconds run from the return of Show, not from the end of the video.
    StartRoutine(LoadNextAdAfterShow());
}

engine::Routine AdManager::LoadNextAdAfterShow() {
    engine::Log::Info("[AdManager] 广告播放完成，等待5秒后加载下一个广告");
    co_await engine::Seconds(5);
    engine::Log::Info("[AdManager] 开始加载下一个广告");
    LoadAdIfNeeded();
}

void AdManager::onReward() {
    engine::Log::Info("[AdManager] 广告奖励发放回调被触发");
    std::lock_guard<std::mutex> lock(rewardMutex_);
    // The queued lambda keeps its own copy, so clearing the member below does not lose the action.
    // A close event that follows finds nothing left to drop; if the close came first, the copy is
    // empty and the lambda only logs.
    Action taken = _onRewardCallback;
    ExecuteOnMainThread([taken] {
        engine::Log::Info("[AdManager] 在主线程执行奖励回调");
        if (taken) taken();
    });
    _onRewardCallback = nullptr;
    _isShowingAd.store(false);
    engine::Log::Info("[AdManager] 广告播放完成，状态已重置");
}

void AdManager::ExecuteOnMainThread(Action action) {
    if (!action) return;
    std::lock_guard<std::mutex> lock(mainQueueMutex_);
    mainQueue_.push_back({frameInProgress_.load(), std::move(action)});
    engine::WakeMainLoop();
}

// Moves the due actions out under the lock and runs them after releasing it, so an action may
// itself queue another. With tags 10, 11, 10 in frame 11, the first and third run in that order
// and the second moves to the front to wait for frame 12.
void AdManager::RunDueMainThreadActions() {
    const int64_t frame = engine::Time::frameCount();
    std::vector<Action> due;
    {
        std::lock_guard<std::mutex> lock(mainQueueMutex_);
        auto keep = mainQueue_.begin();
        for (auto& entry : mainQueue_) {
            if (entry.queuedInFrame < frame)
                due.push_back(std::move(entry.action));
            else
                *keep++ = std::move(entry);
        }
        mainQueue_.erase(keep, mainQueue_.end());
    }
    for (auto& action : due) {
        // Each action has its own guard: the batch has already left the queue, so an escaping
        // exception would lose the actions after it.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[AdManager] 回调异常: ") + e.what());
        } catch (...) {
            engine::Log::Error("[AdManager] 回调异常: 未知错误");
        }
    }
}

// Turns false as soon as the reward is queued, which is before the action has run.
bool AdManager::hasPendingReward() const {
    std::lock_guard<std::mutex> lock(rewardMutex_);
    return static_cast<bool>(_onRewardCallback);
}

void AdManager::onAdLoad(const std::string& placementId) {
    if (placementId != mPlacementId_rewardvideo_all) return;
    engine::Log::Info("[AdManager] 广告加载完成回调 - placementId: " + placementId);
    _isAdLoading.store(false);
}

// Only lowers the loading flag; the next LoadAdIfNeeded may then make a request again.
void AdManager::onAdLoadFail(const std::string& placementId) {
    if (placementId != mPlacementId_rewardvideo_all) return;
    engine::Log::Info("[AdManager] 广告加载失败回调 - placementId: " + placementId);
    _isAdLoading.store(false);
}

void AdManager::onAdVideoStartEvent() {
    engine::Log::Info("[AdManager] 广告视频开始播放");
}

void AdManager::onAdVideoEndEvent() {
    engine::Log::Info("[AdManager] 广告视频播放结束");
}

void AdManager::onAdVideoPlayFail() {
    engine::Log::Info("[AdManager] 广告视频播放失败");
    std::lock_guard<std::mutex> lock(rewardMutex_);
    _onRewardCallback = nullptr;
    _isShowingAd.store(false);
}

void AdManager::onAdClick() {
    engine::Log::Info("[AdManager] 广告被点击");
}

void AdManager::onAdVideoClosedEvent() {
    engine::Log::Info("[AdManager] 广告视频关闭");
    std::lock_guard<std::mutex> lock(rewardMutex_);
    _isShowingAd.store(false);
    _onRewardCallback = nullptr;
}

void AdManager::OnApplicationPause(bool paused) {
    engine::Log::Info("[AdManager] 应用暂停状态变化: {0}, _isShowingAd: {1}", BoolText(paused),
                      BoolText(_isShowingAd.load()));
    if (!paused && _isShowingAd.load()) {
        engine::Log::Info("[AdManager] 应用恢复且正在显示广告，开始检查状态");
        StartRoutine(CheckAdStateAfterResume());
    }
}

// Gives the network's events half a second to settle the show after a resume. The lock is taken
// after the wait, so handlers can run meanwhile, and the flag is tested again because they may
// have cleared it. If it is still set, the pending action is dropped and new requests are
// accepted.
engine::Routine AdManager::CheckAdStateAfterResume() {
    engine::Log::Info("[AdManager] 等待0.5秒后检查广告状态");
    co_await engine::Seconds(0.5);
    std::lock_guard<std::mutex> lock(rewardMutex_);
    if (_isShowingAd.load()) {
        engine::Log::Info("[AdManager] 应用恢复后广告仍在显示，重置状态");
        _onRewardCallback = nullptr;
        _isShowingAd.store(false);
    }
}

// Polls the flag once a frame; InitializeSDKDelayed sets it, so a caller starting at launch waits
// for at least that routine's one-second delay.
engine::Routine AdManager::WaitForSDKInitialization() {
    engine::Log::Info("[AdManager] 等待SDK初始化...");
    while (!_isSDKInitialized.load()) co_await engine::NextFrame();
    engine::Log::Info("[AdManager] SDK初始化完成");
}
