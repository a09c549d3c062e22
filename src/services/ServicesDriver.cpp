/*
 * Lets the driver look at and steer the adverts and the login. The state functions gather what the
 * managers and the scene report at that moment. The command functions share one pattern: copy the
 * current settings, apply the command's keys to the copy, and only when all are accepted store it
 * for objects made later and for the live one. RegisterServicesDriver connects both kinds under
 * the names "ads" and "login".
 */
#include "services/ServicesDriver.h"

#include <nlohmann/json.hpp>

#include "engine/driver/DriverCommands.h"
#include "engine/driver/DriverState.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "services/AdManager.h"
#include "services/IAdNetwork.h"
#include "services/LoginScene.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/login/LocalLoginPlatform.h"

namespace {

// Without a manager the flags are all false and lastLoadTime is 0, so the shape of the answer
// stays the same.
nlohmann::ordered_json AdsState() {
    AdManager* manager = AdManager::InstanceIfExists();
    IAdNetwork* network = manager ? manager->network() : nullptr;
    return {{"initialized", manager && manager->IsSDKInitialized()},
            {"loading", manager && manager->isAdLoading()},
            {"showing", manager && manager->isShowingAd()},
            {"pendingReward", manager && manager->hasPendingReward()},
            {"ready", network && network->IsReady(manager->mPlacementId_rewardvideo_all)},
            {"lastLoadTime", manager ? manager->lastLoadTime() : 0.0f}};
}

// The arguments of a driver command, as settings keys.
nlohmann::ordered_json ArgumentsOf(const nlohmann::ordered_json& command) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    // "cmd" names the command and is not a setting; left in, the advert settings would refuse it
    // as unknown. {"cmd": "ads", "fillRate": 0.5} becomes {"fillRate": 0.5}.
    for (const auto& [key, value] : command.items())
        if (key != "cmd") keys[key] = value;
    return keys;
}

// Changes how the local advert network behaves, now and for networks made later in the run.
nlohmann::ordered_json AdsCommand(const nlohmann::ordered_json& command) {
    AdManager* manager = AdManager::InstanceIfExists();
    // Null when there is no manager or its network is of another type; the command then affects
    // only networks made later.
    auto* live = manager ? dynamic_cast<LocalAdNetwork*>(manager->network()) : nullptr;
    // Starting from the settings in force keeps the values that this command does not name.
    AdNetworkSettings settings = live ? live->settings() : LocalAdNetwork::SettingsForNewNetworks();
    // Throwing before either store below means that a bad command changes neither the live network
    // nor the later ones.
    if (std::string problem = settings.Apply(ArgumentsOf(command)); !problem.empty())
        throw engine::DriverCommandError(problem);
    LocalAdNetwork::SetSettingsForNewNetworks(settings);
    if (live) live->SetSettings(settings);
    return {{"settings", settings.ToJson()}};
}

nlohmann::ordered_json LoginState() {
    LoginScene* scene = LoginScene::Current();
    const std::string active = engine::SceneManager::GetActiveScene().name();
    const auto user = LoginScene::SignedInUser();
    auto shown = [](const engine::Ref<engine::SceneObject>& tip) { return tip && tip->activeSelf(); };
    // Stays JSON null when nobody is signed in, so the "user" key is present either way.
    nlohmann::ordered_json userJson = nullptr;
    if (user) userJson = {{"id", user->id}, {"name", user->name}, {"guest", user->guest}};
    // The JSON library reads a braced list of pairs that each begin with a string as an object,
    // which is how the nested "tips" object is made.
    return {{"scene", active},
            {"signedIn", user.has_value()},
            {"user", userJson},
            {"tips",
             {{"AgeRangeRestrictTip", scene && shown(scene->AgeRangeRestrictTip)},
              {"NetworkOrClientError", scene && shown(scene->NetworkOrClientError)},
              {"UserTip", scene && shown(scene->UserTip)}}}};
}

// Changes how the local login platform answers, now and for platforms made later in the run.
nlohmann::ordered_json LoginCommand(const nlohmann::ordered_json& command) {
    // Works like the advert command: if the shared platform is not a local one, only the settings
    // for later platforms change.
    auto platform = std::dynamic_pointer_cast<LocalLoginPlatform>(LocalLoginPlatform::Shared());
    LoginPlatformSettings settings =
        platform ? platform->settings() : LocalLoginPlatform::SettingsForNewPlatforms();
    if (std::string problem = settings.Apply(ArgumentsOf(command)); !problem.empty())
        throw engine::DriverCommandError(problem);
    LocalLoginPlatform::SetSettingsForNewPlatforms(settings);
    if (platform) platform->SetSettings(settings);
    return {{"settings", settings.ToJson()}};
}

}  // namespace

void RegisterServicesDriver() {
    engine::DriverState::Register("login", LoginState);
    engine::DriverCommands::Register("login", {"outcome", "code", "message", "compliance", "minorAccounts"},
                                     LoginCommand);
    engine::DriverState::Register("ads", AdsState);
    // These are the same five keys that AdNetworkSettings::Apply accepts; keep the two lists in
    // step when adding a setting.
    engine::DriverCommands::Register("ads", {"loadDelay", "videoLength", "fillRate", "failure", "instant"},
                                     AdsCommand);
}
