/*
 * Checks how a panel finds the controls below it when its component is added, and how those
 * controls then reach its virtual handlers. Each test builds child objects under one root, adds a
 * RecordingPanel last, and then fires the controls or looks them up with GetControl. The recording
 * panel turns handler calls into text, so comparing one list covers the handler, the control's
 * name, its value and the order. Failed lookups return null and log an error, which the tests read
 * through LogCapture.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "engine/ui/controls/ScrollView.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// Writes down every handler call it gets.
class RecordingPanel : public BasePanel {
  public:
    std::vector<std::string> calls;

    void ShowMe() override {}
    void HideMe() override {}
    // Also written here when set: what the panel was called with, readable after it is gone.
    std::vector<std::string>* callsOutliving = nullptr;

    void ClickBtn(const std::string& btnName) override {
        calls.push_back("click " + btnName);
        // Only clicks are copied here. The panel does not own this list, which must live at least
        // as long as the panel can be clicked.
        if (callsOutliving) callsOutliving->push_back("click " + btnName);
    }
    void SliderValueChange(const std::string& sliderName, float value) override {
        // The float prints in its shortest form, so 0.25 gives "slider volumeSlider 0.25" without
        // trailing zeros.
        calls.push_back(fmt::format("slider {0} {1}", sliderName, value));
    }
    void ToggleValueChange(const std::string& toggleName, bool value) override {
        calls.push_back(fmt::format("toggle {0} {1}", toggleName, value));
    }

    // Counts registered names, not controls: several controls that share a name add one entry at
    // most.
    size_t registered() const { return controlDic.size(); }
};

class BasePanelTest : public ::testing::Test {
  protected:
    // Without a parent the object goes directly under the panel's root.
    SceneObject* Child(const std::string& name, SceneObject* parent = nullptr) {
        return SceneObject::Create(name, parent ? parent : root);
    }
    // Each call makes an object of its own, and the object's name is the name the panel registers
    // the control under.
    template <class C>
    C* Control(const std::string& name, SceneObject* parent = nullptr) {
        return Child(name, parent)->AddComponent<C>();
    }
    // The panel comes last, so that its creation finds the controls made before it.
    RecordingPanel& MakePanel() { return *root->AddComponent<RecordingPanel>(); }

    testing_support::TestRuntime runtime;
    // Must stay below `runtime`: members are initialized in the order they are declared, and
    // creating a scene object needs the runtime to exist already.
    SceneObject* root = SceneObject::Create("Panel");
};

TEST_F(BasePanelTest, WiresButtonsSlidersAndTogglesToTheHandlersByName) {
    auto* button = Control<Button>("okBtn");
    auto* slider = Control<Slider>("volumeSlider");
    auto* toggle = Control<Toggle>("musicToggle");
    RecordingPanel& panel = MakePanel();

    button->onClick.Invoke();
    slider->SetValue(0.25f);
    toggle->SetIsOn(true);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"click okBtn", "slider volumeSlider 0.25",
                                                     "toggle musicToggle true"}));
}

TEST_F(BasePanelTest, EveryKindIsReachableByNameInactiveObjectsIncluded) {
    SceneObject* hidden = Child("Hidden");
    // Deactivated before the panel exists, so discovery meets the button and the label below it
    // while they are inactive.
    hidden->SetActive(false);
    auto* button = Control<Button>("shopBtn", hidden);
    auto* toggle = Control<Toggle>("soundToggle");
    auto* slider = Control<Slider>("musicSlider");
    auto* input = Control<InputField>("nameInput");
    auto* scroll = Control<ScrollView>("levelScroll");
    auto* dropdown = Control<Dropdown>("fruitDropdown");
    auto* label = Control<Label>("stepCountTMP", hidden);
    auto* image = Control<Image>("iconImg");
    RecordingPanel& panel = MakePanel();
    // Starts after the panel is made, so the error count covers the lookups only.
    LogCapture log;

    EXPECT_EQ(panel.GetControl<Button>("shopBtn"), button);
    EXPECT_EQ(panel.GetControl<Toggle>("soundToggle"), toggle);
    EXPECT_EQ(panel.GetControl<Slider>("musicSlider"), slider);
    EXPECT_EQ(panel.GetControl<InputField>("nameInput"), input);
    EXPECT_EQ(panel.GetControl<ScrollView>("levelScroll"), scroll);
    EXPECT_EQ(panel.GetControl<Dropdown>("fruitDropdown"), dropdown);
    EXPECT_EQ(panel.GetControl<Label>("stepCountTMP"), label);
    EXPECT_EQ(panel.GetControl<Image>("iconImg"), image);
    // A control is found as any kind it derives from.
    EXPECT_EQ(panel.GetControl<Selectable>("shopBtn"), button);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // Being found is not enough: the button below the inactive object must also be wired to the
    // handler.
    button->onClick.Invoke();
    EXPECT_EQ(panel.calls, std::vector<std::string>{"click shopBtn"});
}

TEST_F(BasePanelTest, TheStockPartNamesAreNeverRegistered) {
    const std::vector<std::string> stockNames = {"Image",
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
    // Compares content and order, so a change to the panel's list has to be repeated here.
    EXPECT_EQ(BasePanel::defaultNameList, stockNames);
    for (const auto& name : stockNames) Control<Image>(name);
    // A button under a stock name shows that the name is refused whatever the kind; with the label
    // below, 16 controls lead to no entry.
    auto* hiddenButton = Control<Button>("Text (TMP)");
    Control<Label>("Label");
    RecordingPanel& panel = MakePanel();

    EXPECT_EQ(panel.registered(), 0u);
    LogCapture log;
    EXPECT_EQ(panel.GetControl<Image>("Image"), nullptr);
    // This message names no type, because the name itself is unknown. A known name with the wrong
    // kind gets the longer message checked in the next test.
    EXPECT_TRUE(log.Has(LogLevel::Error, "不存在对应名字Image的组件"));
    hiddenButton->onClick.Invoke();
    EXPECT_TRUE(panel.calls.empty()) << "an unregistered button is not wired";
}

TEST_F(BasePanelTest, TheFirstControlOfANameWinsAcrossKinds) {
    // Kinds are claimed in their order, so the button beats an image met earlier in the tree.
    Control<Image>("okBtn");
    auto* button = Control<Button>("okBtn");
    // Within a kind, hierarchy order: only the first of two buttons is wired.
    auto* first = Control<Button>("dupBtn");
    // Created after its twin, so it comes later among the root's children and loses the name.
    auto* second = Control<Button>("dupBtn");
    RecordingPanel& panel = MakePanel();
    LogCapture log;

    EXPECT_EQ(panel.GetControl<Button>("okBtn"), button);
    // The name is taken by the button, and the lookup does not go on to search for the image that
    // lost it.
    EXPECT_EQ(panel.GetControl<Image>("okBtn"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "不存在对应名字okBtn类型为Image的组件"));
    EXPECT_EQ(panel.GetControl<Button>("dupBtn"), first);
    // Both buttons would record the same text, so the number of entries is the evidence: a single
    // "click dupBtn" after two clicks means that only one is wired.
    second->onClick.Invoke();
    first->onClick.Invoke();
    EXPECT_EQ(panel.calls, std::vector<std::string>{"click dupBtn"});
}

TEST_F(BasePanelTest, GetControlReportsAMissingNameAndAWrongKind) {
    SceneObject* fx = Child("confettiFx");
    fx->AddComponent<ParticleEffect>();
    // Puts "confettiFx" into the registry as an image. That is why the lookup of the effect below
    // reports a wrong type and not a missing name, even though the effect sits on the same object.
    fx->AddComponent<Image>();
    Control<Button>("okBtn");
    RecordingPanel& panel = MakePanel();
    LogCapture log;

    EXPECT_EQ(panel.GetControl<Button>("closeBtn"), nullptr);
    EXPECT_EQ(panel.GetControl<Slider>("okBtn"), nullptr);
    // A kind that discovery does not look for is only reachable through a discovered control.
    EXPECT_EQ(panel.GetControl<ParticleEffect>("confettiFx"), nullptr);
    // Comparing the whole log also shows that each failed lookup writes exactly one error.
    EXPECT_EQ(log.Described(),
              (std::vector<std::string>{"Error: 不存在对应名字closeBtn的组件",
                                        "Error: 不存在对应名字okBtn类型为Slider的组件",
                                        "Error: 不存在对应名字confettiFx类型为ParticleEffect的组件"}));
}

TEST_F(BasePanelTest, AControlOutlivingItsPanelComponentCallsNothing) {
    auto* button = Control<Button>("okBtn");
    RecordingPanel& panel = MakePanel();
    std::vector<std::string> calls;
    // A list on the test's stack, since the panel's own `calls` may not be read once the panel is
    // destroyed.
    panel.callsOutliving = &calls;
    button->onClick.Invoke();
    ASSERT_EQ(calls, (std::vector<std::string>{"click okBtn"})) << "wired while the panel lives";
    // Destroys the panel component only. The root and the button stay alive, so the button's event
    // can still fire; `panel` must not be used from here on.
    DestroyImmediate(&panel);
    button->onClick.Invoke();  // must not reach the destroyed panel
    EXPECT_EQ(calls, (std::vector<std::string>{"click okBtn"}));
}

}  // namespace
