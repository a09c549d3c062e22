#pragma once

#include <functional>
#include <string>
#include <vector>

// The events of the rewarded-video network, in the order the advert manager subscribes to them.
enum class AdEvent {
    RewardEarned,
    AdLoaded,
    AdLoadFailed,
    VideoStarted,
    VideoEnded,
    VideoPlayFailed,
    AdClicked,
    AdClosed,
};

// A handler gets the placement id the event is about (empty when the event names none). The
// network may call it on a thread of its own.
using AdEventHandler = std::function<void(const std::string& placementId)>;

// What the game asks of a rewarded-video advert network. The local stand-in and a real SDK
// binding both implement it.
class IAdNetwork {
  public:
    virtual ~IAdNetwork() = default;

    virtual void SetDebugLog(bool enabled) = 0;
    // Returns at once; there is no completion or failure callback.
    virtual void Init(const std::string& appId, const std::string& appKey) = 0;
    // Handlers stay subscribed for the network's lifetime.
    virtual void Subscribe(AdEvent event, AdEventHandler handler) = 0;
    // Starts loading a video for each placement and keeps one available from then on; each
    // load ends with AdLoaded or AdLoadFailed.
    virtual void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    // Starts the full-screen advert; the outcome arrives as events. May throw.
    virtual void Show(const std::string& placementId) = 0;
};
