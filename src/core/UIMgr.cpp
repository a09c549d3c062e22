/*
 * Builds the UI's camera, canvas and event system from built-in templates and finds the layer
 * containers panels are placed in. Panel templates come from the bundle instead: LoadPanelTemplate
 * requests one, InstantiatePanel puts it on its layer, and the Report methods log what went wrong.
 * A missing root or layer is logged and leaves its field empty, so code using these fields has to
 * expect null.
 */
#include "core/UIMgr.h"

#include <array>
#include <utility>

#include "core/ABResMgr.h"
#include "core/ResMgr.h"
#include "core/Toast.h"
#include "engine/io/SaveFaults.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/template/Template.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/controls/EventTrigger.h"

namespace {

constexpr const char* kUiBundle = "ui";

// Loads a UI root template from the built-in resources, makes it and keeps it across scenes.
engine::SceneObject* MakeRoot(const std::string& path) {
    // Takes one reference in the ResMgr cache that nothing here gives back, so the root templates
    // stay cached when unused assets are unloaded.
    auto tmpl = ResMgr::Instance()->Load<const engine::Template>(path);
    if (!tmpl) {
        engine::Log::Error("[UIMgr] 找不到界面根模板 {0}", path);
        return nullptr;
    }
    engine::SceneObject* root = engine::Instantiate(tmpl);
    if (root) engine::DontDestroyOnLoad(root);
    return root;
}

template <class C>
C* RootComponent(engine::SceneObject* root, const std::string& path, const char* kind) {
    // Silent here, because MakeRoot has already logged a missing template.
    if (!root) return nullptr;
    C* component = root->GetComponent<C>();
    if (!component) engine::Log::Error("[UIMgr] 界面根模板 {0} 上没有 {1} 组件", path, kind);
    return component;
}

// Looks one level down only, so an object deeper in the canvas that shares a layer's name is not
// taken for the layer. The first match wins.
engine::SceneObject* DirectChild(engine::SceneObject* parent, const std::string& name) {
    for (const auto& child : parent->children())
        if (child->name == name) return child.get();
    return nullptr;
}

}  // namespace

UIMgr::UIMgr() {
    // The camera is made before the canvas, which needs it as its worldCamera below.
    engine::SceneObject* camera = MakeRoot("UI/UICamera");
    uiCamera = RootComponent<engine::Camera>(camera, "UI/UICamera", "Camera");

    engine::SceneObject* canvas = MakeRoot("UI/Canvas");
    uiCanvas = RootComponent<engine::Canvas>(canvas, "UI/Canvas", "Canvas");
    if (uiCanvas) uiCanvas->worldCamera = uiCamera;

    if (canvas) {
        // Pairs each container's name in the canvas template with the field that receives it;
        // renaming a container there without changing it here leaves that field empty.
        const std::array<std::pair<const char*, engine::Ref<engine::SceneObject>*>, 7> layers = {{
            {"Ground", &GroundLayer},
            {"Bottom", &bottomLayer},
            {"Middle", &middleLayer},
            {"Top", &topLayer},
            {"UpperTop", &upperTopLayer},
            {"UpMostTop", &UpMostTopLayer},
            {"System", &systemLayer},
        }};
        for (const auto& [name, field] : layers) {
            *field = DirectChild(canvas, name);
            if (!*field) engine::Log::Error("[UIMgr] 画布上没有层容器 {0}", name);
        }
    }

    engine::SceneObject* eventSystem = MakeRoot("UI/EventSystem");
    uiEventSystem = RootComponent<engine::EventSystem>(eventSystem, "UI/EventSystem", "EventSystem");

    // A save that fails is told on the screen, over whatever shows.
    engine::SaveFaults::SetListener(
        [](const engine::SaveFaults::Notice& notice) { Toast::Show(notice.text, Toast::LONG_SECONDS); });
}

// Null when the canvas or that container was missing at construction, or when the value is outside
// the enum.
engine::SceneObject* UIMgr::GetLayerFather(E_UILayer layer) const {
    switch (layer) {
        case E_UILayer::Ground:
            return GroundLayer.get();
        case E_UILayer::Bottom:
            return bottomLayer.get();
        case E_UILayer::Middle:
            return middleLayer.get();
        case E_UILayer::Top:
            return topLayer.get();
        case E_UILayer::UpperTop:
            return upperTopLayer.get();
        case E_UILayer::UpMostTop:
            return UpMostTopLayer.get();
        case E_UILayer::System:
            return systemLayer.get();
    }
    return nullptr;
}

// Reuses the control's EventTrigger, or adds one. Each call appends its own entry, so adding the
// same callback twice for one event type registers it twice.
void UIMgr::AddCustomEventListener(engine::Component* control, engine::EventTriggerType type,
                                   std::function<void(engine::PointerEventData&)> callBack) {
    if (!control) return;
    auto* trigger = control->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = control->gameObject()->AddComponent<engine::EventTrigger>();
    engine::EventTrigger::Entry entry;
    entry.eventID = type;
    entry.callback.AddListener(std::move(callBack));
    trigger->triggers.push_back(std::move(entry));
}

void UIMgr::LoadPanelTemplate(const std::string& key,
                              std::function<void(std::shared_ptr<const engine::Template>)> arrived) {
    ABResMgr::Instance()->LoadResAsync<const engine::Template>(kUiBundle, key, std::move(arrived), false);
}

// A panel whose own layer is missing goes to the middle layer rather than being lost.
engine::SceneObject* UIMgr::InstantiatePanel(const engine::Template& tmpl, E_UILayer layer) {
    engine::SceneObject* parent = GetLayerFather(layer);
    if (!parent) parent = middleLayer.get();
    return engine::Instantiate(tmpl, parent);
}

// Tells a template that was not found from one that lacks the panel's component. In the second
// case an instance may already exist, and destroying it keeps a panel nobody controls from staying
// on screen.
void UIMgr::ReportUnusable(const std::string& key, bool templateFound, engine::SceneObject* made) {
    if (!templateFound) {
        engine::Log::Error("[UIMgr] 资源包 {0} 中没有面板 {1} 的模板", kUiBundle, key);
    } else {
        engine::Log::Error("[UIMgr] 面板 {0} 的模板上没有 {0} 组件", key);
    }
    if (made) engine::Destroy(made);
}

// Only logs; the panel requested first is left as it is.
void UIMgr::ReportClassClash(const std::string& key) {
    engine::Log::Error("[UIMgr] 两个面板类同名 {0}，只有先请求的那个可用", key);
}
