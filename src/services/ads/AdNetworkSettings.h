#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

// How the local advert network is set to behave: the designer's knobs in config/ads.json, and
// the same keys through the driver's "ads" command.
struct AdNetworkSettings {
    enum class Failure { None, PlayFailed, ShowError };

    float loadDelay = 2.0f;     // seconds from a load request to "advert loaded" (or failed)
    float videoLength = 15.0f;  // seconds of the video before the reward
    float fillRate = 1.0f;      // share of loads that bring an advert, 0..1
    Failure failure = Failure::None;
    // Tests: loads complete at once, the video lasts 0.1 s and closes itself.
    bool instant = false;

    float EffectiveLoadDelay() const { return instant ? 0.0f : loadDelay; }
    float EffectiveVideoLength() const { return instant ? 0.1f : videoLength; }

    // Takes the keys present in `json` over this; an unknown key or a wrong value leaves this as
    // it was and returns the reason.
    std::string Apply(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;

    // config/ads.json in the data folder; defaults (logged) when it is missing or wrong.
    static AdNetworkSettings LoadDefault();
    static std::filesystem::path DefaultFile();
};
