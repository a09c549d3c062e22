#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What the main bundle says about the others: every bundle with its dependencies. Stored in
// the main bundle as the JSON entry "AssetBundleManifest":
//   {"bundles": {"ui": {"dependencies": ["uisprites"], "allDependencies": ["base", "uisprites"]}, ...}}
// "allDependencies" holds every level, a dependency's own dependencies before it.
class AssetBundleManifest {
  public:
    // The entry of the main bundle that holds it.
    static constexpr const char* kEntryName = "AssetBundleManifest";

    struct Bundle {
        std::string name;
        std::vector<std::string> dependencies;
        std::vector<std::string> allDependencies;
    };

    // Null, with the reason logged against `origin`, when the text is not a manifest.
    static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view text, const std::string& origin);
    // Works out every level from each bundle's direct dependencies. Null, with the reason, when a
    // dependency is not among the bundles or bundles depend on each other in a circle.
    static std::shared_ptr<AssetBundleManifest> Build(
        const std::vector<std::pair<std::string, std::vector<std::string>>>& direct, std::string& error);
    std::string ToJson() const;

    std::vector<std::string> GetAllAssetBundles() const;
    // Empty for a bundle the manifest does not know.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

    const std::vector<Bundle>& bundles() const { return bundles_; }

  private:
    const Bundle* FindBundle(std::string_view name) const;
    std::vector<Bundle> bundles_;
};

}  // namespace engine
