/*
 * Keeps a process-wide table from command name to argument list and handler, and runs commands out
 * of it. Run looks up the name, checks the command's keys against the list, calls the handler and
 * merges the returned fields into the reply. The table has no lock, so callers must not use it
 * from several threads at once.
 */
#include "engine/driver/DriverCommands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace engine {
namespace {
struct Entry {
    std::vector<std::string> arguments;
    DriverCommands::Handler handler;
};

// Built on first use, so registering from a static initializer elsewhere works. The transparent
// comparator lets find take a string_view.
std::map<std::string, Entry, std::less<>>& Commands() {
    static std::map<std::string, Entry, std::less<>> commands;
    return commands;
}
}  // namespace

void DriverCommands::Register(std::string name, std::vector<std::string> arguments, Handler handler) {
    Commands()[std::move(name)] = Entry{std::move(arguments), std::move(handler)};
}

void DriverCommands::Unregister(std::string_view name) {
    if (auto it = Commands().find(name); it != Commands().end()) Commands().erase(it);
}

std::vector<std::string> DriverCommands::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Commands()) names.push_back(name);
    return names;
}

bool DriverCommands::Run(std::string_view name, const nlohmann::ordered_json& command,
                         nlohmann::ordered_json& reply) {
    auto it = Commands().find(name);
    // An entry with an empty handler counts as not registered.
    if (it == Commands().end() || !it->second.handler) return false;
    // A copy: the handler may register or unregister commands while it runs.
    const Entry entry = it->second;
    for (const auto& [key, value] : command.items()) {
        if (key == "cmd") continue;
        if (std::find(entry.arguments.begin(), entry.arguments.end(), key) == entry.arguments.end())
            throw DriverCommandError("unknown argument '" + key + "' for '" + std::string(name) + "'");
    }
    // Set first so "ok" leads the ordered reply; a returned field with the same key replaces it.
    reply = nlohmann::ordered_json{{"ok", true}};
    const nlohmann::ordered_json fields = entry.handler(command);
    for (const auto& [key, value] : fields.items()) reply[key] = value;
    return true;
}

}  // namespace engine
