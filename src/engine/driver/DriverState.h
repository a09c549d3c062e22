#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the driver's "state" command can report: game code registers a provider per name
// ("board", "level", ...) that returns the JSON to send back.
class DriverState {
  public:
    using Provider = std::function<nlohmann::ordered_json()>;

    // Registers or replaces the provider for a name.
    static void Register(std::string name, Provider provider);
    static void Unregister(std::string_view name);
    static void Clear();
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    // Calls the provider; false when none is registered under the name.
    static bool Query(std::string_view name, nlohmann::ordered_json& out);
};

}  // namespace engine
