/*
 * Reads the links from a JSON file into plain strings, once per run. Each problem on the way, from
 * a missing file to a value of the wrong type, ends as an empty string, so callers have no error
 * to handle.
 */
#include "screens/ServiceLinks.h"

#include <nlohmann/json.hpp>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"

namespace {
std::string StringOr(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

ServiceLinks ServiceLinks::Parse(const std::string& text) {
    // Parsing without exceptions: malformed text gives a discarded value, which is not an object
    // and so yields empty links.
    const auto config = nlohmann::json::parse(text, nullptr, false);
    if (!config.is_object()) return {};
    // Filled by position, so this order must follow the order of the struct's fields.
    return {StringOr(config, "privacyPolicyUrl"), StringOr(config, "storePageUrl"),
            StringOr(config, "chatGroupNumber"), StringOr(config, "chatGroupUrl")};
}

const ServiceLinks& ServiceLinks::Get() {
    // A failed read is kept too: a file added later is seen only after a restart.
    static const ServiceLinks links = [] {
        std::string error;
        const auto text =
            engine::File::ReadAllText(engine::Paths::DataRoot() / "Config" / "services.json", error);
        if (!text) {
            engine::Log::Warning("[SettingPanel] 服务配置不可用，链接将不会打开");
            return ServiceLinks{};
        }
        return Parse(*text);
    }();
    return links;
}
