/*
 * Reads settings files for the local services and turns problems into warnings, so that callers
 * can go on with defaults.
 */
#include "services/SettingsFile.h"

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"

std::optional<nlohmann::ordered_json> ReadSettingsJson(const std::filesystem::path& file,
                                                       std::string_view owner) {
    std::string error;
    const auto text = engine::File::ReadAllText(file, error);
    if (!text) {
        engine::Log::Warning("{0}没有设置文件 {1}，使用默认值: {2}", owner, file.string(), error);
        return std::nullopt;
    }
    // A parse failure is not reported here; the discarded value goes to the caller, whose Apply
    // can reject it.
    return engine::ReadJsonOrDiscarded(*text);
}

void WarnBadSettings(const std::filesystem::path& file, std::string_view owner, const std::string& problem) {
    engine::Log::Warning("{0}设置文件 {1} 有误，使用默认值: {2}", owner, file.string(), problem);
}
