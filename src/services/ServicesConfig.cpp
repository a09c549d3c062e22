/*
 * Turns the services' JSON file into the configuration shared during one run. Get loads the
 * default file on first use and then returns copies of the kept value, unless Set has replaced it.
 * Anything Load cannot read is left empty, so callers have to expect empty values.
 */
#include "services/ServicesConfig.h"

#include <nlohmann/json.hpp>

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "services/PerRunValue.h"

namespace {

PerRunValue<ServicesConfig>& Current() {
    static PerRunValue<ServicesConfig> config;
    return config;
}

// A missing key, a section that is not an object and a value that is not a string all give an
// empty string. An id written as 123 is therefore ignored; it must be "123".
std::string Text(const nlohmann::json& section, const char* key) {
    if (!section.is_object()) return {};
    auto it = section.find(key);
    return it != section.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::filesystem::path ServicesConfig::DefaultFile() {
    return engine::Paths::DataRoot() / "config" / "services.json";
}

ServicesConfig ServicesConfig::Load(const std::filesystem::path& file) {
    ServicesConfig config;
    std::string error;
    const auto text = engine::File::ReadAllText(file, error);
    if (!text) {
        engine::Log::Error("[ServicesConfig] 无法读取服务配置 {0}: {1}", file.string(), error);
        return config;
    }
    const nlohmann::json json = engine::ReadJsonOrDiscarded(*text);
    // A discarded value is not an object, so text that does not parse and a root such as [] both
    // end here.
    if (!json.is_object()) {
        engine::Log::Error("[ServicesConfig] 服务配置格式错误: {0}", file.string());
        return config;
    }
    // Must outlive the lambda's calls, because section returns a reference to it for a missing
    // section; Text then reads it as empty.
    const nlohmann::json none;
    auto section = [&](const char* name) -> const nlohmann::json& {
        auto it = json.find(name);
        return it != json.end() ? *it : none;
    };
    config.adAppId = Text(section("ads"), "appId");
    config.adAppKey = Secret(Text(section("ads"), "appKey"));
    config.adPlacementId = Text(section("ads"), "placementId");
    config.loginGameId = Text(section("login"), "gameId");
    config.complianceClientId = Text(section("compliance"), "clientId");
    config.complianceClientToken = Secret(Text(section("compliance"), "clientToken"));
    config.privacyPolicyLink = Text(section("settings"), "privacyPolicyLink");
    config.storePageLink = Text(section("settings"), "storePageLink");
    config.chatGroupNumber = Text(section("settings"), "chatGroupNumber");
    config.chatGroupLink = Text(section("settings"), "chatGroupLink");
    return config;
}

ServicesConfig ServicesConfig::Get() {
    // Load runs under PerRunValue's lock, which is not recursive, so it must not call Get or Set.
    // A failed load is kept as well and is not retried in the same run.
    return Current().Get([] { return Load(DefaultFile()); });
}

void ServicesConfig::Set(ServicesConfig config) {
    Current().Set(std::move(config));
}
