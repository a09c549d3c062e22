#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One bundle to pack: every file below `source` (hidden files left out), stored under its path
// relative to `source`, and the bundles it needs opened first.
struct BundleInput {
    std::string name;
    std::filesystem::path source;
    std::vector<std::string> dependencies;
};

// "NAME=SRC_DIR" or "NAME=SRC_DIR:dep1,dep2" (so SRC_DIR holds no ':'). Null with the reason.
std::optional<BundleInput> ParseBundleArgument(std::string_view text, std::string& error);

// Zips one folder; null with the reason.
std::optional<std::string> PackFolder(const std::filesystem::path& folder, std::string& error);

// Writes every bundle into `outDir` as a zip named after it, then the main bundle holding the
// manifest of them all, last, so that a manifest on disk always describes finished bundles.
// Each file is replaced atomically. False, with the reason, when nothing could be trusted: bad
// names, unknown or circular dependencies, unreadable folders, a failed write.
bool PackBundles(const std::filesystem::path& outDir, const std::vector<BundleInput>& bundles,
                 std::string& error, const std::string& mainBundle = "Android");

}  // namespace engine
