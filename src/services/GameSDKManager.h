#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/BaseManager.h"
#include "services/Secret.h"

// The process-wide manager of the age-compliance check: the compliance service's account, the
// two compliance event types and the listeners that hear of refusals. The check itself is the
// login platform's (ComplianceCheck below); its refusals reach every listener on the main thread.
class GameSDKManager : public BaseManager<GameSDKManager> {
  public:
    std::string clientId;
    Secret clientToken;
    static constexpr int EVENT_TYPE_AGE_RESTRICT = 1;
    static constexpr int EVENT_TYPE_NETWORK_ERROR = 2;
    bool hasInit = false;
    bool hasCheckedCompliance() const { return hasCheckedCompliance_; }

    // A listener for compliance events: a member function of an object, taking the event type.
    struct Listener {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        std::function<void(int)> call;
        bool operator==(const Listener& other) const {
            return object == other.object && method == other.method;
        }
    };
    std::vector<Listener> restrictActionList;

    void InitSDK();
    // Starts the check for the signed-in player. `onPassed` runs when the player may play; a
    // refusal goes to the listeners instead. Without `onPassed`, the last check's is kept.
    void StartCheckCompliance(const std::string& userIdentifier, std::function<void()> onPassed = {});
    // Runs the last check again, for the same player (the retry of a failed check).
    void RetryCompliance();

    template <class C>
    void RegisterListener(C* object, void (C::*method)(int)) {
        RegisterListener(MakeListener(object, method));
    }
    template <class C>
    void UnRegisterListener(C* object, void (C::*method)(int)) {
        UnRegisterListener(MakeListener(object, method));
    }
    void RegisterListener(Listener listener);
    void UnRegisterListener(const Listener& listener);

    // The check the login platform runs: decides, for a player, 0 (may play) or an event type.
    using ComplianceCheck = std::function<int(const std::string& userIdentifier)>;
    void SetComplianceCheck(ComplianceCheck check) { check_ = std::move(check); }

  private:
    friend class BaseManager<GameSDKManager>;
    GameSDKManager();

    template <class C>
    static Listener MakeListener(C* object, void (C::*method)(int)) {
        using Method = void (C::*)(int);
        static_assert(sizeof(Method) <= 2 * sizeof(void*));
        Listener listener;
        listener.object = object;
        std::memcpy(listener.method.data(), &method, sizeof(Method));
        listener.call = [object, method](int type) { (object->*method)(type); };
        return listener;
    }
    void Deliver(int eventType);

    bool hasCheckedCompliance_ = false;
    ComplianceCheck check_;
    std::string lastIdentifier_;
    std::function<void()> onPassed_;
};
