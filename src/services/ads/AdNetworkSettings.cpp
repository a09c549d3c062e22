/*
 * Checks, applies and writes out the local advert network's settings. The settings file and the
 * driver's command both pass through Apply, so the same keys and limits hold for both. LoadDefault
 * starts from the defaults in the struct and lays the file's keys over them.
 */
#include "services/ads/AdNetworkSettings.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/io/Paths.h"
#include "services/SettingsFile.h"

namespace {

// Indexed by the value of Failure for reading and writing, so the order must follow the enum:
// "playFailed" is index 1, as is Failure::PlayFailed. A new name also needs a higher loop bound in
// Apply.
constexpr const char* kFailureNames[] = {"none", "playFailed", "showError"};

bool Seconds(const nlohmann::ordered_json& value, float max, float& out) {
    if (!value.is_number()) return false;
    const double seconds = value.get<double>();
    // Both limits are allowed: with max 600, 600 passes and 600.5 does not. NaN would pass the two
    // comparisons, hence the finite test.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > max) return false;
    out = static_cast<float>(seconds);
    return true;
}

}  // namespace

std::string AdNetworkSettings::Apply(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return "the advert settings are a JSON object";
    // Changes are collected in a copy, so {"loadDelay": 1, "fillRate": 2} is refused as a whole
    // and loadDelay keeps its old value.
    AdNetworkSettings next = *this;
    for (const auto& [key, value] : json.items()) {
        if (key == "loadDelay") {
            if (!Seconds(value, 3600, next.loadDelay)) return "'loadDelay' must be seconds from 0 to 3600";
        } else if (key == "videoLength") {
            if (!Seconds(value, 600, next.videoLength)) return "'videoLength' must be seconds from 0 to 600";
        } else if (key == "fillRate") {
            // A share, not a time; the helper is used for its range check.
            if (!Seconds(value, 1, next.fillRate)) return "'fillRate' must be a number from 0 to 1";
        } else if (key == "failure") {
            bool known = false;
            for (int i = 0; i < 3; ++i) {
                if (value.is_string() && value.get<std::string>() == kFailureNames[i]) {
                    next.failure = static_cast<Failure>(i);
                    known = true;
                }
            }
            if (!known) return "'failure' must be one of none, playFailed, showError";
        } else if (key == "instant") {
            if (!value.is_boolean()) return "'instant' must be true or false";
            next.instant = value.get<bool>();
        } else {
            return "unknown advert setting '" + key + "'";
        }
    }
    *this = next;
    return {};
}

// Uses the keys and failure names that Apply reads, so the result can be given back to it.
nlohmann::ordered_json AdNetworkSettings::ToJson() const {
    return {{"loadDelay", loadDelay},
            {"videoLength", videoLength},
            {"fillRate", fillRate},
            {"failure", kFailureNames[static_cast<int>(failure)]},
            {"instant", instant}};
}

std::filesystem::path AdNetworkSettings::DefaultFile() {
    return engine::Paths::DataRoot() / "config" / "ads.json";
}

AdNetworkSettings AdNetworkSettings::LoadDefault() {
    return LoadSettingsFile<AdNetworkSettings>(DefaultFile(), "[LocalAdNetwork] ");
}
