#include "core/ResMgr.h"

#include <iterator>

void ResMgr::UnloadUnusedAssets(const std::function<void()>& callBack) {
    std::erase_if(resDic, [](const auto& entry) {
        const ResInfoBase& info = *entry.second;
        // The asset is there unless a load is under way; an entry that found nothing can go too.
        return info.refCount == 0;
    });
    if (callBack) callBack();
}

void ResMgr::ClearDic(const std::function<void()>& callBack) {
    // Only this cache's own loads stop; other plain classes' routines share the host.
    if (MonoMgr* host = MonoMgr::Instance()) {
        for (const auto& [key, info] : resDic)
            if (auto routine = info->LoadRoutine()) host->StopRoutine(routine);
    }
    resDic.clear();
    if (callBack) callBack();
}

int ResMgr::GetRefCount(const std::string& key) const {
    auto it = resDic.find(key);
    return it == resDic.end() ? 0 : it->second->refCount;
}
