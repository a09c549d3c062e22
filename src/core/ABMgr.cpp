/*
 * Serves assets out of bundles through routines that may run over several frames. A request waits
 * for the manifest, tries assetCache, has EnsureBundle open the dependencies and then the bundle
 * itself, and finally loads, caches and hands over the asset. abDic and opening_ together tell the
 * state of a bundle: no entry means untried, a null entry with an open in opening_ means under
 * way, a null entry alone means failed. LoadMainAB has to succeed before any request gets past its
 * wait, which is why Initialize starts with it.
 */
#include "core/ABMgr.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/EntryNames.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/NextPictures.h"

std::string ABMgr::PathUrl() {
    return engine::Paths::PackagedAssets().string() + "/";
}

engine::Routine ABMgr::Initialize() {
    if (isInitialized) co_return;
    LoadMainAB();
    co_await WaitForManifest();
    co_await PreloadUIAssets();
    // Also reached when the "ui" bundle did not open, since PreloadUIAssets simply returns then.
    isInitialized = true;
}

void ABMgr::LoadMainAB() {
    if (mainAB) return;
    // Noted before the open so that a failed attempt also starts the clock for WaitForManifest. A
    // failure leaves mainAB null, so another call tries again and restarts that clock.
    mainTried_ = true;
    mainTriedAt_ = engine::Time::unscaledTime();
    mainAB = OpenNow(MainName);
    if (mainAB)
        manifest = mainAB->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kEntryName);
}

engine::Routine ABMgr::PreloadUIAssets() {
    co_await WaitForManifest();
    if (abDic.contains("ui")) co_return;
    auto ui = OpenNow("ui");
    // A failure leaves no entry in abDic, so a later request for "ui" tries to open it again.
    if (!ui) co_return;
    abDic["ui"] = ui;
    // The panels not made yet are what can open next: their templates are parsed ahead, and
    // their pictures decoded ahead on idle frames.
    ui->MakeAhead(typeid(const engine::Template));
    // The source holds the bundle weakly so that it does not keep it alive; once the bundle is
    // gone it returns an empty list.
    engine::NextPictures::AddSource([weak = std::weak_ptr<engine::AssetBundle>(ui)] {
        std::vector<std::shared_ptr<const engine::Template>> ready;
        if (auto bundle = weak.lock())
            for (const auto& asset : bundle->TakeMadeAhead())
                if (auto tmpl = engine::AssetCast<const engine::Template>(asset))
                    ready.push_back(std::move(tmpl));
        return ready;
    });
}

engine::Routine ABMgr::WaitForManifest() {
    // With the manifest present the loop never suspends, which is what lets a synchronous request
    // finish inside LoadResAsync.
    while (!manifest) {
        if (mainTried_ && !manifestReported_ &&
            engine::Time::unscaledTime() - mainTriedAt_ >= kManifestReportSeconds) {
            // Set once for all waiting routines, so the error is logged a single time. The waiting
            // goes on afterwards and ends if a later LoadMainAB brings the manifest.
            manifestReported_ = true;
            ReportMissingManifest();
        }
        co_await engine::NextFrame();
    }
}

void ABMgr::ReportMissingManifest() {
    const std::string mainPath = PathUrl() + MainName;
    if (!mainAB) {
        engine::Log::Error("[ABMgr] 主包 {0} 打不开，资源加载会一直等待它", mainPath);
    } else {
        engine::Log::Error("[ABMgr] 主包 {0} 中没有清单 {1}，资源加载会一直等待它", mainPath,
                           engine::AssetBundleManifest::kEntryName);
    }
}

std::shared_ptr<engine::AssetBundle> ABMgr::OpenNow(const std::string& name) {
    std::string why;
    // Bundles lie directly in the packaged folder, so a name like "a/b" is refused even when it
    // passes as an entry name.
    if (!engine::IsSafeEntryName(name, why) || name.find('/') != std::string::npos) {
        engine::Log::Error("[ABMgr] \"{0}\" cannot name a bundle file: {1}", name,
                           why.empty() ? std::string("it names a folder") : why);
        return nullptr;
    }
    return engine::AssetBundle::LoadFromFile(PathUrl() + name);
}

void ABMgr::FinishOpen(const std::string& name,
                       const std::shared_ptr<engine::AssetBundleCreateRequest>& request) {
    // Every routine that waited for the same open ends up here, and the first one stores the
    // bundle. Comparing the request also stops an old open from filling the entry after the bundle
    // was unloaded and opened anew under the same name.
    auto it = opening_.find(name);
    if (it == opening_.end() || it->second != request) return;  // unloaded meanwhile, or already finished
    opening_.erase(it);
    abDic[name] = request->assetBundle;
}

// The name is taken by value because the routine still needs it after suspending, when a caller's
// string could be gone.
engine::Routine ABMgr::EnsureBundle(std::string name, bool isSync) {
    auto entry = abDic.find(name);
    if (entry == abDic.end()) {
        if (isSync) {
            // A null result is stored too, so a failed open is not repeated until UnLoadAB or
            // ClearAB removes the entry.
            abDic[name] = OpenNow(name);
            co_return;
        }
        abDic[name] = nullptr;  // an open under way
        std::string why;
        if (!engine::IsSafeEntryName(name, why) || name.find('/') != std::string::npos) {
            OpenNow(name);  // logs why
            co_return;
        }
        auto request = engine::AssetBundle::LoadFromFileAsync(PathUrl() + name);
        opening_[name] = request;
        co_await request->UntilDone();
        FinishOpen(name, request);
        co_return;
    }
    // The entry is there; when it is an open another request has under way, wait for that open
    // instead of reading an absent bundle.
    auto open = opening_.find(name);
    if (entry->second || open == opening_.end()) co_return;
    // A copy of the pointer, since opening_ may lose its entry during the wait.
    auto request = open->second;
    if (isSync) {
        // Finishes the other request's open on the spot, so this one need not suspend; the other
        // then finds the entry gone in FinishOpen and leaves the result alone.
        request->Complete();
    } else {
        co_await request->UntilDone();
    }
    FinishOpen(name, request);
}

engine::Routine ABMgr::ReallyLoadResAsync(std::string abName, std::string resName, std::type_index type,
                                          AssetCallback callBack, bool isSync) {
    co_await WaitForManifest();

    const std::string key = abName + "/" + resName;
    if (auto cached = assetCache.find(key); cached != assetCache.end()) {
        // A cached null is handed over as well: an asset once not found is not searched for again
        // while its bundle stays loaded.
        if (callBack) callBack(cached->second);
        co_return;
    }

    // Dependencies are opened one after another, ahead of the bundle that needs them. One that
    // fails does not stop the request; only the bundle itself is checked below.
    for (const std::string& dependency : manifest->GetAllDependencies(abName))
        co_await EnsureBundle(dependency, isSync);
    co_await EnsureBundle(abName, isSync);

    // Looked up only now, because the entry may have been unloaded during the waits above.
    auto found = abDic.find(abName);
    std::shared_ptr<engine::AssetBundle> bundle = found == abDic.end() ? nullptr : found->second;
    if (!bundle) {
        engine::Log::Warning("[ABMgr] 资源包 {0} 不可用，{1} 没有加载", abName, resName);
        co_return;
    }

    std::shared_ptr<engine::Asset> asset;
    if (isSync) {
        asset = bundle->LoadAsset(resName, type);
    } else {
        auto request = bundle->LoadAssetAsync(resName, type);
        co_await request->UntilDone();
        asset = request->asset;
    }
    assetCache[key] = asset;
    if (callBack) callBack(asset);
}

void ABMgr::UnLoadAB(const std::string& name) {
    auto entry = abDic.find(name);
    if (entry == abDic.end()) return;
    // The slash keeps the match to this bundle: unloading "ui" drops "ui/x" but not "ui2/x".
    const std::string prefix = name + "/";
    std::erase_if(assetCache, [&prefix](const auto& cached) { return cached.first.starts_with(prefix); });
    if (entry->second) entry->second->Unload(true);
    abDic.erase(entry);
    // An open still under way then finds no entry in FinishOpen and does not put the bundle back
    // into abDic.
    opening_.erase(name);
}

void ABMgr::ClearAB() {
    // Routines stop first, so none resumes and works with the maps and the manifest emptied below.
    StopAllRoutines();
    assetCache.clear();
    for (auto& [name, bundle] : abDic)
        if (bundle) bundle->Unload(true);
    abDic.clear();
    opening_.clear();
    if (mainAB) mainAB->Unload(true);
    mainAB = nullptr;
    // From here on new requests wait again until LoadMainAB brings a manifest.
    manifest = nullptr;
}
