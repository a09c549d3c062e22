/*
 * Plays the part of an advert network on a worker thread: loads, video ends and events become
 * timed tasks in one list, and the worker runs a task once the clock handed to AdvanceTo has
 * reached its time. The public calls change state under mutex_ and queue tasks instead of firing
 * events themselves, so handlers are called from the worker. A load makes a placement ready, a
 * show uses that up and opens the session, and the end of the video grants the reward. Unless the
 * settings are instant, the session then stays open until Close.
 */
#include "services/ads/LocalAdNetwork.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "services/PerRunValue.h"
#include "services/ads/LocalAdNetworkHost.h"

namespace {

PerRunValue<AdNetworkSettings>& NewNetworkSettings() {
    static PerRunValue<AdNetworkSettings> settings;
    return settings;
}

bool LowercaseHex(const std::string& text, size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

AdNetworkSettings LocalAdNetwork::SettingsForNewNetworks() {
    return NewNetworkSettings().Get([] { return AdNetworkSettings::LoadDefault(); });
}

void LocalAdNetwork::SetSettingsForNewNetworks(const AdNetworkSettings& settings) {
    NewNetworkSettings().Set(settings);
}

LocalAdNetwork::LocalAdNetwork(AdNetworkSettings settings) : settings_(settings) {
    // With a runtime, the clock starts at the current unscaled time and the host object, kept
    // across scene loads, moves it on each frame. Without one it starts at 0 and moves only when
    // AdvanceTo is called directly.
    if (engine::Runtime::Current()) {
        now_ = engine::Time::unscaledTime();
        auto* object = engine::SceneObject::Create("LocalAdNetwork");
        engine::DontDestroyOnLoad(object);
        auto* host = object->AddComponent<LocalAdNetworkHost>();
        host->network = this;
        host_ = host;
    }
    worker_ = std::thread([this] { RunWorker(); });
}

// Tasks still waiting are dropped. The join has to come before the members go, because a running
// task uses them through `this`; for the same reason a handler, which runs on the worker, must not
// destroy the network: a thread cannot join itself.
LocalAdNetwork::~LocalAdNetwork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // The host's pointer is cleared before its object is destroyed, so an Update that still comes
    // returns at once.
    if (LocalAdNetworkHost* host = host_.get()) {
        host->network = nullptr;
        engine::Destroy(host->gameObject());
    }
}

bool LocalAdNetwork::HasDueTaskLocked() const {
    return std::any_of(tasks_.begin(), tasks_.end(), [this](const Task& t) { return t.at <= now_; });
}

void LocalAdNetwork::RunWorker() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // Ties go by order of scheduling: Show queues VideoStarted before the end of the video, so
        // even a video of length 0 starts before it ends.
        auto due = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (due == tasks_.end() || due->at > now_) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        // The task leaves the list before the lock is released, since running it may schedule more
        // work and a push_back can invalidate `due`.
        auto run = std::move(due->run);
        tasks_.erase(due);
        // While the task runs it is no longer in the list; without this flag AdvanceTo would find
        // nothing due and return too early.
        busy_ = true;
        lock.unlock();
        run();
        lock.lock();
        busy_ = false;
    }
    idle_.notify_all();
}

void LocalAdNetwork::AdvanceTo(double now) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The clock never goes back, so a task that has fallen due stays due.
    if (now > now_) now_ = now;
    wake_.notify_all();
    // The work that fell due runs now, on the worker, before the frame goes on: the game sees
    // the same advert timing in every run. A stuck handler holds the frame up for a second at most.
    idle_.wait_for(lock, std::chrono::seconds(1),
                   [this] { return stop_ || (!busy_ && !HasDueTaskLocked()); });
}

std::optional<double> LocalAdNetwork::NextDueTime() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<double> next;
    for (const Task& task : tasks_)
        if (!next || task.at < *next) next = task.at;
    return next;
}

// The delay counts on the network's clock: with now_ at 10 and a delay of 2, the task runs once
// AdvanceTo brings 12 or more. The caller holds mutex_.
void LocalAdNetwork::ScheduleLocked(double delay, std::function<void()> run) {
    tasks_.push_back({now_ + delay, nextOrder_++, std::move(run)});
    wake_.notify_all();
}

// The handlers are copied under the lock and called without it, because a handler may call Show or
// Subscribe, which take the same non-recursive mutex. One subscribed meanwhile first hears the
// next event.
void LocalAdNetwork::Fire(AdEvent event, const std::string& placementId) {
    std::vector<AdEventHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handlers = handlers_[static_cast<size_t>(event)];
    }
    for (const auto& handler : handlers) handler(placementId);
}

void LocalAdNetwork::DebugLog(const std::string& text) const {
    if (debugLog_) engine::Log::Info("[LocalAdNetwork] " + text);
}

void LocalAdNetwork::SetDebugLog(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    debugLog_ = enabled;
}

void LocalAdNetwork::Init(const std::string& appId, const std::string& appKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The account's values are checked for their form only, and never written anywhere.
    const bool idOk = LowercaseHex(appId, 14);
    const bool keyOk = LowercaseHex(appKey, 33);
    if (!idOk)
        engine::Log::Warning("[LocalAdNetwork] 应用ID格式不对（应为14位小写十六进制），广告将无法加载");
    if (!keyOk)
        engine::Log::Warning("[LocalAdNetwork] 应用密钥格式不对（应为33位小写十六进制），广告将无法加载");
    // FinishLoad reads this when a load ends, not when it starts, so Init may follow
    // AddAutoLoadPlacements as long as it comes before the load falls due.
    initialized_ = idOk && keyOk;
    if (initialized_) DebugLog("初始化完成");
}

bool LocalAdNetwork::initialized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

void LocalAdNetwork::Subscribe(AdEvent event, AdEventHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handler) handlers_[static_cast<size_t>(event)].push_back(std::move(handler));
}

void LocalAdNetwork::AddAutoLoadPlacements(const std::vector<std::string>& placementIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& id : placementIds) {
        Placement& placement = placements_[id];
        // An id listed twice starts one load, as the first pass marks it loading. A failed load is
        // not repeated by itself; passing the id again starts another.
        if (!placement.ready && !placement.loading) StartLoadLocked(id);
    }
}

void LocalAdNetwork::StartLoadLocked(const std::string& placementId) {
    placements_[placementId].loading = true;
    DebugLog("开始加载激励视频");
    ScheduleLocked(settings_.EffectiveLoadDelay(), [this, placementId] { FinishLoad(placementId); });
}

void LocalAdNetwork::FinishLoad(const std::string& placementId) {
    bool filled = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Placement& placement = placements_[placementId];
        placement.loading = false;
        // The draw is made even before Init has succeeded, so the fixed seed gives the n-th load
        // the same draw in every run. A fill rate of 0 never fills.
        const float draw = std::uniform_real_distribution<float>(0.0f, 1.0f)(fill_);
        filled = initialized_ && draw < settings_.fillRate;
        placement.ready = filled;
        DebugLog(filled ? "激励视频加载完成" : "激励视频加载失败");
    }
    Fire(filled ? AdEvent::AdLoaded : AdEvent::AdLoadFailed, placementId);
}

bool LocalAdNetwork::IsReady(const std::string& placementId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

void LocalAdNetwork::Show(const std::string& placementId) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (settings_.failure == AdNetworkSettings::Failure::ShowError)
        throw std::runtime_error("本地广告播放器无法启动");
    auto it = placements_.find(placementId);
    const bool ready = it != placements_.end() && it->second.ready;
    // A ready placement loses its video here too and loads a new one; one that was not ready is
    // left as it is.
    if (!ready || session_.open || settings_.failure == AdNetworkSettings::Failure::PlayFailed) {
        DebugLog("激励视频播放失败");
        if (ready) {
            it->second.ready = false;
            StartLoadLocked(placementId);
        }
        ScheduleLocked(0, [this] { Fire(AdEvent::VideoPlayFailed); });
        return;
    }
    it->second.ready = false;
    session_ = Session{nextSession_++, placementId, now_, settings_.EffectiveVideoLength(), true, false};
    DebugLog("开始播放激励视频");
    ScheduleLocked(0, [this] { Fire(AdEvent::VideoStarted); });
    // This task stays queued when the advert is closed early. The id lets EndOfVideo drop it: if
    // session 1 runs 15 seconds and is closed at 4, its end must not reward session 2.
    ScheduleLocked(session_.length, [this, id = session_.id] { EndOfVideo(id); });
    // The network keeps one video available: the next load starts as this one plays.
    StartLoadLocked(placementId);
}

void LocalAdNetwork::EndOfVideo(uint64_t session) {
    bool closeNow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!session_.open || session_.id != session) return;
        session_.rewarded = true;
        closeNow = settings_.instant;
    }
    Fire(AdEvent::RewardEarned);
    Fire(AdEvent::VideoEnded);
    // The session is checked again because a handler may have closed it during the two events, and
    // a second close would report AdClosed twice.
    if (closeNow) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (session_.open && session_.id == session) CloseSessionLocked();
    }
}

void LocalAdNetwork::CloseSessionLocked() {
    session_.open = false;
    DebugLog("激励视频关闭");
    ScheduleLocked(0, [this] { Fire(AdEvent::AdClosed); });
}

LocalAdNetwork::ShowState LocalAdNetwork::CurrentShow() const {
    std::lock_guard<std::mutex> lock(mutex_);
    ShowState state;
    if (!session_.open) return state;
    state.showing = true;
    state.session = session_.id;
    state.elapsed = std::max(0.0, now_ - session_.startedAt);
    state.length = session_.length;
    state.rewarded = session_.rewarded;
    state.closable = state.rewarded || state.elapsed >= kCloseAfterSeconds;
    return state;
}

void LocalAdNetwork::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!session_.open) return;
    // The same rule as in CurrentShow, so the two must change together: at 2.9 seconds an
    // unrewarded advert stays open, at 3 it closes.
    const bool closable = session_.rewarded || now_ - session_.startedAt >= kCloseAfterSeconds;
    if (closable) CloseSessionLocked();
}

void LocalAdNetwork::Click() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!session_.open) return;
    ScheduleLocked(0, [this] { Fire(AdEvent::AdClicked); });
}

AdNetworkSettings LocalAdNetwork::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

void LocalAdNetwork::SetSettings(const AdNetworkSettings& settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The open session keeps the length it started with and a queued load keeps its delay, but the
    // fill rate and `instant` are read when their task runs.
    settings_ = settings;
}
