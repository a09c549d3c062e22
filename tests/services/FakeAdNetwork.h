/*
 * Stands in for the advert network so that a test decides when adverts are ready, fail or report
 * an event. The code under test subscribes handlers and makes requests, which are recorded here;
 * the test then calls Fire to run the handler stored for an event. A mutex guards the handlers and
 * the recorded lists, since events may come from another thread.
 */
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "services/IAdNetwork.h"

inline void PrintTo(AdEvent event, std::ostream* os) {
    // Indexed by the enum's value, so the names must stay in the order of AdEvent. GoogleTest uses
    // this function to print events in failure messages.
    static const char* const names[] = {"RewardEarned", "AdLoaded",        "AdLoadFailed", "VideoStarted",
                                        "VideoEnded",   "VideoPlayFailed", "AdClicked",    "AdClosed"};
    *os << names[static_cast<int>(event)];
}

// An advert network the test drives by hand: it records what the manager asks and fires any
// event when told, from the calling thread or from a thread of its own.
class FakeAdNetwork final : public IAdNetwork {
  public:
    void SetDebugLog(bool enabled) override { debugLog = enabled; }
    void Init(const std::string& id, const std::string& key) override {
        std::lock_guard<std::mutex> lock(mutex_);
        appId = id;
        appKey = key;
        ++inits;
    }
    void Subscribe(AdEvent event, AdEventHandler handler) override {
        std::lock_guard<std::mutex> lock(mutex_);
        subscribed.push_back(event);
        // One handler is kept per event, so a later subscription replaces the earlier one, while
        // the subscribed list records both.
        handlers_[static_cast<size_t>(event)] = std::move(handler);
    }
    void AddAutoLoadPlacements(const std::vector<std::string>& ids) override {
        std::lock_guard<std::mutex> lock(mutex_);
        autoLoads.push_back(ids);
    }
    bool IsReady(const std::string&) override { return ready.load(); }
    void Show(const std::string&) override {
        // Counted before the throw, so a failed attempt to show still appears in shows.
        ++shows;
        if (throwOnShow) throw std::runtime_error("播放器坏了");
    }

    void Fire(AdEvent event, const std::string& placementId = {}) {
        AdEventHandler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The handler is copied under the lock and called after its release. A handler that
            // calls back into Subscribe or Init would otherwise deadlock, as the mutex is not
            // recursive.
            handler = handlers_[static_cast<size_t>(event)];
        }
        if (handler) handler(placementId);
    }
    // Fires from a thread of the network's own and waits until it is done.
    void FireOnOwnThread(AdEvent event, const std::string& placementId = {}) {
        // Joining keeps the captured references valid and means the handler has finished on
        // return. The handler must therefore not wait for the calling thread.
        std::thread([&] { Fire(event, placementId); }).join();
    }
    size_t autoLoadCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return autoLoads.size();
    }

    // These switches and the counter are atomic because they are used without the mutex.
    std::atomic<bool> debugLog{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> throwOnShow{false};
    std::atomic<int> shows{0};
    int inits = 0;
    std::string appId, appKey;
    std::vector<AdEvent> subscribed;
    std::vector<std::vector<std::string>> autoLoads;

  private:
    std::mutex mutex_;
    // One slot for each of the eight events; a new AdEvent needs a larger array and another name
    // in PrintTo.
    std::array<AdEventHandler, 8> handlers_;
};
