#include "engine/assets/AssetLoaders.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace engine {

void RegisterBuiltinAssetKinds();

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::type_index, std::shared_ptr<const AssetKind>> kinds;
};

Registry& State() {
    static Registry registry;
    return registry;
}

thread_local bool t_registeringBuiltins = false;

void RegisterBuiltinsNow() {
    t_registeringBuiltins = true;
    RegisterBuiltinAssetKinds();
    t_registeringBuiltins = false;
}

// The engine's kinds go in before anything else is looked up or registered, so that a kind an
// owner registers replaces the built-in one and not the other way round.
void EnsureBuiltins() {
    if (t_registeringBuiltins) return;
    static std::once_flag once;
    std::call_once(once, RegisterBuiltinsNow);
}

}  // namespace

void AssetLoaders::Add(AssetKind kind) {
    EnsureBuiltins();
    std::lock_guard lock(State().mutex);
    State().kinds[kind.type] = std::make_shared<const AssetKind>(std::move(kind));
}

std::shared_ptr<const AssetKind> AssetLoaders::Find(std::type_index type) {
    EnsureBuiltins();
    std::lock_guard lock(State().mutex);
    auto it = State().kinds.find(type);
    return it == State().kinds.end() ? nullptr : it->second;
}

void AssetLoaders::Unregister(std::type_index type) {
    EnsureBuiltins();
    std::lock_guard lock(State().mutex);
    State().kinds.erase(type);
}

void AssetLoaders::RestoreBuiltins() {
    EnsureBuiltins();
    RegisterBuiltinsNow();
}

std::string AssetTypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace engine
