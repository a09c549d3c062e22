/*
 * Turns command-style bundle descriptions into zip archives. PackBundles checks the names, builds
 * the manifest from the direct dependencies, packs each source through PackFolder and touches the
 * output folder only after that. Archives are held in memory until then. Each step reports failure
 * through its result and leaves the reason in `error`.
 */
#include "engine/assets/BundlePacker.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"

namespace engine {
namespace {

// The name becomes a file name in the output folder. Path separators are not in the accepted set,
// and refusing a leading dot also rules out "." and "..".
bool IsBundleName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Looks at each step of the path, so "a/.cache/x.png" counts as hidden although its own name has
// no dot in front.
bool Hidden(const std::filesystem::path& relative) {
    for (const auto& part : relative)
        if (part.string().starts_with('.')) return true;
    return false;
}

}  // namespace

// Splits at the first '=', then at the first ':' after it: "ui=art/ui:base,fonts" gives name "ui",
// source "art/ui" and dependencies "base" and "fonts". The characters of the name are checked
// later, by PackBundles.
std::optional<BundleInput> ParseBundleArgument(std::string_view text, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == text.size()) {
        error = "\"" + std::string(text) + "\" is not NAME=SRC_DIR[:dep1,dep2]";
        return std::nullopt;
    }
    BundleInput bundle;
    bundle.name = std::string(text.substr(0, equals));
    std::string_view rest = text.substr(equals + 1);
    if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        std::string_view deps = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
        while (!deps.empty()) {
            const size_t comma = deps.find(',');
            // Without a comma this takes all that is left. Empty pieces are dropped, so "a,,b,"
            // gives just "a" and "b".
            std::string_view dep = deps.substr(0, comma);
            if (!dep.empty()) bundle.dependencies.emplace_back(dep);
            if (comma == std::string_view::npos) break;
            deps = deps.substr(comma + 1);
        }
    }
    // Catches "ui=:base", which passes the first check because something follows the '='.
    if (rest.empty()) {
        error = "bundle \"" + bundle.name + "\" has no source folder";
        return std::nullopt;
    }
    bundle.source = std::string(rest);
    return bundle;
}

std::optional<std::string> PackFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto relative = it->path().lexically_relative(folder);
        if (Hidden(relative)) {
            // Everything below would be hidden too, as its path holds this step; not descending
            // saves the walk.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(relative);
    }
    // A listing that broke off halfway must fail here, or the archive would lack files without a
    // word.
    if (ec) {
        error = "cannot list " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no defined order; sorting makes the order of entries depend on the
    // paths alone.
    std::sort(files.begin(), files.end());

    ZipWriter writer;
    for (const auto& relative : files) {
        std::string readError;
        auto bytes = File::ReadAllText(folder / relative, readError, File::kBundleLimit);
        if (!bytes) {
            error = "cannot read " + (folder / relative).string() + ": " + readError;
            return std::nullopt;
        }
        // generic_string writes '/' on every platform, the separator that entry names use.
        if (!writer.Add(relative.generic_string(), std::move(*bytes), error)) return std::nullopt;
    }
    return writer.Finish(error);
}

bool PackBundles(const std::filesystem::path& outDir, const std::vector<BundleInput>& bundles,
                 std::string& error, const std::string& mainBundle) {
    std::vector<std::pair<std::string, std::vector<std::string>>> direct;
    for (const auto& bundle : bundles) {
        // A bundle named like the main one would be written to the same file as the manifest's
        // archive.
        if (!IsBundleName(bundle.name) || bundle.name == mainBundle) {
            error = "\"" + bundle.name + "\" cannot name a bundle (letters, digits, '_', '-', '.'; not \"" +
                    mainBundle + "\", the main bundle)";
            return false;
        }
        direct.emplace_back(bundle.name, bundle.dependencies);
    }
    // Done before any folder is read, so a wrong dependency list fails early.
    auto manifest = AssetBundleManifest::Build(direct, error);
    if (!manifest) return false;

    // Everything is packed before anything is written, so a failure leaves the old set whole.
    std::vector<std::pair<std::string, std::string>> archives;
    for (const auto& bundle : bundles) {
        auto bytes = PackFolder(bundle.source, error);
        if (!bytes) {
            error = "bundle \"" + bundle.name + "\": " + error;
            return false;
        }
        archives.emplace_back(bundle.name, std::move(*bytes));
    }
    ZipWriter main;
    if (!main.Add(AssetBundleManifest::kEntryName, manifest->ToJson(), error)) return false;
    auto mainBytes = main.Finish(error);
    if (!mainBytes) return false;
    archives.emplace_back(mainBundle, std::move(*mainBytes));

    if (!File::CreateDirectory(outDir)) {
        error = "cannot create " + outDir.string();
        return false;
    }
    try {
        // A failed write throws and ends the loop, so the files after it, the main bundle among
        // them, keep their old content.
        for (const auto& [name, bytes] : archives) File::WriteAllTextAtomic(outDir / name, bytes);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace engine
