#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Object.h"
#include "services/IAdNetwork.h"
#include "services/ads/AdNetworkSettings.h"

class LocalAdNetworkHost;

// The advert network that ships with the game for development and tests. It runs a thread of
// its own and fires every event there, as a real network's library may. Loads finish after the
// configured delay; a show puts a full-screen advert on the System layer whose countdown ends
// with the reward. Its clock is the game's unscaled time, which the main thread hands over each
// frame, so headless runs see the same advert timing every time.
class LocalAdNetwork final : public IAdNetwork {
  public:
    explicit LocalAdNetwork(AdNetworkSettings settings = SettingsForNewNetworks());
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void SetDebugLog(bool enabled) override;
    void Init(const std::string& appId, const std::string& appKey) override;
    void Subscribe(AdEvent event, AdEventHandler handler) override;
    void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId) override;

    // The advert on screen, as the overlay draws it.
    struct ShowState {
        bool showing = false;
        uint64_t session = 0;
        double elapsed = 0;  // seconds since the video started
        double length = 0;
        bool rewarded = false;
        bool closable = false;
    };
    ShowState CurrentShow() const;
    // The close button: ends the advert (before the end of the countdown, without reward).
    void Close();
    // A tap on the advert's picture.
    void Click();

    AdNetworkSettings settings() const;
    void SetSettings(const AdNetworkSettings& settings);
    bool initialized() const;

    // Moves the network's clock on and waits until the worker has done what fell due by then;
    // the main thread calls it once a frame.
    void AdvanceTo(double now);
    // When the next scheduled piece of work falls due on the network's clock; none without any.
    std::optional<double> NextDueTime() const;

    // The settings a network made from now on starts with; the driver changes them.
    static AdNetworkSettings SettingsForNewNetworks();
    static void SetSettingsForNewNetworks(const AdNetworkSettings& settings);

    static constexpr double kCloseAfterSeconds = 3.0;

  private:
    struct Task {
        double at;
        uint64_t order;
        std::function<void()> run;
    };
    struct Placement {
        bool ready = false;
        bool loading = false;
    };
    struct Session {
        uint64_t id = 0;
        std::string placementId;
        double startedAt = 0;
        double length = 0;
        bool open = false;
        bool rewarded = false;
    };

    void RunWorker();
    bool HasDueTaskLocked() const;
    // Both need the lock held.
    void ScheduleLocked(double delay, std::function<void()> run);
    void StartLoadLocked(const std::string& placementId);
    void FinishLoad(const std::string& placementId);
    void EndOfVideo(uint64_t session);
    void CloseSessionLocked();
    void Fire(AdEvent event, const std::string& placementId = {});
    void DebugLog(const std::string& text) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::vector<Task> tasks_;
    uint64_t nextOrder_ = 0;
    double now_ = 0;
    bool stop_ = false;

    AdNetworkSettings settings_;
    bool debugLog_ = false;
    bool initialized_ = false;
    std::array<std::vector<AdEventHandler>, 8> handlers_;
    std::map<std::string, Placement> placements_;
    Session session_;
    uint64_t nextSession_ = 1;
    std::mt19937 fill_{20260101u};

    engine::Ref<LocalAdNetworkHost> host_;
    std::thread worker_;
};
