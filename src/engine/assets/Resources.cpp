/*
 * Finds and loads assets by a path without extension and a type. The type selects an AssetKind;
 * its extensions are tried in the search roots, the file is read into an AssetSource and the
 * kind's fromBytes makes the asset. A kind with its own fromResources is handed the path instead
 * and does its own lookup. Names and LoadAll share CandidatesIn, so they agree on what a folder
 * holds, and LoadAsync divides the steps of Load between two callbacks.
 */
#include "engine/assets/Resources.h"

#include <map>
#include <system_error>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/EntryNames.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Logs the refusal itself, so callers just return an empty result. `what` is only the word used in
// the message.
bool CheckPath(std::string_view path, const char* what) {
    std::string why;
    if (IsSafeEntryName(path, why)) return true;
    Log::Error("[Resources] {0} \"{1}\" is not inside the resources folder: {2}", what, path, why);
    return false;
}

// The shared pointer keeps the kind alive for as long as a caller holds it, including a LoadAsync
// still in flight.
std::shared_ptr<const AssetKind> KindOf(std::type_index type) {
    auto kind = AssetLoaders::Find(type);
    if (!kind) Log::Error("[Resources] no loader for assets of type {0}", AssetTypeName(type));
    return kind;
}

// A name that is taken by something other than a folder: a regular file, or a pipe, device or
// socket that the read then refuses and reports like any unreadable file, rather than passing over
// it in silence.
bool IsReadableCandidate(std::filesystem::file_type type) {
    // `none` is what a failed status call gives. Folders are passed over too, so an overlay folder
    // called "a.json" does not hide a packaged file of that name.
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none &&
           type != std::filesystem::file_type::directory && type != std::filesystem::file_type::unknown;
}

std::optional<AssetSource> ReadSource(const std::filesystem::path& file, std::string_view path,
                                      std::uint64_t limit) {
    std::string error;
    auto bytes = File::ReadAllText(file, error, limit);
    if (!bytes) {
        Log::Error("[Resources] cannot read {0}: {1}", file.string(), error);
        return std::nullopt;
    }
    AssetSource source;
    source.name = std::string(path);
    source.origin = file.string();
    source.bytes = std::move(*bytes);
    source.file = file;
    // The closure owns its copy of the folder, so a loader may keep it after the source is gone.
    // Siblings are read with ReadAllText's default limit, not with `limit`.
    source.readSibling = [folder = file.parent_path()](std::string_view relative, std::string& error) {
        std::string why;
        if (!IsSafeEntryName(relative, why)) {
            error = std::string(relative) + ": " + why;
            return std::optional<std::string>();
        }
        return File::ReadAllText(folder / std::string(relative), error);
    };
    // Opens the file again on each call, so it gives what is on disk at that time.
    source.reread = [file, limit](std::string& error) { return File::ReadAllText(file, error, limit); };
    return source;
}

}  // namespace

std::filesystem::path Resources::OverlayFolder() {
    return Paths::AppData() / "Resources";
}

std::vector<std::filesystem::path> Resources::SearchRoots() {
    // The order is the priority: Locate takes the first match and CandidatesIn uses the index as a
    // rank.
    return {OverlayFolder(), Paths::Resources()};
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       const std::vector<std::string>& extensions) {
    if (!CheckPath(path, "path")) return std::nullopt;
    std::error_code ec;
    // Roots are the outer loop, so "a.txt" in the overlay beats a packaged "a.json" even for a
    // kind that lists ".json" first.
    for (const auto& root : SearchRoots()) {
        for (const auto& extension : extensions) {
            // The extension is appended, not replaced: "v1.2" with ".json" becomes "v1.2.json".
            auto file = root / (std::string(path) + extension);
            if (IsReadableCandidate(std::filesystem::status(file, ec).type())) return file;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, std::type_index type) {
    auto kind = KindOf(type);
    if (!kind || !CheckPath(path, "path")) return nullptr;
    if (kind->fromResources) return kind->fromResources(path);
    if (!kind->fromBytes) return nullptr;
    auto file = Locate(path, kind->extensions);
    // A missing file is not logged here, unlike one that exists but cannot be read.
    if (!file) return nullptr;
    auto source = ReadSource(*file, path, kind->readLimit);
    return source ? kind->fromBytes(*source) : nullptr;
}

namespace {

// Name -> the file that wins it: the earlier search root, then the extension the kind prefers
// ("a.json" over "a.txt" in one folder).
struct Candidate {
    // Index into SearchRoots; 0 is the overlay.
    size_t root;
    // Index into the kind's extensions; a lower one is preferred.
    size_t rank;
    std::filesystem::path file;
};

std::map<std::string, Candidate> CandidatesIn(std::string_view folder, const AssetKind& kind) {
    std::map<std::string, Candidate> files;
    const auto roots = Resources::SearchRoots();
    for (size_t root = 0; root < roots.size(); ++root) {
        std::error_code ec;
        // A folder missing from one root only sets `ec` and skips the loop; the other root is
        // still listed.
        for (std::filesystem::directory_iterator it(roots[root] / std::string(folder), ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::string extension = it->path().extension().string();
            size_t rank = 0;
            while (rank < kind.extensions.size() && kind.extensions[rank] != extension) ++rank;
            // Files without an extension are left out even for a kind that lists an empty one,
            // though Locate can find those.
            if (extension.empty() || rank == kind.extensions.size()) continue;
            // A plain file as the folder's listing names it needs no look of its own (the editor
            // lists a folder of some 170 levels as it opens); anything else is looked at through
            // its links.
            if (!it->is_regular_file(ec) && !IsReadableCandidate(it->status(ec).type())) continue;
            Candidate candidate{root, rank, it->path()};
            auto [slot, added] = files.emplace(it->path().stem().string(), candidate);
            // The pair compares the root first, then the extension. An overlay "a.txt" (0, 1)
            // stays ahead of a packaged "a.json" (1, 0), while "a.json" (0, 0) replaces "a.txt"
            // (0, 1) whichever the listing gave first.
            if (!added && std::pair(root, rank) < std::pair(slot->second.root, slot->second.rank))
                slot->second = candidate;
        }
    }
    return files;
}

}  // namespace

std::vector<std::string> Resources::Names(std::string_view folder, std::type_index type) {
    auto kind = KindOf(type);
    // An empty folder means the search roots themselves, so it skips the path check.
    if (!kind || (!folder.empty() && !CheckPath(folder, "folder"))) return {};
    std::vector<std::string> names;
    for (const auto& [name, candidate] : CandidatesIn(folder, *kind)) names.push_back(name);
    return names;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder, std::type_index type) {
    auto kind = KindOf(type);
    if (!kind || (!folder.empty() && !CheckPath(folder, "folder"))) return {};
    const std::map<std::string, Candidate> files = CandidatesIn(folder, *kind);

    std::vector<std::shared_ptr<Asset>> assets;
    // With no folder the prefix stays empty, as a leading '/' would make the path absolute.
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (const auto& [name, candidate] : files) {
        const auto& file = candidate.file;
        std::shared_ptr<Asset> asset;
        if (kind->fromResources) {
            // The kind gets the path, not the winning file, and looks it up again by its own
            // rules.
            asset = kind->fromResources(prefix + name);
        } else if (auto source = ReadSource(file, prefix + name, kind->readLimit);
                   source && kind->fromBytes) {
            asset = kind->fromBytes(*source);
        }
        // An asset that fails is left out and the rest still load, so the result can be shorter
        // than Names.
        if (asset) assets.push_back(std::move(asset));
    }
    return assets;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, std::type_index type) {
    // Carries the results from the first callback to the second; both hold it, so it outlives this
    // call.
    struct Work {
        std::shared_ptr<const AssetKind> kind;
        std::string path;
        std::optional<AssetSource> source;
        std::shared_ptr<Asset> asset;
        bool valid = false;
    };
    auto work = std::make_shared<Work>();
    work->kind = KindOf(type);
    work->path = std::string(path);
    // Checked on the caller's thread, so errors are logged at once. An invalid request is still
    // started and finishes with a null asset.
    work->valid = work->kind && CheckPath(path, "path");
    auto request = std::make_shared<ResourceRequest>();
    request->Track(AsyncOperation::Start(
        [work] {
            // Kinds with fromResources do nothing on the loader thread; the second callback calls
            // them.
            if (!work->valid || work->kind->fromResources || !work->kind->fromBytes) return;
            auto file = Locate(work->path, work->kind->extensions);
            if (!file) return;
            work->source = ReadSource(*file, work->path, work->kind->readLimit);
            // Other kinds only have their bytes read here and are decoded in the second callback.
            if (work->source && work->kind->thread == LoadThread::Any)
                work->asset = work->kind->fromBytes(*work->source);
        },
        [work, weak = std::weak_ptr<ResourceRequest>(request)] {
            if (work->valid && work->kind->fromResources) work->asset = work->kind->fromResources(work->path);
            if (!work->asset && work->source) work->asset = work->kind->fromBytes(*work->source);
            // A weak pointer keeps this callback from holding the request alive. If the caller has
            // dropped it, the asset is let go with `work`.
            if (auto r = weak.lock()) r->asset = std::move(work->asset);
        }));
    return request;
}

}  // namespace engine
