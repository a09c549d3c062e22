#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/BaseManager.h"
#include "core/MonoMgr.h"
#include "core/ResInfo.h"
#include "core/TypeNameOf.h"
#include "engine/assets/Resources.h"
#include "engine/routine/Routine.h"

// Loads from the built-in resources folder and keeps a reference-counted cache: one entry per
// path and requested type (key path + "_" + the type's name), one reference per Load.
class ResMgr : public BaseManager<ResMgr> {
  public:
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        const std::string key = KeyOf<T>(path);
        auto it = resDic.find(key);
        if (it == resDic.end()) {
            auto info = std::make_unique<ResInfo<T>>();
            info->asset = engine::Resources::Load<T>(path);
            info->AddRefCount();
            auto asset = info->asset;
            resDic.emplace(key, std::move(info));
            return asset;
        }
        auto& info = Info<T>(*it->second);
        info.AddRefCount();
        if (info.asset) return info.asset;
        // An asynchronous load of the same key is under way (or an earlier load found nothing):
        // load now and hand the result to whoever waits.
        if (info.coroutine) {
            if (MonoMgr* host = MonoMgr::Instance()) host->StopRoutine(info.coroutine);
            info.coroutine = {};
        }
        info.asset = engine::Resources::Load<T>(path);
        info.CallBack(info.asset);
        return info.asset;
    }

    // Loads on the loader thread; `callBack` runs on the main thread once the asset is there
    // (at once when it already is). The returned number withdraws the callback (UnloadAsset).
    template <class T>
    uint64_t LoadAsync(const std::string& path, std::function<void(std::shared_ptr<T>)> callBack) {
        const std::string key = KeyOf<T>(path);
        const uint64_t id = ++nextCallbackId_;
        auto it = resDic.find(key);
        if (it == resDic.end()) {
            auto info = std::make_unique<ResInfo<T>>();
            info->AddRefCount();
            info->callBack.push_back({id, std::move(callBack)});
            auto& stored = *info;
            resDic.emplace(key, std::move(info));
            if (MonoMgr* host = MonoMgr::Instance())
                stored.coroutine = host->StartRoutine(ReallyLoadAsync<T>(path));
            return id;
        }
        auto& info = Info<T>(*it->second);
        info.AddRefCount();
        if (info.asset || !info.coroutine) {
            if (!info.asset) info.asset = engine::Resources::Load<T>(path);
            if (callBack) callBack(info.asset);
        } else {
            info.callBack.push_back({id, std::move(callBack)});
        }
        return id;
    }

    // Gives one reference back (with `isSub`); the entry goes, its asset with it, once nothing
    // references it and it is marked `isDel`. While an asynchronous load is under way, it only
    // withdraws the callback with the number `callBackId`.
    template <class T>
    void UnloadAsset(const std::string& path, bool isDel = false, uint64_t callBackId = 0,
                     bool isSub = true) {
        auto it = resDic.find(KeyOf<T>(path));
        if (it == resDic.end()) return;
        auto& info = Info<T>(*it->second);
        if (isSub) info.SubRefCount();
        info.isDel = isDel;
        if (info.asset && info.refCount == 0 && info.isDel) {
            resDic.erase(it);
        } else if (!info.asset && info.coroutine) {
            std::erase_if(info.callBack, [callBackId](const auto& w) { return w.id == callBackId; });
        }
    }

    // Drops every entry that nothing references and whose asset is there.
    void UnloadUnusedAssets(const std::function<void()>& callBack = {});
    // Forgets the whole cache, stopping loads under way.
    void ClearDic(const std::function<void()>& callBack = {});

    int GetRefCount(const std::string& key) const;

    std::map<std::string, std::unique_ptr<ResInfoBase>> resDic;

    template <class T>
    static std::string KeyOf(const std::string& path) {
        return path + "_" + TypeNameOf<T>();
    }

  private:
    friend class BaseManager<ResMgr>;
    ResMgr() = default;

    template <class T>
    static ResInfo<T>& Info(ResInfoBase& base) {
        return static_cast<ResInfo<T>&>(base);
    }

    template <class T>
    engine::Routine ReallyLoadAsync(std::string path) {
        auto request = engine::Resources::LoadAsync<T>(path);
        co_await request->UntilDone();
        auto it = resDic.find(KeyOf<T>(path));
        if (it == resDic.end()) co_return;  // cleared meanwhile
        auto& info = Info<T>(*it->second);
        info.asset = request->template As<T>();
        info.coroutine = {};
        info.CallBack(info.asset);
        if (info.refCount == 0 && info.isDel && info.asset) resDic.erase(KeyOf<T>(path));
    }

    uint64_t nextCallbackId_ = 0;
};
