/*
 * Holds a process-wide table of named providers and calls one on request to get its JSON.
 * Registration fills the table and Query reads it, on whatever thread calls; there is no lock, so
 * uses must not overlap across threads.
 */
#include "engine/driver/DriverState.h"

#include <nlohmann/json.hpp>

#include <map>

namespace engine {
namespace {
std::map<std::string, DriverState::Provider, std::less<>>& Providers() {
    static std::map<std::string, DriverState::Provider, std::less<>> providers;
    return providers;
}
}  // namespace

void DriverState::Register(std::string name, Provider provider) {
    Providers()[std::move(name)] = std::move(provider);
}

void DriverState::Unregister(std::string_view name) {
    if (auto it = Providers().find(name); it != Providers().end()) Providers().erase(it);
}

void DriverState::Clear() {
    Providers().clear();
}

bool DriverState::Has(std::string_view name) {
    return Providers().contains(name);
}

std::vector<std::string> DriverState::Names() {
    std::vector<std::string> names;
    for (const auto& [name, provider] : Providers()) names.push_back(name);
    return names;
}

bool DriverState::Query(std::string_view name, nlohmann::ordered_json& out) {
    auto it = Providers().find(name);
    // An empty provider counts as missing here, although Has and Names still list it.
    if (it == Providers().end() || !it->second) return false;
    // A copy: the provider may register or unregister providers while it runs.
    const Provider provider = it->second;
    // Assigned only once the provider has returned; if it throws, `out` keeps its old value.
    out = provider();
    return true;
}

}  // namespace engine
