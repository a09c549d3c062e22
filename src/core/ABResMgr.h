#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ABMgr.h"
#include "core/BaseManager.h"

// The front door to the asset bundles for the UI manager and the audio service.
class ABResMgr : public BaseManager<ABResMgr> {
  public:
    template <class T>
    void LoadResAsync(const std::string& abName, const std::string& resName,
                      std::function<void(std::shared_ptr<T>)> callBack, bool isSync = false) {
        if (ABMgr* manager = ABMgr::Instance())
            manager->LoadResAsync<T>(abName, resName, std::move(callBack), isSync);
    }

  private:
    friend class BaseManager<ABResMgr>;
    ABResMgr() = default;
};
