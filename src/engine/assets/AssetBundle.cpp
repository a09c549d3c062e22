/*
 * Serves typed assets out of a zip archive and keeps those it has made in loaded_, keyed by entry
 * and type, so that callers share one object. A load finds the kind for the type, tries the kind's
 * extensions to find the entry, looks in the cache, and only then reads the bytes and has the kind
 * build the asset. A thread can build assets of one type beforehand; its results wait in a locked
 * list until a load or TakeMadeAhead moves them into the cache. Unload ends that thread before it
 * closes the archive, and from then on nothing more is cached.
 */
#include "engine/assets/AssetBundle.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/ZipArchive.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// "panels/GamePanel.json" + "bg.png" -> "panels/bg.png".
std::string Beside(const std::string& entry, std::string_view relative) {
    // An entry at the top of the archive has no folder to keep: "Icon.json" + "bg.png" gives
    // "bg.png".
    const size_t slash = entry.rfind('/');
    return (slash == std::string::npos ? std::string() : entry.substr(0, slash + 1)) + std::string(relative);
}

AssetSource EntrySource(const std::shared_ptr<ZipArchive>& archive, const std::string& bundle,
                        const std::string& entry, std::string_view assetName, std::string bytes) {
    AssetSource source;
    source.name = std::string(assetName);
    source.origin = bundle + "/" + entry;
    source.bytes = std::move(bytes);
    // Both readers hold the archive and the entry by value, so a source can outlive the call, and
    // the bundle, that made it.
    source.readSibling = [archive, entry](std::string_view relative, std::string& error) {
        return archive->Read(Beside(entry, relative), error);
    };
    source.reread = [archive, entry](std::string& error) { return archive->Read(entry, error); };
    return source;
}

void LogOpenFailure(const std::filesystem::path& path, const std::string& error) {
    Log::Error("[AssetBundle] cannot open bundle {0}: {1}", path.string(), error);
}

}  // namespace

// The work of MakeAhead, shared with its thread.
struct AssetBundle::Ahead {
    struct Made {
        std::string entry;
        std::type_index type;
        std::shared_ptr<Asset> asset;
    };
    std::mutex mutex;
    std::vector<Made> made;  // not yet taken by the main thread
    // Read between entries, so a stop still waits for the asset being made at that moment.
    std::atomic<bool> stop{false};
    std::thread thread;
};

AssetBundle::AssetBundle(std::string name, std::shared_ptr<ZipArchive> archive)
    : name_(std::move(name)), archive_(std::move(archive)) {}

AssetBundle::~AssetBundle() {
    StopMakingAhead();
}

void AssetBundle::MakeAhead(std::type_index type) {
#ifdef __EMSCRIPTEN__
    // The browser's workers are made with the page, as many as the game's threads: one more
    // thread would wait for a worker that never comes.
    (void)type;
    return;
#endif
    auto kind = AssetLoaders::Find(type);
    // ahead_ stays set once a run has begun, so a bundle makes ahead for one type at most; kinds
    // that are tied to a particular thread are left to the ordinary loads.
    if (ahead_ || archive_->closed() || !kind || !kind->fromBytes || kind->thread != LoadThread::Any) return;
    std::vector<std::pair<std::string, std::string>> todo;  // entry, asset name
    for (const std::string& entry : archive_->names()) {
        for (const auto& extension : kind->extensions) {
            if (extension.empty() || !entry.ends_with(extension)) continue;
            const std::string asset = entry.substr(0, entry.size() - extension.size());
            // Keeps only the entry that a load by this name would pick. With extensions ".png"
            // then ".jpg" and both "a.png" and "a.jpg" present, EntryFor("a") gives "a.png", so
            // "a.jpg" is passed over.
            if (EntryFor(asset, *kind) == entry && !loaded_.contains({entry, type}))
                todo.emplace_back(entry, asset);
            break;
        }
    }
    if (todo.empty()) return;
    ahead_ = std::make_shared<Ahead>();
    // The thread gets its own shares and copies and never touches the bundle: loaded_ has no lock,
    // so results travel through ahead->made.
    ahead_->thread =
        std::thread([ahead = ahead_, archive = archive_, bundle = name_, kind, type, todo = std::move(todo)] {
            // A fault is told when the asset is asked for, and read and made again.
            const Log::QuietHere quiet;
            for (const auto& [entry, asset] : todo) {
                if (ahead->stop) return;
                std::string error;
                auto bytes = archive->Read(entry, error);
                if (!bytes) continue;  // asked for later, it reports why
                auto made = kind->fromBytes(EntrySource(archive, bundle, entry, asset, std::move(*bytes)));
                if (!made) continue;
                // Locked only after the slow reading and making, so AdoptMadeAhead waits for no
                // more than a push.
                std::lock_guard lock(ahead->mutex);
                ahead->made.push_back({entry, type, std::move(made)});
            }
        });
}

// Moves what the thread has finished so far into the cache. It does not wait for the rest, and the
// list is swapped out so that the lock is released before the caching starts.
void AssetBundle::AdoptMadeAhead() {
    if (!ahead_) return;
    std::vector<Ahead::Made> made;
    {
        std::lock_guard lock(ahead_->mutex);
        made.swap(ahead_->made);
    }
    for (auto& m : made) {
        // Callers may already hold the object in loaded_, so the second copy is dropped and not
        // reported as made ahead either.
        if (loaded_.contains({m.entry, m.type})) continue;  // asked for and made meanwhile
        madeAhead_.push_back(Remember(m.entry, m.type, std::move(m.asset)));
    }
}

// Hands over what was adopted since the last call, including what a load adopted in between; the
// cache keeps its own share of each.
std::vector<std::shared_ptr<Asset>> AssetBundle::TakeMadeAhead() {
    AdoptMadeAhead();
    std::vector<std::shared_ptr<Asset>> taken;
    taken.swap(madeAhead_);
    std::erase(taken, nullptr);
    return taken;
}

void AssetBundle::StopMakingAhead() {
    if (!ahead_) return;
    ahead_->stop = true;
    // A std::thread destroyed while joinable terminates the program, so the destructor comes
    // through here too. After an Unload the thread is already joined, and joinable() makes the
    // second call harmless.
    if (ahead_->thread.joinable()) ahead_->thread.join();
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
    std::string error;
    auto archive = ZipArchive::OpenFile(path, error);
    if (!archive) {
        LogOpenFailure(path, error);
        return nullptr;
    }
    return std::make_shared<AssetBundle>(path.filename().string(), std::move(archive));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& path) {
    struct Opened {
        std::shared_ptr<ZipArchive> archive;
        std::string error;
    };
    auto request = std::make_shared<AssetBundleCreateRequest>();
    auto opened = std::make_shared<Opened>();
    request->Track(AsyncOperation::Start(
        [opened, path] { opened->archive = ZipArchive::OpenFile(path, opened->error); },
        [opened, path, weak = std::weak_ptr<AssetBundleCreateRequest>(request)] {
            if (!opened->archive) LogOpenFailure(path, opened->error);
            auto r = weak.lock();
            if (r && opened->archive)
                r->assetBundle =
                    std::make_shared<AssetBundle>(path.filename().string(), std::move(opened->archive));
        }));
    return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string name) {
    std::string error;
    auto archive = ZipArchive::OpenMemory(std::move(bytes), error);
    if (!archive) {
        Log::Error("[AssetBundle] cannot open bundle {0}: {1}", name, error);
        return nullptr;
    }
    return std::make_shared<AssetBundle>(std::move(name), std::move(archive));
}

const std::vector<std::string>& AssetBundle::GetAllAssetNames() const {
    return archive_->names();
}

// The order of the kind's extensions decides when several entries match, and an empty result means
// that none does. "GamePanel" with the extension ".json" looks for "GamePanel.json".
std::string AssetBundle::EntryFor(std::string_view assetName, const AssetKind& kind) const {
    for (const auto& extension : kind.extensions) {
        std::string entry = std::string(assetName) + extension;
        if (archive_->Contains(entry)) return entry;
    }
    return {};
}

// Compares names only and reads nothing, so true does not promise that the asset can be made.
bool AssetBundle::Contains(std::string_view assetName, std::type_index type) const {
    auto kind = AssetLoaders::Find(type);
    return kind && !EntryFor(assetName, *kind).empty();
}

std::shared_ptr<Asset> AssetBundle::Remember(const std::string& entry, std::type_index type,
                                             std::shared_ptr<Asset> asset) {
    // A failed load is not cached, so the next request tries again. After Unload the caller still
    // gets its asset, but loaded_ stays empty.
    if (!asset || archive_->closed()) return asset;
    auto [it, added] = loaded_.emplace(std::pair{entry, type}, asset);
    return it->second;  // a load that finished first wins, so both callers share one object
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName, std::type_index type) {
    auto kind = AssetLoaders::Find(type);
    if (!kind || !kind->fromBytes) {
        Log::Error("[AssetBundle] {0}: no loader for assets of type {1}", name_, AssetTypeName(type));
        return nullptr;
    }
    if (archive_->closed()) {
        Log::Error("[AssetBundle] {0} is unloaded; cannot load {1}", name_, assetName);
        return nullptr;
    }
    const std::string entry = EntryFor(assetName, *kind);
    // A missing entry gives null without a log line, unlike a missing loader or a failed read.
    if (entry.empty()) return nullptr;
    // Adopted before the lookup, so that an asset the thread has finished is not made twice. One
    // it is still working on is made here as well, and the thread's copy is dropped later.
    AdoptMadeAhead();
    if (auto it = loaded_.find({entry, type}); it != loaded_.end()) return it->second;

    std::string error;
    auto bytes = archive_->Read(entry, error);
    if (!bytes) {
        Log::Error("[AssetBundle] {0}: cannot read {1}: {2}", name_, entry, error);
        return nullptr;
    }
    return Remember(entry, type,
                    kind->fromBytes(EntrySource(archive_, name_, entry, assetName, std::move(*bytes))));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName,
                                                                std::type_index type) {
    // Carries the state from this call to the two functions below, which share it through one
    // pointer.
    struct Work {
        std::shared_ptr<const AssetKind> kind;
        std::string entry;
        std::optional<AssetSource> source;
        std::shared_ptr<Asset> asset;
        std::string error;
    };
    auto request = std::make_shared<AssetBundleRequest>();
    auto work = std::make_shared<Work>();
    work->kind = AssetLoaders::Find(type);
    // An empty entry stands for nothing to load, whether the loader or the entry is missing. The
    // operation is started all the same and leaves the request's asset null.
    if (work->kind && work->kind->fromBytes) work->entry = EntryFor(assetName, *work->kind);
    if (!work->kind || !work->kind->fromBytes) {
        Log::Error("[AssetBundle] {0}: no loader for assets of type {1}", name_, AssetTypeName(type));
    } else if (!work->entry.empty()) {
        AdoptMadeAhead();
        if (auto it = loaded_.find({work->entry, type}); it != loaded_.end()) work->asset = it->second;
    }

    const std::string name(assetName);
    request->Track(AsyncOperation::Start(
        [work, archive = archive_, bundle = name_, name] {
            if (work->asset || work->entry.empty()) return;
            auto bytes = archive->Read(work->entry, work->error);
            if (!bytes) return;
            work->source = EntrySource(archive, bundle, work->entry, name, std::move(*bytes));
            // Other kinds leave their source in `work`, and the second function makes the asset
            // from it.
            if (work->kind->thread == LoadThread::Any) work->asset = work->kind->fromBytes(*work->source);
        },
        [work, type, self = shared_from_this(), weak = std::weak_ptr<AssetBundleRequest>(request)] {
            if (!work->error.empty())
                Log::Error("[AssetBundle] {0}: cannot read {1}: {2}", self->name_, work->entry, work->error);
            if (!work->asset && work->source) work->asset = work->kind->fromBytes(*work->source);
            // Remember may give back an object that another load cached in the meantime, so its
            // result is what the request receives.
            auto asset = work->entry.empty() ? nullptr : self->Remember(work->entry, type, work->asset);
            if (auto r = weak.lock()) r->asset = std::move(asset);
        }));
    return request;
}

// With true, kinds that have a release function get to release each cached asset first, while
// loaded_ still lists them. Either way the cache only drops its shares, and holders keep their
// pointers.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        for (const auto& [key, asset] : loaded_) {
            if (auto kind = AssetLoaders::Find(key.second); kind && kind->release) kind->release(*asset);
        }
    }
    // Joined before the archive closes, so the thread is never reading from it at that moment.
    StopMakingAhead();
    loaded_.clear();
    madeAhead_.clear();
    archive_->Close();
}

bool AssetBundle::unloaded() const {
    return archive_->closed();
}

}  // namespace engine
