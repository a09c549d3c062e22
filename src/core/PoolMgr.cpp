/*
 * Reuses scene objects by template name. GetObj first drops destroyed objects from the name's
 * pool, then hands out an idle one, makes a new one while the limit allows, or takes back the
 * oldest in use. PushObj finds the pool again through the object's name, so that name must not
 * change while the object is out.
 */
#include "core/PoolMgr.h"

#include <algorithm>

#include "core/PoolObj.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"

PoolData::PoolData(engine::SceneObject* root, const std::string& /*name*/, engine::SceneObject* usedObj)
    : rootObj(root) {
    PushUsedList(usedObj);
    auto* limit = usedObj->GetComponent<PoolObj>();
    if (!limit) {
        engine::Log::Error("请为使用缓存池功能的预设体对象挂载PoolObj脚本 用于设置数量上限");
        return;
    }
    // Without a PoolObj the limit stays 0, so the first object, while it exists, is handed out
    // again on every request.
    maxNum = limit->maxNum;
}

engine::SceneObject* PoolData::Pop() {
    engine::SceneObject* obj = nullptr;
    // Needs at least one idle or used object, which GetObj checks before calling; front() on an
    // empty list is undefined.
    if (Count() > 0) {
        obj = dataStack.back().get();
        dataStack.pop_back();
        usedList.emplace_back(obj);
    } else {
        // At the limit: the oldest object in use goes out again, while its user may still hold it.
        obj = usedList.front().get();
        usedList.erase(usedList.begin());
        usedList.emplace_back(obj);
    }
    obj->SetActive(true);
    return obj;
}

void PoolData::Push(engine::SceneObject* obj) {
    obj->SetActive(false);
    // Given back twice, it would later go to two users at once.
    if (std::find(dataStack.begin(), dataStack.end(), obj) == dataStack.end()) dataStack.emplace_back(obj);
    if (auto it = std::find(usedList.begin(), usedList.end(), obj); it != usedList.end()) usedList.erase(it);
}

void PoolData::PushUsedList(engine::SceneObject* obj) {
    usedList.emplace_back(obj);
}

void PoolData::ForgetDestroyed() {
    // Objects already marked for destruction count as gone too, though their Ref is not yet empty.
    auto gone = [](const engine::Ref<engine::SceneObject>& ref) { return !ref || ref->destroyPending(); };
    std::erase_if(dataStack, gone);
    std::erase_if(usedList, gone);
}

PoolMgr::PoolMgr() {
    PoolObj::RegisterType();
}

engine::SceneObject* PoolMgr::InstantiateFromResources(const std::string& name) {
    auto tmpl = engine::Resources::Load<const engine::Template>(name);
    if (!tmpl) return nullptr;
    return engine::Instantiate(tmpl);
}

engine::SceneObject* PoolMgr::GetObj(const std::string& name) {
    auto it = poolDic.find(name);
    if (it != poolDic.end()) {
        PoolData& pool = *it->second;
        pool.ForgetDestroyed();
        // With a limit of 2 and nothing returned, the first two calls create objects, and the
        // third finds 2 < 2 false and reuses the first. If the used list is empty there is nothing
        // to reuse, so a new object is made whatever the limit.
        if (pool.Count() > 0 || (!pool.NeedCreate() && pool.UsedCount() > 0)) return pool.Pop();
    }

    engine::SceneObject* obj = factory_ ? factory_(name) : InstantiateFromResources(name);
    if (!obj) {
        engine::Log::Error("[PoolMgr] cannot make an object from the template {0}", name);
        return nullptr;
    }
    // This name is the key PushObj looks up.
    obj->name = name;
    if (it != poolDic.end())
        it->second->PushUsedList(obj);
    else
        poolDic.emplace(name, std::make_unique<PoolData>(poolObj.get(), name, obj));
    return obj;
}

void PoolMgr::PushObj(engine::SceneObject* obj) {
    if (!obj) return;
    auto it = poolDic.find(obj->name);
    if (it == poolDic.end()) {
        engine::Log::Error("[PoolMgr] {0} has no pool to return to", obj->name);
        return;
    }
    it->second->Push(obj);
}

void PoolMgr::ClearPool() {
    // Objects still in use are not destroyed; returning one later is only logged unless its name
    // has a new pool by then.
    poolDic.clear();
    poolObjectDic.clear();
    poolObj.reset();
}
