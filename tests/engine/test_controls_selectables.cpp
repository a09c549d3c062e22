/*
 * Checks buttons, grouped toggles and sliders on scene objects that stand without a canvas, so
 * rect numbers can be read as screen pixels. The fixtures build their objects in SetUp on a
 * TestRuntime, and the tests then call the pointer handlers directly, with no hit test in between.
 * Frames are stepped by hand where a result needs time, such as a fading tint, a group picking its
 * first toggle or a slider taking up a new range. Listeners append to vectors or counters, so the
 * tests pin the order and number of notices as well as the final state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/controls/ToggleGroup.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// Objects without a canvas are laid out from the origin: a root's pivot sits at its anchored
// position, in screen pixels.
SceneObject* Box(const char* name, SceneObject* parent, Vector2 position, Vector2 size) {
    auto* o = SceneObject::Create(name, parent);
    o->rect().anchoredPosition = position;
    o->rect().sizeDelta = size;
    return o;
}

// Press position and current position are the same point, so the event carries no movement since
// the press.
PointerEventData At(float x, float y, int button = 0) {
    PointerEventData d;
    d.button = button;
    d.position = d.pressPosition = {x, y};
    return d;
}

class ControlsTest : public ::testing::Test {
  protected:
    testing_support::TestRuntime rt;
};

// --- Button ----------------------------------------------------------------------------------

struct ButtonTest : ControlsTest {
    void SetUp() override {
        auto* o = Box("Button", nullptr, {100, 100}, {200, 80});
        image = o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        rt.Step();
    }
    Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, ClickFiresListenersUntilRemoved) {
    int first = 0, second = 0;
    // The two listeners count apart: the left click brings both to 1, the right click neither, and
    // after the removal the last click raises second alone to 2.
    const ListenerId id = button->onClick.AddListener([&] { ++first; });
    button->onClick.AddListener([&] { ++second; });
    auto click = At(100, 100);
    button->OnPointerClick(click);
    auto right = At(100, 100, 1);
    button->OnPointerClick(right);
    EXPECT_EQ(first, 1) << "the right button does not click";
    button->onClick.RemoveListener(id);
    button->OnPointerClick(click);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(ButtonTest, NotInteractableBlocksClicksAndTintsDisabled) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_EQ(button->targetGraphic(), image) << "the graphic on the object is the default target";
    // A colour other than white shows that the disabled tint goes into tint and is not written
    // over color.
    image->color = {1, 0, 0, 1};
    button->interactable = false;
    rt.Step(10);  // past the 0.1 s fade
    auto click = At(100, 100);
    button->OnPointerClick(click);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(image->tint, button->colors.disabledColor);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1})) << "the designer's colour is left alone";

    button->SetInteractable(true);
    // The way back to normal fades as well, so white is reached exactly only once the 0.1 s have
    // passed; ten frames are about 0.17 s.
    rt.Step(10);
    button->OnPointerClick(click);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint, Color::White());
}

TEST_F(ButtonTest, TintFadesThroughHoverAndPress) {
    const ColorBlock& c = button->colors;
    auto data = At(100, 100);
    button->OnPointerEnter(data);
    rt.Step(3);  // 50 ms of 100 ms
    // The highlighted red is lower than the normal red, so a fade that is half done has to lie
    // strictly between the two.
    EXPECT_GT(image->tint.r, c.highlightedColor.r);
    EXPECT_LT(image->tint.r, c.normalColor.r) << "halfway through the fade";
    // Seven frames in all make about 117 ms, more than the 100 ms fade, so the tint must now equal
    // the target exactly.
    rt.Step(4);
    EXPECT_EQ(image->tint, c.highlightedColor);

    button->OnPointerDown(data);
    rt.Step(7);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->tint, c.pressedColor);

    button->OnPointerExit(data);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal)
        << "pressed only while the pointer is on it";
    // The release comes after the exit, so it must not bring the hover colour back; the fade has
    // to end in normalColor.
    button->OnPointerUp(data);
    rt.Step(7);
    EXPECT_EQ(image->tint, c.normalColor);

    button->OnPointerEnter(data);
    button->gameObject()->SetActive(false);
    EXPECT_EQ(image->tint, c.normalColor) << "switching off drops hover at once";
}

// --- Toggle ----------------------------------------------------------------------------------

struct ToggleGroupTest : ControlsTest {
    void SetUp() override {
        auto* root = SceneObject::Create("Group");
        group = root->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto* o = SceneObject::Create("Toggle", root);
            auto* check = SceneObject::Create("Checkmark", o)->AddComponent<Image>();
            Toggle* t = o->AddComponent<Toggle>();
            t->SetGraphic(check);
            // The toggles join in creation order, which makes toggle 0 the first one and so the
            // one the group switches on at the start.
            t->SetGroup(group);
            // Using -1 - i instead of -i keeps the off code negative for toggle 0 too: 0 means it
            // went on, -1 that it went off.
            t->onValueChanged.AddListener([this, i](bool on) { changes.push_back(on ? i : -1 - i); });
            toggles.push_back(t);
        }
    }
    void Click(int i) {
        auto d = At(0, 0);
        toggles[i]->OnPointerClick(d);
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* t : toggles) s.push_back(t->isOn());
        return s;
    }
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<int> changes;  // i when toggle i went on, -1-i when it went off
};

TEST_F(ToggleGroupTest, StartSwitchesTheFirstOnAndClicksKeepOneOn) {
    rt.Step();
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}))
        << "a group that allows none off starts with one on";
    Click(2);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    Click(2);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true})) << "the last one on cannot be clicked off";
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn()) << "nor switched off from code";
    // The first step switches 0 on, then the click on 2 sends the off notice of toggle 0 before
    // the on notice of toggle 2. The refused attempts to switch 2 off add nothing.
    EXPECT_EQ(changes, (std::vector<int>{0, -1, 2}));
    EXPECT_TRUE(toggles[2]->graphic()->enabled());
    EXPECT_FALSE(toggles[0]->graphic()->enabled()) << "the checkmark shows only while on";
}

TEST_F(ToggleGroupTest, AllowSwitchOffLetsAllGoOff) {
    // Must be set before the first step, because that is when the group would otherwise switch one
    // toggle on.
    group->allowSwitchOff = true;
    rt.Step();
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    Click(1);
    Click(0);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    Click(0);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    toggles[1]->SetIsOnWithoutNotify(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    // Click 1 gives 1; click 0 gives -2 and 0; the second click on 0 gives -1. The silent switch
    // leaves no entry, but SetAllTogglesOff does notify, which is the last -2.
    EXPECT_EQ(changes, (std::vector<int>{1, -2, 0, -1, -2}));
}

TEST_F(ToggleGroupTest, LeavingTheGroupFreesTheToggle) {
    rt.Step();
    toggles[1]->SetGroup(nullptr);
    Click(1);
    // Toggle 0 is still on from the first step: outside the group, toggle 1 no longer switches it
    // off.
    EXPECT_EQ(States(), (std::vector<bool>{true, true, false}));
    Destroy(toggles[2]->gameObject());
    rt.Step();
    // Of three toggles one left and one was destroyed, so toggle 0 is the one that remains. The
    // step before this lets the destruction take effect.
    EXPECT_EQ(group->toggles().size(), 1u) << "a destroyed toggle leaves its group";
}

// --- Slider ----------------------------------------------------------------------------------

// A 200×40 slider from x 200 to 400 with a fill area and a handle area stretched over it.
struct SliderTest : ControlsTest {
    void SetUp() override {
        // The pivot at x 300 is the middle of the 200 pixel track, so with a range of 0 to 100 a
        // value v lies at x = 200 + 2v.
        auto* root = Box("Slider", nullptr, {300, 500}, {200, 40});
        slider = root->AddComponent<Slider>();
        auto* fillArea = SceneObject::Create("Fill Area", root);
        fillArea->rect().StretchToParent();
        auto* fill = SceneObject::Create("Fill", fillArea);
        // With no extra size the fill covers exactly the span between its anchors, so moving the
        // anchors is enough to size it.
        fill->rect().sizeDelta = {0, 0};
        auto* handleArea = SceneObject::Create("Handle Slide Area", root);
        handleArea->rect().StretchToParent();
        auto* handle = SceneObject::Create("Handle", handleArea);
        handle->rect().sizeDelta = {20, 0};
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->maxValue = 100;
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
    void Press(float x) {
        auto d = At(x, 500);
        slider->OnPointerDown(d);
    }
    // Sends no new press, so a grab offset taken by the last Press still applies.
    void DragTo(float x) {
        auto d = At(x, 500);
        slider->OnDrag(d);
    }
    Slider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PointerSetsTheValueAlongTheTrack) {
    // (250 - 200) / 200 = 0.25 of the track, which is 25 of 100. The anchors carry the same
    // fraction, and the handle's centre lands on the pointer.
    Press(250);
    EXPECT_FLOAT_EQ(slider->value(), 25);
    EXPECT_FLOAT_EQ(slider->fillRect->rect().anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->rect().anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->rect().WorldRect().center().x, 250);
    DragTo(520);
    EXPECT_FLOAT_EQ(slider->value(), 100) << "past the end clamps";
    DragTo(-40);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_EQ(values, (std::vector<float>{25, 100, 0}));
}

TEST_F(SliderTest, PressOnTheHandleKeepsItUnderThePointer) {
    slider->SetValue(50);  // handle centred at x 300
    values.clear();
    // At 50 the handle covers x 290 to 310, so this press grabs it 5 pixels right of its centre.
    // The drag to 355 keeps that offset: the centre goes to 350, and (350 - 200) / 200 gives 75.
    Press(305);
    EXPECT_FLOAT_EQ(slider->value(), 50) << "no jump to the pressed point";
    DragTo(355);
    EXPECT_FLOAT_EQ(slider->value(), 75);
}

TEST_F(SliderTest, ValuesAreClampedAndRounded) {
    struct Case {
        bool whole;
        float set;
        float expected;
    };
    // NaN compares false with both bounds and would slip through a plain clamp, so its case pins
    // the result to 0. The switch for whole numbers is set before each value because rounding
    // happens when the value is set.
    for (const Case& c : {Case{false, 150, 100}, Case{false, -5, 0}, Case{false, 33.3f, 33.3f},
                          Case{true, 33.3f, 33}, Case{true, 33.5f, 34}, Case{false, NAN, 0}}) {
        slider->wholeNumbers = c.whole;
        slider->SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set << (c.whole ? " whole" : "");
    }
    EXPECT_TRUE(values.empty()) << "WithoutNotify sends nothing";
    slider->wholeNumbers = true;
    // The NaN case left the value at 0 with the handle around x 200, so this press misses the
    // handle and jumps: (251.3 - 200) / 2 = 25.65.
    Press(251.3f);  // 25.65
    EXPECT_FLOAT_EQ(slider->value(), 26);
}

TEST_F(SliderTest, ShrinkingTheRangeReclampsWithNotice) {
    slider->SetValue(80);
    slider->maxValue = 40;
    // The slider takes up the smaller range during a frame, pulls 80 down to 40 and reports that
    // as a change of value.
    rt.Step();
    EXPECT_FLOAT_EQ(slider->value(), 40);
    EXPECT_EQ(values, (std::vector<float>{80, 40}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
}

TEST_F(SliderTest, DirectionAndInteractable) {
    slider->direction = Slider::Direction::RightToLeft;
    Press(250);
    // Measured from the right end, x 250 is 0.75 of the way, so the fill spans the anchors 0.25 to
    // 1.
    EXPECT_FLOAT_EQ(slider->value(), 75);
    EXPECT_FLOAT_EQ(slider->fillRect->rect().anchorMin.x, 0.25f) << "the fill grows from the right";
    slider->interactable = false;
    // If it were accepted, x 390 would give 5 in this direction, so an unchanged 75 shows that
    // both press and drag were refused.
    Press(390);
    DragTo(390);
    EXPECT_FLOAT_EQ(slider->value(), 75);
}

}  // namespace
