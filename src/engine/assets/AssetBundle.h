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

    // Closes the archive. With `unloadAllLoadedObjects`, every asset loaded from it also lets
    // its data go (audio clips drop their samples); objects still held elsewhere stay valid.
    void Unload(bool unloadAllLoadedObjects);
    bool unloaded() const;

    AssetBundle(std::string name, std::shared_ptr<ZipArchive> archive);

  private:
    // The entry holding the asset for that kind, or empty.
    std::string EntryFor(std::string_view assetName, const AssetKind& kind) const;
    std::shared_ptr<Asset> Remember(const std::string& entry, std::type_index type,
                                    std::shared_ptr<Asset> asset);

    std::string name_;
    std::shared_ptr<ZipArchive> archive_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> loaded_;
};

}  // namespace engine
