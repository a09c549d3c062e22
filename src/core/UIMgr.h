#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "core/BaseManager.h"
#include "core/BasePanel.h"
#include "core/E_UILayer.h"
#include "core/PanelInfo.h"
#include "core/TypeNameOf.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Camera;
class Canvas;
class EventSystem;
class Template;
struct PointerEventData;
enum class EventTriggerType;
}  // namespace engine

// Owns the UI root (the UI camera, the canvas with its seven layer containers, the event system)
// and every panel, at most one per panel class, from its first request until the app quits. A
// panel's template is loaded from the "ui" bundle, where it is stored under the panel's class
// name, over later frames; callers get the panel through callbacks once it exists.
class UIMgr : public BaseManager<UIMgr> {
  public:
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Canvas> uiCanvas;
    engine::Ref<engine::EventSystem> uiEventSystem;

    engine::Ref<engine::SceneObject> GroundLayer;
    engine::Ref<engine::SceneObject> bottomLayer;
    engine::Ref<engine::SceneObject> middleLayer;
    engine::Ref<engine::SceneObject> topLayer;
    engine::Ref<engine::SceneObject> upperTopLayer;
    engine::Ref<engine::SceneObject> systemLayer;
    engine::Ref<engine::SceneObject> UpMostTopLayer;

    // Panel class name ("WinPanel") -> its entry.
    std::unordered_map<std::string, std::unique_ptr<BasePanelInfo>> panelDic;

    // The layer's container; null for a value outside the seven layers.
    engine::SceneObject* GetLayerFather(E_UILayer layer) const;

    // Shows the panel of class T, loading it first when it was never made. `callBack` gets the
    // panel once it is shown. A panel stays on the layer it was first made on. Every load is
    // asynchronous, whatever `isSync` says.
    template <class T>
    void ShowPanel(E_UILayer layer = E_UILayer::Middle, std::function<void(T*)> callBack = {},
                   bool isSync = false);
    // The same; the registry key is T's class name whatever `panelType` names.
    template <class T>
    void ShowPanel(const std::type_info& /*panelType*/, E_UILayer layer = E_UILayer::Middle,
                   std::function<void(T*)> callBack = {}, bool isSync = false) {
        ShowPanel<T>(layer, std::move(callBack), isSync);
    }

    // Hides the panel of class T; with `isDestory` destroys it and forgets it. A hide asked for
    // while the panel loads cancels the load and its waiting callbacks.
    template <class T>
    void HidePanel(bool isDestory = false);

    // Hands the panel of class T to `callBack` without showing it: at once when it exists, after
    // its first ShowMe while it loads, never for a panel that was never asked for.
    template <class T>
    void GetPanel(std::function<void(T*)> callBack);

    // Adds a listener for one pointer or drag event to a control, through the event trigger on
    // its object (added when there is none).
    static void AddCustomEventListener(engine::Component* control, engine::EventTriggerType type,
                                       std::function<void(engine::PointerEventData&)> callBack);

  private:
    friend class BaseManager<UIMgr>;
    UIMgr();

    template <class T>
    PanelInfo<T>* Entry(const std::string& key);
    template <class T>
    void OnTemplateArrived(const std::string& key, E_UILayer layer,
                           const std::shared_ptr<const engine::Template>& tmpl);
    // Hands the new panel to the waiting callbacks, then marks it made (also when one of them
    // destroyed it, so that the next show makes it afresh).
    template <class T>
    void Deliver(const std::string& key, const engine::Ref<T>& handle);

    void LoadPanelTemplate(const std::string& key,
                           std::function<void(std::shared_ptr<const engine::Template>)> arrived);
    // Makes the panel's objects under the layer's container (Middle for a layer without one).
    engine::SceneObject* InstantiatePanel(const engine::Template& tmpl, E_UILayer layer);
    // Logs why the panel could not be made and removes what was made of it.
    static void ReportUnusable(const std::string& key, bool templateFound, engine::SceneObject* made);
    static void ReportClassClash(const std::string& key);
};

template <class T>
PanelInfo<T>* UIMgr::Entry(const std::string& key) {
    auto it = panelDic.find(key);
    if (it == panelDic.end()) return nullptr;
    auto* info = dynamic_cast<PanelInfo<T>*>(it->second.get());
    if (!info) ReportClassClash(key);
    return info;
}

template <class T>
void UIMgr::ShowPanel(E_UILayer layer, std::function<void(T*)> callBack, bool /*isSync*/) {
    static_assert(std::is_base_of_v<BasePanel, T>, "a panel derives from BasePanel");
    const std::string key = TypeNameOf<T>();
    if (panelDic.contains(key)) {
        PanelInfo<T>* info = Entry<T>(key);
        if (!info) return;
        if (info->isLoading) {
            info->isHide = false;
            if (callBack) info->callBack.push_back(std::move(callBack));
            return;
        }
        if (T* panel = info->panel.get()) {
            engine::Ref<T> handle(panel);
            if (!panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(true);
            if (handle) handle->ShowMe();
            if (callBack && handle) callBack(handle.get());
            return;
        }
        // Destroyed behind the manager's back: make it afresh.
        panelDic.erase(key);
    }
    panelDic.emplace(key, std::make_unique<PanelInfo<T>>(std::move(callBack)));
    LoadPanelTemplate(key, [this, key, layer](std::shared_ptr<const engine::Template> tmpl) {
        OnTemplateArrived<T>(key, layer, tmpl);
    });
}

template <class T>
void UIMgr::OnTemplateArrived(const std::string& key, E_UILayer layer,
                              const std::shared_ptr<const engine::Template>& tmpl) {
    PanelInfo<T>* info = Entry<T>(key);
    if (!info || !info->isLoading) return;
    if (info->isHide) {
        panelDic.erase(key);
        return;
    }
    engine::SceneObject* made = tmpl ? InstantiatePanel(*tmpl, layer) : nullptr;
    T* panel = made ? made->GetComponent<T>() : nullptr;
    if (!panel) {
        ReportUnusable(key, tmpl != nullptr, made);
        panelDic.erase(key);  // a later ShowPanel asks again
        return;
    }
    engine::Ref<T> handle(panel);
    panel->ShowMe();
    Deliver<T>(key, handle);
}

template <class T>
void UIMgr::Deliver(const std::string& key, const engine::Ref<T>& handle) {
    // The entry counts as loading until every waiting callback ran; callbacks that ask for the
    // panel meanwhile join the queue and are served too.
    for (;;) {
        PanelInfo<T>* info = Entry<T>(key);
        if (!info || !info->isLoading) return;
        if (info->callBack.empty() || !handle) break;
        auto waiting = std::move(info->callBack);
        info->callBack.clear();
        for (auto& callBack : waiting) {
            if (!handle) break;
            callBack(handle.get());
        }
    }
    PanelInfo<T>* info = Entry<T>(key);
    if (!info || !info->isLoading) return;
    info->panel = handle;
    info->isLoading = false;
    // A hide asked for by one of the callbacks applies to the panel that now exists.
    if (info->isHide) {
        info->isHide = false;
        HidePanel<T>(false);
    }
}

template <class T>
void UIMgr::HidePanel(bool isDestory) {
    const std::string key = TypeNameOf<T>();
    PanelInfo<T>* info = Entry<T>(key);
    if (!info) return;
    if (info->isLoading) {
        info->callBack.clear();
        info->isHide = true;
        return;
    }
    engine::Ref<T> panel = info->panel;
    if (!panel) {
        panelDic.erase(key);
        return;
    }
    panel->HideMe();
    if (!panel) return;
    if (isDestory) {
        engine::Destroy(panel->gameObject());
        panelDic.erase(key);
    } else {
        panel->gameObject()->SetActive(false);
    }
}

template <class T>
void UIMgr::GetPanel(std::function<void(T*)> callBack) {
    PanelInfo<T>* info = Entry<T>(TypeNameOf<T>());
    if (!info) return;
    if (info->isLoading) {
        if (callBack) info->callBack.push_back(std::move(callBack));
        return;
    }
    if (T* panel = info->panel.get(); panel && callBack && !info->isHide) callBack(panel);
}
