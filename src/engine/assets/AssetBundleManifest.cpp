/*
 * Turns a bundle manifest from JSON into a list of bundles and back, and works out the deeper
 * levels of dependencies. FromJson takes the stored lists as they stand, while Build starts from
 * direct dependencies, checks them and walks them for every bundle. Both fill bundles_ before
 * handing the manifest out, and on failure give null instead of a partial one. The getters then
 * search that list by name and return copies.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>

#include "engine/data/JsonText.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// An empty array gives an empty list, while nullopt means a wrong type, so FromJson can tell the
// two apart. One item that is not a string rejects the whole array.
std::optional<std::vector<std::string>> Names(const Json& j) {
    if (!j.is_array()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& item : j) {
        if (!item.is_string()) return std::nullopt;
        names.push_back(item.get<std::string>());
    }
    return names;
}

}  // namespace

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text,
                                                                   const std::string& origin) {
    Json root;
    try {
        root = ReadJson(text);
    } catch (const JsonTextError& e) {
        Log::Error("[AssetBundleManifest] {0} is not JSON: {1}", origin, e.what());
        return nullptr;
    }
    // contains goes before operator[], which on a non-const Json would add a missing key as null.
    if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_object()) {
        Log::Error("[AssetBundleManifest] {0} is not a manifest: a JSON object with \"bundles\" is expected",
                   origin);
        return nullptr;
    }
    auto manifest = std::make_shared<AssetBundleManifest>();
    for (const auto& [name, entry] : root["bundles"].items()) {
        Bundle bundle{name, {}, {}};
        if (!entry.is_object()) {
            Log::Error("[AssetBundleManifest] {0}: the entry of bundle \"{1}\" is not an object", origin,
                       name);
            return nullptr;
        }
        for (auto [key, list] : {std::pair{"dependencies", &bundle.dependencies},
                                 std::pair{"allDependencies", &bundle.allDependencies}}) {
            if (!entry.contains(key)) continue;
            auto names = Names(entry[key]);
            if (!names) {
                Log::Error("[AssetBundleManifest] {0}: \"{1}\" of bundle \"{2}\" is not a list of names",
                           origin, key, name);
                return nullptr;
            }
            *list = std::move(*names);
        }
        // Without the full list, the direct one stands in for it and no deeper level is worked
        // out. A list that is present but empty stays empty.
        if (!entry.contains("allDependencies")) bundle.allDependencies = bundle.dependencies;
        manifest->bundles_.push_back(std::move(bundle));
    }
    return manifest;
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Build(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& direct, std::string& error) {
    // The pointers refer to the lists inside `direct`, which outlives this map. The map must be
    // complete before the next loop, as a bundle may depend on one listed after it.
    std::map<std::string, const std::vector<std::string>*, std::less<>> byName;
    for (const auto& [name, deps] : direct) {
        if (!byName.emplace(name, &deps).second) {
            error = "bundle \"" + name + "\" is listed twice";
            return nullptr;
        }
    }
    for (const auto& [name, deps] : direct) {
        for (const auto& dep : deps) {
            if (!byName.contains(dep)) {
                error = "bundle \"" + name + "\" depends on \"" + dep + "\", which is not among the bundles";
                return nullptr;
            }
            // The walk below would also catch this, as a circle; checking here gives a plainer
            // message.
            if (dep == name) {
                error = "bundle \"" + name + "\" depends on itself";
                return nullptr;
            }
        }
    }

    auto manifest = std::make_shared<AssetBundleManifest>();
    for (const auto& [name, deps] : direct) {
        // Both lists start afresh for each bundle: `path` is the chain being walked, `all` what is
        // finished. With ui -> uisprites -> base, base is added first and uisprites after it, so
        // ui gets [base, uisprites].
        std::vector<std::string> all;
        std::vector<std::string> path{name};
        // Depth first, each dependency after its own: opening them in this order opens the
        // deepest first.
        std::function<bool(const std::string&)> visit = [&](const std::string& bundle) {
            for (const auto& dep : *byName.at(bundle)) {
                if (std::find(path.begin(), path.end(), dep) != path.end()) {
                    std::string circle;
                    for (const auto& p : path) circle += p + " -> ";
                    error = "bundles depend on each other in a circle: " + circle + dep;
                    return false;
                }
                // Already reached through another branch, so its own dependencies are in `all`
                // too; skipping it keeps a shared dependency from being listed twice.
                if (std::find(all.begin(), all.end(), dep) != all.end()) continue;
                path.push_back(dep);
                if (!visit(dep)) return false;
                path.pop_back();
                all.push_back(dep);
            }
            return true;
        };
        if (!visit(name)) return nullptr;
        manifest->bundles_.push_back({name, deps, std::move(all)});
    }
    return manifest;
}

std::string AssetBundleManifest::ToJson() const {
    Json bundles = Json::object();
    // The ordered Json type keeps insertion order, so the text follows the order of bundles_.
    for (const auto& bundle : bundles_)
        bundles[bundle.name] = {{"dependencies", bundle.dependencies},
                                {"allDependencies", bundle.allDependencies}};
    return Json{{"bundles", bundles}}.dump(4) + "\n";
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& bundle : bundles_) names.push_back(bundle.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const Bundle* found = FindBundle(bundle);
    return found ? found->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    const Bundle* found = FindBundle(bundle);
    return found ? found->allDependencies : std::vector<std::string>{};
}

// Gives the first match of a linear search. The pointer leads into bundles_ and lasts only while
// that vector is unchanged.
const AssetBundleManifest::Bundle* AssetBundleManifest::FindBundle(std::string_view name) const {
    for (const auto& bundle : bundles_)
        if (bundle.name == name) return &bundle;
    return nullptr;
}

}  // namespace engine
