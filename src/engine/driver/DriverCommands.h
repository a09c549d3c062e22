#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Commands that game code adds to the driver, beside the built-in ones. A handler gets the
// whole command (its arguments already checked against `arguments`) and returns the fields of
// the reply; the driver adds "ok". A handler throws DriverCommandError for a command that cannot
// run as given: the reply is then an error and nothing changes.
class DriverCommands {
  public:
    using Handler = std::function<nlohmann::ordered_json(const nlohmann::ordered_json& command)>;

    // Registers or replaces the command `name`; `arguments` are the keys it takes besides "cmd".
    static void Register(std::string name, std::vector<std::string> arguments, Handler handler);
    static void Unregister(std::string_view name);
    static std::vector<std::string> Names();
    // False when no such command is registered. Throws DriverCommandError for an unknown argument.
    static bool Run(std::string_view name, const nlohmann::ordered_json& command,
                    nlohmann::ordered_json& reply);
};

struct DriverCommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
