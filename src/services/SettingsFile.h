#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The text of a settings file of the local services parsed as JSON (a discarded value when it
// does not parse); nothing, with a warning naming `owner`, when the file cannot be read.
std::optional<nlohmann::ordered_json> ReadSettingsJson(const std::filesystem::path& file,
                                                       std::string_view owner);
void WarnBadSettings(const std::filesystem::path& file, std::string_view owner, const std::string& problem);

// Settings read through their Apply(json); the defaults, with a warning, when the file is
// missing or wrong.
template <class Settings>
Settings LoadSettingsFile(const std::filesystem::path& file, std::string_view owner) {
    Settings settings;
    if (auto json = ReadSettingsJson(file, owner)) {
        if (std::string problem = settings.Apply(*json); !problem.empty())
            WarnBadSettings(file, owner, problem);
    }
    return settings;
}
