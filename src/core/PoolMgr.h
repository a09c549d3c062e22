#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseManager.h"
#include "core/IPoolObject.h"
#include "core/TypeNameOf.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}

// The objects of one template name: idle ones ready for reuse and the ones handed out.
class PoolData {
  public:
    PoolData(engine::SceneObject* root, const std::string& name, engine::SceneObject* usedObj);

    int Count() const { return static_cast<int>(dataStack.size()); }
    int UsedCount() const { return static_cast<int>(usedList.size()); }
    bool NeedCreate() const { return UsedCount() < maxNum; }

    // An idle object, or, at the limit, the oldest one in use handed out again; activated.
    engine::SceneObject* Pop();
    void Push(engine::SceneObject* obj);
    void PushUsedList(engine::SceneObject* obj);
    // Objects destroyed elsewhere (with their scene, say) leave the pool.
    void ForgetDestroyed();

    std::vector<engine::Ref<engine::SceneObject>> dataStack;  // top at the back
    std::vector<engine::Ref<engine::SceneObject>> usedList;   // oldest first
    int32_t maxNum = 0;
    engine::Ref<engine::SceneObject> rootObj;
};

class PoolObjectBase {
  public:
    virtual ~PoolObjectBase() = default;
};

template <class T>
class PoolObject : public PoolObjectBase {
  public:
    std::deque<std::shared_ptr<T>> poolObjs;
};

// Recycles scene objects made from templates of the resources folder ("Sound/soundObj"), each
// name with the in-use limit its PoolObj component sets, and plain objects by type.
class PoolMgr : public BaseManager<PoolMgr> {
  public:
    // A live object made from the template at `name`, named `name`; null when the template
    // cannot be made (logged).
    engine::SceneObject* GetObj(const std::string& name);
    // Back into its pool, found by the object's name; deactivated.
    void PushObj(engine::SceneObject* obj);

    template <class T>
    requires std::derived_from<T, IPoolObject> && std::default_initializable<T> std::shared_ptr<T> GetObj(
        const std::string& nameSpace = "") {
        auto it = poolObjectDic.find(KeyOf<T>(nameSpace));
        if (it != poolObjectDic.end()) {
            auto& queue = static_cast<PoolObject<T>&>(*it->second).poolObjs;
            if (!queue.empty()) {
                std::shared_ptr<T> obj = std::move(queue.front());
                queue.pop_front();
                return obj;
            }
        }
        return std::make_shared<T>();
    }

    template <class T>
    requires std::derived_from<T, IPoolObject>
    void PushObj(std::shared_ptr<T> obj, const std::string& nameSpace = "") {
        if (!obj) return;
        auto& slot = poolObjectDic[KeyOf<T>(nameSpace)];
        if (!slot) slot = std::make_unique<PoolObject<T>>();
        obj->ResetInfo();
        static_cast<PoolObject<T>&>(*slot).poolObjs.push_back(std::move(obj));
    }

    // Forgets every pool; the pooled scene objects themselves go with their scene.
    void ClearPool();

    // How GetObj makes a new object for a name; the default loads the template from the
    // resources folder and instantiates it as a root of the active scene.
    using Factory = std::function<engine::SceneObject*(const std::string& name)>;
    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    static engine::SceneObject* InstantiateFromResources(const std::string& name);

    std::map<std::string, std::unique_ptr<PoolData>> poolDic;
    std::map<std::string, std::unique_ptr<PoolObjectBase>> poolObjectDic;
    engine::Ref<engine::SceneObject> poolObj;

  private:
    friend class BaseManager<PoolMgr>;
    PoolMgr();

    template <class T>
    static std::string KeyOf(const std::string& nameSpace) {
        return nameSpace + "_" + TypeNameOf<T>();
    }

    Factory factory_;
};
