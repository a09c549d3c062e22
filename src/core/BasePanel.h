#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/TypeNameOf.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Base of every screen. When created it indexes the UI controls below it by object name and
// routes button clicks, slider changes and toggle changes to the handlers below, which receive
// the control's name. The UI manager calls ShowMe and HideMe.
class BasePanel : public engine::Component {
  public:
    // Names the engine gives to the inner parts of its stock controls; never indexed.
    static const std::vector<std::string> defaultNameList;

    // Finds the controls. A derived panel's Awake calls this first.
    void Awake() override;

    // Makes the panel visible and brings it up to date; may be called again while visible.
    virtual void ShowMe() = 0;
    // Makes the panel invisible and stops what it started.
    virtual void HideMe() = 0;

    // The control indexed under `name` if it is a T, else null with an error logged.
    template <class T>
    T* GetControl(const std::string& name) const {
        auto it = controlDic.find(name);
        engine::Component* control = it == controlDic.end() ? nullptr : it->second.get();
        if (!control) {
            engine::Log::Error("不存在对应名字{0}的组件", name);
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(control);
        if (!typed) engine::Log::Error("不存在对应名字{0}类型为{1}的组件", name, TypeNameOf<T>());
        return typed;
    }

    // A registered button was clicked, a slider or a toggle changed. Empty here.
    virtual void ClickBtn(const std::string& btnName);
    virtual void SliderValueChange(const std::string& sliderName, float value);
    virtual void ToggleValueChange(const std::string& toggleName, bool value);

  protected:
    // Control object name -> the first control found under that name.
    std::unordered_map<std::string, engine::Ref<engine::Component>> controlDic;

  private:
    template <class T>
    void FindChildrenControl();
    void Wire(engine::Component* control, const std::string& name);
};
