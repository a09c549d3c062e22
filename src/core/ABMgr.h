#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "core/SingletonAutoMono.h"
#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleManifest;
}  // namespace engine

// Opens the asset bundles of the packaged assets folder with their dependencies, as the main
// bundle's manifest lists them, caches every asset it loads (key bundle + "/" + asset) and hands
// assets out through callbacks, at once or over later frames.
class ABMgr : public SingletonAutoMono<ABMgr> {
  public:
    static constexpr const char* MainName = "Android";
    // The packaged assets folder, with a trailing '/'.
    static std::string PathUrl();

    // Opens the main bundle and its manifest, then the "ui" bundle. Wait for it with co_await.
    engine::Routine Initialize();
    bool IsInitialized() const { return isInitialized; }
    void LoadMainAB();
    engine::Routine PreloadUIAssets();

    // Calls back with the asset as T, or null when the bundle lacks it (or holds another kind
    // under that name). With `isSync` and the manifest present, everything happens inside this
    // call; otherwise over later frames. Waits for the manifest first.
    template <class T>
    void LoadResAsync(const std::string& abName, const std::string& resName,
                      std::function<void(std::shared_ptr<T>)> callBack, bool isSync = false) {
        AssetCallback typed;
        if (callBack) {
            typed = [callBack = std::move(callBack)](const std::shared_ptr<engine::Asset>& asset) {
                callBack(engine::AssetCast<T>(asset));
            };
        }
        StartRoutine(ReallyLoadResAsync(abName, resName, typeid(T), std::move(typed), isSync));
    }

    void UnLoadAB(const std::string& name);
    void ClearAB();

    std::shared_ptr<engine::AssetBundle> mainAB;
    std::shared_ptr<engine::AssetBundleManifest> manifest;
    // A name maps to null while its asynchronous open is under way, and for good when it failed.
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> abDic;
    // A key maps to null when the asset was not found.
    std::map<std::string, std::shared_ptr<engine::Asset>> assetCache;
    bool isInitialized = false;

    // How long a missing main bundle or manifest may keep requests waiting before it is reported.
    static constexpr float kManifestReportSeconds = 5;

  private:
    using AssetCallback = std::function<void(const std::shared_ptr<engine::Asset>&)>;

    engine::Routine ReallyLoadResAsync(std::string abName, std::string resName, std::type_index type,
                                       AssetCallback callBack, bool isSync);
    engine::Routine WaitForManifest();
    // Makes sure `name` has an entry in abDic, opening the bundle when it has none and waiting
    // for an open that another request has under way.
    engine::Routine EnsureBundle(std::string name, bool isSync);
    std::shared_ptr<engine::AssetBundle> OpenNow(const std::string& name);
    void FinishOpen(const std::string& name,
                    const std::shared_ptr<engine::AssetBundleCreateRequest>& request);
    void ReportMissingManifest();

    // Asynchronous opens under way, by bundle name.
    std::map<std::string, std::shared_ptr<engine::AssetBundleCreateRequest>> opening_;
    bool mainTried_ = false;
    float mainTriedAt_ = 0;
    bool manifestReported_ = false;
};
