// The controls operated the way the player does: input events through the event system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/EventTrigger.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/ScrollView.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// Sets up an event system and a canvas for each test, then drives controls through injected
// pointer events instead of calling their handlers. Tests build their objects, step one frame so
// that the layout is current, and only then aim at world positions.
class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A child with an image, `position` from the parent's centre.
    static SceneObject* Panel(const char* name, SceneObject* parent, Vector2 position, Vector2 size) {
        auto* o = SceneObject::Create(name, parent);
        o->rect().anchoredPosition = position;
        o->rect().sizeDelta = size;
        o->AddComponent<Image>();
        return o;
    }
    // Worked out anew at each call, so it follows an object that has been scrolled or dragged.
    static Vector2 Center(const SceneObject* o) { return o->rect().WorldRect().center(); }

    // Positions are world (screen, origin bottom-left); input events come top-left.
    void Send(InputEvent::Kind kind, Vector2 at, bool down = false) { rt.Inject(kind, at, down); }
    void Down(Vector2 at) { Send(InputEvent::Kind::PointerButton, at, true); }
    void Up(Vector2 at) { Send(InputEvent::Kind::PointerButton, at, false); }
    void Move(Vector2 at) { Send(InputEvent::Kind::PointerMove, at); }
    // Press and release at one point with no frame between them. Tests check the outcome straight
    // after, so an injected event has to reach the control before Inject returns.
    void Click(Vector2 at) {
        Down(at);
        Up(at);
    }
    void Click(const SceneObject* o) { Click(Center(o)); }
    // Counting from 1 means that the first move already leaves the press point and the last lands
    // exactly on `to`. From 0 to 150 in 5 steps gives moves to 30, 60, 90, 120 and 150.
    void Drag(Vector2 from, Vector2 to, int steps) {
        Down(from);
        for (int i = 1; i <= steps; ++i) Move(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
        Up(to);
    }

    testing_support::TestRuntime rt;
    SceneObject* canvas = nullptr;
};

// A click needs both press and release on the button, and the button must be interactable.
TEST_F(DispatchTest, ButtonClicksOnPressAndReleaseOnIt) {
    auto* object = Panel("Button", canvas, {0, 0}, {300, 120});
    auto* button = object->AddComponent<Button>();
    int clicks = 0, once = 0;
    // Declared ahead of the listener, which captures it by reference and reads it only on a click,
    // when AddListener has long filled it in.
    ListenerId onceId;
    onceId = button->onClick.AddListener([&] {
        ++once;
        button->onClick.RemoveListener(onceId);
    });
    button->onClick.AddListener([&] { ++clicks; });
    rt.Step();

    Click(object);
    Click(object);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(once, 1) << "a listener that removed itself hears no more";

    Down(Center(object));
    Up({50, 50});
    EXPECT_EQ(clicks, 2) << "released elsewhere: no click";

    Move(Center(object));
    // The tint is compared exactly, so these frames give it time to settle on the highlight
    // colour.
    rt.Step(10);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(object->GetComponent<Image>()->tint, button->colors.highlightedColor);

    button->interactable = false;
    Click(object);
    EXPECT_EQ(clicks, 2);
}

// A toggle starts off here, so the first click reports true and the second false; one report per
// click.
TEST_F(DispatchTest, ToggleFlipsOnClick) {
    auto* object = Panel("Toggle", canvas, {0, 0}, {100, 100});
    auto* toggle = object->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    rt.Step();
    Click(object);
    Click(object);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// The value follows the pointer's place along the track: 0.3 of the width in a range of 0 to 10
// gives 3 on the press alone, before any drag.
TEST_F(DispatchTest, SliderFollowsPressAndDrag) {
    auto* object = Panel("Slider", canvas, {0, 0}, {400, 60});
    auto* slider = object->AddComponent<Slider>();
    auto* area = SceneObject::Create("Handle Slide Area", object);
    // Stretched over the whole slider, so the handle's centre can travel from one end of the track
    // to the other; the last check depends on that.
    area->rect().StretchToParent();
    auto* handle = Panel("Handle", area, {0, 0}, {40, 0});
    slider->handleRect = handle;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    rt.Step();

    const Rect track = object->rect().WorldRect();
    const float y = track.center().y;
    Down({track.xMin() + track.width * 0.3f, y});
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // The last move lies at 1.3 of the width, which would be 13 and is held at the maximum of 10.
    for (float t : {0.5f, 0.8f, 1.3f}) Move({track.xMin() + track.width * t, y});
    EXPECT_FLOAT_EQ(slider->value(), 10) << "dragged past the end";
    Up({track.xMax() + 100, y});
    EXPECT_FLOAT_EQ(Center(handle).x, track.xMax());
}

TEST_F(DispatchTest, DropdownOpensAndChoosesAnOption) {
    auto* object = Panel("Dropdown", canvas, {0, 300}, {400, 100});
    auto* dropdown = object->AddComponent<Dropdown>();
    dropdown->captionText = SceneObject::Create("Label", object)->AddComponent<Label>();
    // Placed from the dropdown's own centre, 300 above the canvas centre, so it reaches from 240
    // down to -160. The later sibling covers 200 to -200, and a click on an option must still get
    // past it.
    auto* list = Panel("Template", object, {0, -260}, {400, 400});
    list->SetActive(false);
    dropdown->templateObject = list;
    dropdown->AddOptions({"简单", "普通", "困难"});
    std::vector<int> values;
    dropdown->onValueChanged.AddListener([&](int v) { values.push_back(v); });
    Panel("Later Sibling", canvas, {0, 0}, {400, 400});  // drawn over where the list opens
    rt.Step();

    Click(object);
    ASSERT_TRUE(dropdown->isExpanded());
    // Index 2 is the third option; at() throws if the list came up short, instead of reading past
    // its end.
    Click(dropdown->items().at(2));
    EXPECT_EQ(values, (std::vector<int>{2}));
    EXPECT_EQ(dropdown->captionText->text, "困难");
    EXPECT_FALSE(dropdown->isExpanded());

    Click(object);
    // Closes the list without choosing, which is why the number of reported values stays at one.
    Click({100, 1800});  // outside the list
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(values.size(), 1u);
}

// Editing ends through the press elsewhere, not through a call on the field, and the end is
// reported once with the typed text.
TEST_F(DispatchTest, InputFieldTakesFocusAndLosesItToAPressElsewhere) {
    auto* object = Panel("Input", canvas, {0, 0}, {500, 100});
    auto* field = object->AddComponent<InputField>();
    field->textComponent = SceneObject::Create("Text", object)->AddComponent<Label>();
    std::vector<std::string> ends;
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    rt.Step();

    Click(object);
    ASSERT_TRUE(field->isFocused());
    InputEvent typed;
    typed.kind = InputEvent::Kind::Text;
    typed.text = "店长";
    // Send covers pointer events only, so text goes straight into the input queue and is taken in
    // by the following step.
    rt->input().Queue(typed);
    rt.Step();
    Click({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"店长"}));
}

// The press lands on the button, but the drag belongs to the scroll view above it, and that must
// cancel the click. A plain click afterwards still works.
TEST_F(DispatchTest, DragOnAButtonInsideAScrollViewScrollsInsteadOfClicking) {
    auto* view = Panel("Scroll View", canvas, {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->inertia = false;
    auto* content = SceneObject::Create("Content", view);
    // Hangs the content from the view's top edge at full width. It is 1000 tall in a view of 400,
    // which leaves 600 to scroll, enough for the 150 dragged below.
    content->rect().anchorMin = {0, 1};
    content->rect().anchorMax = {1, 1};
    content->rect().pivot = {0.5f, 1};
    content->rect().sizeDelta = {0, 1000};
    scroll->content = content;
    auto* item = Panel("Item", content, {0, -100}, {300, 100});
    // Moves the anchor to the content's top edge, so the -100 given above now counts from there
    // and the item starts inside the view.
    item->rect().anchorMin = item->rect().anchorMax = {0.5f, 1};
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    rt.Step();

    const float top = content->rect().WorldRect().yMax();
    const Vector2 start = Center(item);
    Drag(start, start + Vector2{0, 150}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->rect().WorldRect().yMax(), top + 150, 0.01f) << "the content follows from the press";
    Click(item);
    EXPECT_EQ(clicks, 1);
}

// The tile handles both the drag and the click, so a release that is still on it yields a click as
// well, unlike the button whose scroll view took the drag. The release and the click arrive before
// the end of the drag.
TEST_F(DispatchTest, EventTriggerHearsThePointer) {
    auto* object = Panel("Tile", canvas, {0, 0}, {200, 200});
    auto* trigger = object->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    for (auto [type, name] : {std::pair{EventTriggerType::PointerEnter, "enter"},
                              {EventTriggerType::PointerDown, "down"},
                              {EventTriggerType::BeginDrag, "begin"},
                              {EventTriggerType::Drag, "drag"},
                              {EventTriggerType::EndDrag, "end"},
                              {EventTriggerType::PointerUp, "up"},
                              {EventTriggerType::PointerClick, "click"},
                              {EventTriggerType::PointerExit, "exit"}}) {
        // The name is copied into a std::string, so that the comparison with "end" below compares
        // text and not pointers.
        trigger->AddListener(type, [&seen, name = std::string(name)](PointerEventData& d) {
            // Several moves give several drag events; repeats in a row are folded into one, which
            // keeps the expected list independent of the step count.
            if (seen.empty() || seen.back() != name) seen.push_back(name);
            if (name == "end") {
                EXPECT_EQ(d.pressPosition, (Vector2{540, 960}));
            }
        });
    }
    rt.Step();
    Move({540, 960});
    Drag({540, 960}, {560, 990}, 3);
    Move({50, 50});
    EXPECT_EQ(seen,
              (std::vector<std::string>{"enter", "down", "begin", "drag", "up", "click", "end", "exit"}));
}

}  // namespace
