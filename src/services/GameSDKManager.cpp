/*
 * Runs the compliance check for a player and routes its result: 0 runs the stored pass action, and
 * other values go to the listeners.
 */
#include "services/GameSDKManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "services/ServicesConfig.h"

GameSDKManager::GameSDKManager() {
    const ServicesConfig config = ServicesConfig::Get();
    clientId = config.complianceClientId;
    clientToken = config.complianceClientToken;
}

void GameSDKManager::InitSDK() {
    if (hasInit) return;
    engine::Log::Info("开始初始化SDK");
    engine::Log::Info("SDK初始化完成");
}

void GameSDKManager::StartCheckCompliance(const std::string& userIdentifier, std::function<void()> onPassed) {
    engine::Log::Info("开始合规认证检查: " + userIdentifier);
    hasCheckedCompliance_ = false;
    // A retry passes no action, so the same player's stored one is kept; a different player
    // replaces it even with an empty one, so the earlier player's action cannot run.
    if (onPassed || userIdentifier != lastIdentifier_) onPassed_ = std::move(onPassed);
    lastIdentifier_ = userIdentifier;
    if (!check_) return;
    const int result = check_(userIdentifier);
    if (result != 0) {
        // The pass action stays stored after a refusal, ready for RetryCompliance.
        Deliver(result);
        return;
    }
    hasCheckedCompliance_ = true;
    if (onPassed_) {
        // Emptied before the call, so the action runs once and may itself start a new check
        // without its new action being erased.
        auto passed = std::move(onPassed_);
        onPassed_ = nullptr;
        passed();
    }
}

void GameSDKManager::RetryCompliance() {
    if (lastIdentifier_.empty()) return;
    StartCheckCompliance(lastIdentifier_);
}

void GameSDKManager::RegisterListener(Listener listener) {
    engine::Log::Info("注册合规认证异常回调监听");
    restrictActionList.push_back(std::move(listener));
}

void GameSDKManager::UnRegisterListener(const Listener& listener) {
    engine::Log::Info("移除合规认证异常回调监听");
    auto it = std::find(restrictActionList.begin(), restrictActionList.end(), listener);
    // Removes the first match only; a listener registered twice remains once.
    if (it != restrictActionList.end()) restrictActionList.erase(it);
}

void GameSDKManager::Deliver(int eventType) {
    // A copy: a listener may register or remove listeners while the event goes round.
    const std::vector<Listener> listeners = restrictActionList;
    for (const auto& listener : listeners)
        if (listener.call) listener.call(eventType);
}
