#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AsyncRequest.h"

namespace engine {

class AssetBundle;
class ZipArchive;
struct AssetKind;

class AssetBundleCreateRequest : public AsyncRequest {
  public:
    // Null until done, and when the bundle could not be opened.
    std::shared_ptr<AssetBundle> assetBundle;
};

// A zip archive of assets stored by name ("GamePanel.json", "btn_click.wav"). Assets are asked
// for by name without extension, as their kind (AssetLoaders) knows the extensions. A bundle
// that is missing, damaged or not a zip, or holds an entry whose name would leave it, does not
// open: an error is logged and the result is null. Everything here is for the main thread; the
// asynchronous forms do their reading on the loader thread.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
  public:
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string name);

    // The file name it was opened from ("ui").
    const std::string& name() const { return name_; }
    // Every entry, with its extension, in archive order.
    const std::vector<std::string>& GetAllAssetNames() const;
    // Whether an asset of that kind is stored under the name.
    bool Contains(std::string_view assetName, std::type_index type) const;

    // The asset, or null when the bundle holds no such asset of that kind (or it is damaged,
    // which is logged). Loading the same asset again gives the same object.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName) {
        return AssetCast<T>(LoadAsset(assetName, typeid(T)));
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view assetName, std::type_index type);

    template <class T>
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName) {
        return LoadAssetAsync(assetName, typeid(T));
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName, std::type_index type);

    // Reads and makes, on a thread of its own, every asset of that kind (one made off the main
    // thread) the bundle holds and has not loaded yet: what can be asked for next. An asset asked
    // for later is then found made, and is served when it would be served anyway; one asked for
    // before its turn is read and made as usual. Stops when the bundle is unloaded.
    void MakeAhead(std::type_index type);
    // The assets made ahead since the last call, now loaded like any other (main thread).
    std::vector<std::shared_ptr<Asset>> TakeMadeAhead();

    // Closes the archive. With `unloadAllLoadedObjects`, every asset loaded from it also lets
    // its data go (audio clips drop their samples); objects still held elsewhere stay valid.
    void Unload(bool unloadAllLoadedObjects);
    bool unloaded() const;

    AssetBundle(std::string name, std::shared_ptr<ZipArchive> archive);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

  private:
    // The entry holding the asset for that kind, or empty.
    std::string EntryFor(std::string_view assetName, const AssetKind& kind) const;
    std::shared_ptr<Asset> Remember(const std::string& entry, std::type_index type,
                                    std::shared_ptr<Asset> asset);
    // Takes what the thread of MakeAhead has made so far into `loaded_`; the new ones go to
    // `madeAhead_`.
    void AdoptMadeAhead();
    void StopMakingAhead();

    struct Ahead;
    std::shared_ptr<Ahead> ahead_;
    std::vector<std::shared_ptr<Asset>> madeAhead_;

    std::string name_;
    std::shared_ptr<ZipArchive> archive_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> loaded_;
};

}  // namespace engine
