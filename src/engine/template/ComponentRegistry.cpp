/*
 * Keeps a map from type name to component description for the whole program. Registration passes
 * through Add, which checks the field specs and stores the type, while Find, TypeNames and
 * Unregister work on the same map. They reach it through Registry, whose first call also brings in
 * the built-in types.
 */
#include "engine/template/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/log/Log.h"

namespace engine {

void RegisterBuiltinComponents();

namespace {

struct RegistryState {
    // std::less<> lets Find and Unregister search with a string_view without building a
    // std::string.
    std::map<std::string, std::shared_ptr<const ComponentType>, std::less<>> types;
    bool builtinsRegistered = false;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

// The engine's own types go in before anyone looks a type up, so games may replace them.
RegistryState& Registry() {
    RegistryState& state = State();
    if (!state.builtinsRegistered) {
        // Set before the call: a registration made inside it comes back through Add to Registry,
        // which would otherwise start the built-ins again without end.
        state.builtinsRegistered = true;
        RegisterBuiltinComponents();
    }
    return state;
}

// A struct without members or names for a non-enum are registration mistakes; say so early.
void CheckSpec(const std::string& where, const ValueSpec& spec) {
    if (spec.kind == FieldKind::Struct && !spec.members)
        Log::Error("[Template] {0}: the struct {1} needs its fields listed with Members", where,
                   spec.typeName);
    if (spec.kind != FieldKind::Enum && !spec.enumValues.empty())
        Log::Error("[Template] {0}: names are given to a field that is no enum", where);
    // A list adds nothing to the path, so a bad member "text" of the list "Menu.options" is
    // reported as "Menu.options.text".
    if (spec.kind == FieldKind::List && spec.element) CheckSpec(where, *spec.element);
    if (spec.kind == FieldKind::Struct && spec.members)
        for (const auto& member : *spec.members) CheckSpec(where + "." + member.name, member.value);
}

}  // namespace

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::Bool:
            return "bool";
        case FieldKind::String:
            return "string";
        case FieldKind::Vector2:
            return "Vector2";
        case FieldKind::Vector3:
            return "Vector3";
        case FieldKind::Color:
            return "Color";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::Sprite:
            return "sprite";
        case FieldKind::Object:
            return "object";
        case FieldKind::Component:
            return "component";
        case FieldKind::Template:
            return "template";
        case FieldKind::List:
            return "list";
        case FieldKind::Struct:
            return "struct";
    }
    return "?";
}

namespace template_detail {
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Keeps what follows the last "::", so "engine::UIRect" becomes "UIRect".
    if (const size_t colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return full;
}
}  // namespace template_detail

// The result points into fields, so it is valid only while this ComponentType lives and its fields
// are unchanged.
const FieldSpec* ComponentType::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

void ComponentRegistry::Add(std::shared_ptr<ComponentType> type) {
    // The check only logs; a type with a bad spec is still registered.
    for (const auto& field : type->fields) CheckSpec(type->name + "." + field.name, field.value);
    const std::string name = type->name;
    // Replaces an earlier type of that name. Whoever got the old one from Find still holds it
    // through the shared_ptr.
    Registry().types[name] = std::move(type);
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view typeName) {
    auto& types = Registry().types;
    auto it = types.find(typeName);
    return it == types.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& [name, type] : Registry().types) names.push_back(name);
    return names;
}

// An unknown name is ignored. A removed built-in stays away, as builtinsRegistered remains set.
void ComponentRegistry::Unregister(std::string_view typeName) {
    auto& types = Registry().types;
    if (auto it = types.find(typeName); it != types.end()) types.erase(it);
}

// Duplicate names are kept, and FindField returns the first match, so a field in first hides its
// namesake in second.
std::vector<FieldSpec> JoinFields(std::vector<FieldSpec> first, std::vector<FieldSpec> second) {
    for (auto& f : second) first.push_back(std::move(f));
    return first;
}

}  // namespace engine
