#include "core/BasePanel.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/ScrollView.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"

const std::vector<std::string> BasePanel::defaultNameList = {"Image",
                                                             "Text (TMP)",
                                                             "RawImage",
                                                             "Background",
                                                             "Checkmark",
                                                             "Label",
                                                             "Text (Legacy)",
                                                             "Arrow",
                                                             "Placeholder",
                                                             "Fill",
                                                             "Handle",
                                                             "Viewport",
                                                             "Scrollbar Horizontal",
                                                             "Scrollbar Vertical"};

void BasePanel::Awake() {
    // The kinds in the order their names are claimed: the first control of a name wins.
    FindChildrenControl<engine::Button>();
    FindChildrenControl<engine::Toggle>();
    FindChildrenControl<engine::Slider>();
    FindChildrenControl<engine::InputField>();
    FindChildrenControl<engine::ScrollView>();
    FindChildrenControl<engine::Dropdown>();
    // Our one Label class draws plain and rich text alike, so it stands for both text kinds
    // (the second pass finds only names the first already claimed); likewise InputField stands
    // for the rich-text input field at the end.
    FindChildrenControl<engine::Label>();
    FindChildrenControl<engine::Label>();
    FindChildrenControl<engine::Image>();
    FindChildrenControl<engine::InputField>();
}

template <class T>
void BasePanel::FindChildrenControl() {
    for (T* control : gameObject()->GetComponentsInChildren<T>(true)) {
        const std::string& name = control->gameObject()->name;
        if (controlDic.contains(name)) continue;
        if (std::find(defaultNameList.begin(), defaultNameList.end(), name) != defaultNameList.end())
            continue;
        controlDic.emplace(name, control);
        Wire(control, name);
    }
}

void BasePanel::Wire(engine::Component* control, const std::string& name) {
    // The handlers reach the panel through a handle: a control may outlive its panel component.
    engine::Ref<BasePanel> self(this);
    if (auto* button = dynamic_cast<engine::Button*>(control)) {
        button->onClick.AddListener([self, name] {
            if (self) self->ClickBtn(name);
        });
    } else if (auto* slider = dynamic_cast<engine::Slider*>(control)) {
        slider->onValueChanged.AddListener([self, name](float value) {
            if (self) self->SliderValueChange(name, value);
        });
    } else if (auto* toggle = dynamic_cast<engine::Toggle*>(control)) {
        toggle->onValueChanged.AddListener([self, name](bool value) {
            if (self) self->ToggleValueChange(name, value);
        });
    }
}

void BasePanel::ClickBtn(const std::string& /*btnName*/) {}
void BasePanel::SliderValueChange(const std::string& /*sliderName*/, float /*value*/) {}
void BasePanel::ToggleValueChange(const std::string& /*toggleName*/, bool /*value*/) {}
