/*
 * Reads the local login platform's settings from JSON, writes them back, and decides when minors
 * may play. Apply fills a copy key by key and takes it over only after the last key has passed, so
 * a good key before a bad one has no effect either. Both directions share the name tables below.
 */
#include "services/login/LoginPlatformSettings.h"

#include <nlohmann/json.hpp>

#include "engine/io/Paths.h"
#include "services/SettingsFile.h"

namespace {

// The position of a name is its enum value, since Choose and ToJson cast between the two: "noUser"
// at index 1 is Outcome::NoUser. A new enumerator needs its name at the same place.
constexpr const char* kOutcomeNames[] = {"success", "noUser", "fail"};
constexpr const char* kComplianceNames[] = {"auto", "pass", "minor", "networkError"};

template <class E, size_t N>
bool Choose(const nlohmann::ordered_json& value, const char* const (&names)[N], E& out) {
    // Names match exactly, including case, and `out` is untouched when none does.
    if (!value.is_string()) return false;
    for (size_t i = 0; i < N; ++i) {
        if (value.get<std::string>() == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string LoginPlatformSettings::Apply(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return "the login settings are a JSON object";
    LoginPlatformSettings next = *this;
    for (const auto& [key, value] : json.items()) {
        if (key == "outcome") {
            if (!Choose(value, kOutcomeNames, next.outcome))
                return "'outcome' must be one of success, noUser, fail";
        } else if (key == "code") {
            // An unsigned number past INT64_MAX would read as a negative one.
            const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                              : value.is_number_integer()
                                  ? value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX
                                  : false;
            // 2147483648 is refused as too large, and 2004.5 because it is not an integer.
            if (!fits) return "'code' must be a whole number from -2147483648 to 2147483647";
            next.code = value.get<int>();
        } else if (key == "message") {
            if (!value.is_string()) return "'message' must be a string";
            next.message = value.get<std::string>();
        } else if (key == "compliance") {
            if (!Choose(value, kComplianceNames, next.compliance))
                return "'compliance' must be one of auto, pass, minor, networkError";
        } else if (key == "minorAccounts") {
            if (!value.is_array()) return "'minorAccounts' must be a list of account names";
            // The list replaces the old names instead of adding to them, so an empty list leaves
            // no minor accounts.
            next.minorAccounts.clear();
            for (const auto& name : value) {
                if (!name.is_string()) return "'minorAccounts' must be a list of account names";
                next.minorAccounts.push_back(name.get<std::string>());
            }
        } else {
            return "unknown login setting '" + key + "'";
        }
    }
    *this = next;
    // An empty reason means success.
    return {};
}

nlohmann::ordered_json LoginPlatformSettings::ToJson() const {
    return {{"outcome", kOutcomeNames[static_cast<int>(outcome)]},
            {"code", code},
            {"message", message},
            {"compliance", kComplianceNames[static_cast<int>(compliance)]},
            {"minorAccounts", minorAccounts}};
}

std::filesystem::path LoginPlatformSettings::DefaultFile() {
    return engine::Paths::DataRoot() / "config" / "login.json";
}

LoginPlatformSettings LoginPlatformSettings::LoadDefault() {
    return LoadSettingsFile<LoginPlatformSettings>(DefaultFile(), "[LocalLoginPlatform] ");
}

bool IsMinorPlayTime(const std::tm& localTime) {
    // tm_wday counts from Sunday as 0, so 5 and 6 are Friday and Saturday. Hour 20 runs up to
    // 20:59:59; at 21:00 the answer is already false.
    const bool weekend = localTime.tm_wday == 5 || localTime.tm_wday == 6 || localTime.tm_wday == 0;
    return weekend && localTime.tm_hour == 20;
}
