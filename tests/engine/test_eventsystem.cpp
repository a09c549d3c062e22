/*
 * Feeds made-up pointer and touch input to the UI event system and checks which components are
 * told, and in what order. The fixture builds boxes on a canvas and sends input through the test
 * runtime, and small handler components append strings such as "a:down" to the shared list
 * g_events. A test then compares that list, whole or without the hover events, with an expected
 * sequence. Some tests clear the list between phases to start a fresh sequence, but the event
 * system's selection carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIRect.h"
#include "support/TestRuntime.h"

namespace {

using engine::InputEvent;
using engine::PointerEventData;
using engine::SceneObject;
using engine::Vector2;

// One list serves all handlers, so events of different objects keep their order relative to each
// other.
std::vector<std::string> g_events;

// Writes down every pointer event it gets as "name:event".
class Recorder : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::ISelectHandler,
                 public engine::IDeselectHandler {
  public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData& d) override {
        Note("begin");
        // Kept so a test can tell where the press began from where the pointer was when the drag
        // started.
        pressPosition = d.pressPosition;
    }
    void OnDrag(PointerEventData& d) override {
        Note("drag");
        // Overwritten by each drag event, so after a gesture it holds the position of the last
        // one.
        lastDrag = d.position;
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnSelect() override { Note("select"); }
    void OnDeselect() override { Note("deselect"); }

    Vector2 pressPosition;
    Vector2 lastDrag;

  private:
    void Note(const char* what) { g_events.push_back(gameObject()->name + ":" + what); }
};

// Only clicks, like a button; a press on it still counts for the click.
class ClickOnly : public engine::Component,
                  public engine::IPointerClickHandler,
                  public engine::IPointerUpHandler {
  public:
    void OnPointerClick(PointerEventData&) override { g_events.push_back(gameObject()->name + ":click"); }
    void OnPointerUp(PointerEventData&) override { g_events.push_back(gameObject()->name + ":up"); }
};

// Only drags, like a scroll view.
class DragOnly : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
  public:
    void OnBeginDrag(PointerEventData&) override { g_events.push_back(gameObject()->name + ":begin"); }
    void OnDrag(PointerEventData&) override { g_events.push_back(gameObject()->name + ":drag"); }
    void OnEndDrag(PointerEventData&) override { g_events.push_back(gameObject()->name + ":end"); }
};

// A 1080×1920 canvas at scale 1 with an event system; pointer positions are bottom-left.
class EventSystemTest : public ::testing::Test {
  protected:
    // The runtime member is already built when this body runs, so the scene objects are created
    // inside a live runtime. Clearing here as well as in the destructor drops anything recorded
    // while an earlier runtime was torn down.
    EventSystemTest() {
        g_events.clear();
        engine::Renderers::UseNull({1080, 1920});
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* es = SceneObject::Create("EventSystem");
        events = es->AddComponent<engine::EventSystem>();
    }
    ~EventSystemTest() override { g_events.clear(); }

    // Places a box by its bottom-left corner in canvas coordinates, whatever its parent. With both
    // anchors and the pivot at (0, 0), anchoredPosition is the offset from the parent's
    // bottom-left corner and sizeDelta is the plain size. A box at (120, 120) under a parent whose
    // corner is at (100, 100) gets anchoredPosition (20, 20). The parent must already be placed,
    // because its WorldRect is read here.
    SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        auto* o = SceneObject::Create(name, parent);
        auto& r = o->rect();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        const Vector2 parentMin = parent->rect().WorldRect().min();
        r.anchoredPosition = Vector2{x, y} - parentMin;
        r.sizeDelta = {w, h};
        // The image is what a raycast can hit; the box has no handlers until the caller adds some.
        o->AddComponent<engine::Image>();
        return o;
    }
    SceneObject* Target(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        auto* o = Box(name, parent, x, y, w, h);
        o->AddComponent<Recorder>();
        return o;
    }

    // Tests read g_events straight after this, so they count on the event having been dispatched
    // by the time Inject returns.
    void Send(InputEvent::Kind kind, Vector2 at, bool down = false) { runtime.Inject(kind, at, down); }
    void Down(Vector2 at) { Send(InputEvent::Kind::PointerButton, at, true); }
    void Up(Vector2 at) { Send(InputEvent::Kind::PointerButton, at, false); }
    void Move(Vector2 at) { Send(InputEvent::Kind::PointerMove, at); }
    void Click(Vector2 at) {
        Down(at);
        Up(at);
    }
    // Events other than hover, which the mouse sends wherever it goes.
    static std::vector<std::string> Presses() {
        // Builds a filtered copy in the same order and leaves g_events itself untouched.
        std::vector<std::string> out;
        for (const auto& e : g_events)
            if (e.find(":enter") == std::string::npos && e.find(":exit") == std::string::npos)
                out.push_back(e);
        return out;
    }
    using Events = std::vector<std::string>;

    testing_support::TestRuntime runtime;
    SceneObject* canvas;
    engine::EventSystem* events;
};

TEST_F(EventSystemTest, TopmostTargetWinsAndRaycastsListTopmostFirst) {
    auto* a = Target("a", canvas, 100, 100, 200, 200);
    auto* b = Target("b", canvas, 150, 150, 200, 200);
    auto* child = Target("child", a, 120, 120, 20, 20);
    auto* glass = Box("glass", canvas, 0, 0, 1080, 1920);
    glass->GetComponent<engine::Image>()->raycastTarget = false;

    // The point lies in a (100 to 300) and in b (150 to 350), but not in child (120 to 140). b is
    // the later sibling, so it comes first; glass covers everything yet is left out because its
    // raycastTarget is off.
    const auto hits = events->RaycastAll({160, 160});
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(b, hits[0].gameObject);
    EXPECT_EQ(a, hits[1].gameObject);
    // Here b is out of reach, and child comes before its own parent a.
    EXPECT_EQ(child, events->RaycastAll({125, 125}).front().gameObject);
    EXPECT_TRUE(events->RaycastAll({50, 50}).empty());

    Click({160, 160});
    EXPECT_EQ((Events{"b:select", "b:down", "b:up", "b:click"}), Presses());
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    Target("a", canvas, 0, 0, 100, 100);
    Target("b", canvas, 200, 0, 100, 100);
    Down({50, 50});
    Up({250, 50});
    // The release goes to a, the object that was pressed, although the pointer is over b by then.
    // Neither object gets a click.
    EXPECT_EQ((Events{"a:select", "a:down", "a:up"}), Presses());

    g_events.clear();
    Down({250, 50});
    Move({255, 55});  // less than the drag threshold
    Up({255, 55});
    // a was still selected from the first press, so it is deselected before b is selected.
    EXPECT_EQ((Events{"a:deselect", "b:select", "b:down", "b:up", "b:click"}), Presses());

    g_events.clear();
    Click({600, 600});  // nothing there: focus goes
    EXPECT_EQ((Events{"b:deselect"}), Presses());
    EXPECT_EQ(nullptr, events->currentSelectedGameObject());
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpTheHierarchy) {
    auto* parent = Target("parent", canvas, 0, 0, 300, 300);
    Box("icon", parent, 10, 10, 50, 50);  // no handlers of its own
    // The raycast hits icon, which covers 10 to 60 on both axes, and the search for a handler then
    // climbs to parent.
    Click({20, 20});
    EXPECT_EQ((Events{"parent:select", "parent:down", "parent:up", "parent:click"}), Presses());
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndCarriesThePressPosition) {
    auto* target = Target("list", canvas, 0, 0, 500, 500)->GetComponent<Recorder>();
    Down({100, 100});
    Move({105, 100});
    EXPECT_EQ((Events{"list:select", "list:down"}), Presses());
    // The first move past the threshold gives both a begin and a drag event; the earlier 5 unit
    // move gave neither.
    Move({130, 100});
    Move({130, 100});  // not moving: no drag event
    Move({160, 120});
    Up({160, 120});
    // The click is still delivered after the drag, because the same object took both the press and
    // the drag. The end event comes last, after up and click.
    EXPECT_EQ((Events{"list:select", "list:down", "list:begin", "list:drag", "list:drag", "list:up",
                      "list:click", "list:end"}),
              Presses());
    // The press point is reported, not (130, 100), where the pointer was when the drag began.
    EXPECT_EQ(Vector2(100, 100), target->pressPosition);
    EXPECT_EQ(Vector2(160, 120), target->lastDrag);
}

TEST_F(EventSystemTest, DraggingAScrollingParentCancelsTheClickOnAButtonInside) {
    auto* list = Box("list", canvas, 0, 0, 500, 500);
    list->AddComponent<DragOnly>();
    Box("button", list, 50, 50, 100, 100)->AddComponent<ClickOnly>();
    Down({100, 100});
    Move({100, 140});
    Up({100, 100});  // back over the button, but the press became a drag
    // The drag belongs to list while the press belongs to button, so button gets its up as soon as
    // the drag begins, ahead of the first drag event. The real release then brings only list:end,
    // with no second up and no click.
    EXPECT_EQ((Events{"list:begin", "button:up", "list:drag", "list:end"}), Presses());

    g_events.clear();
    // The cancelled press leaves nothing behind: the next click on the same spot works as usual.
    Click({100, 100});
    EXPECT_EQ((Events{"button:up", "button:click"}), Presses());
}

TEST_F(EventSystemTest, MaskedOutPartsAreNotHit) {
    auto* viewport = Box("viewport", canvas, 100, 100, 200, 200);
    viewport->AddComponent<engine::RectMask>();
    viewport->GetComponent<engine::Image>()->raycastTarget = false;
    auto* content = Target("content", viewport, 100, 100, 200, 600);  // runs past the top

    // The viewport shows y from 100 to 300, while content reaches up to 700. So y = 250 hits
    // content, and y = 500 is inside content's own rectangle but clipped away by the mask.
    EXPECT_EQ(content, events->RaycastAll({150, 250}).front().gameObject);
    EXPECT_TRUE(events->RaycastAll({150, 500}).empty());
    Click({150, 500});
    EXPECT_TRUE(Presses().empty());

    Move({150, 250});
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Move({150, 500});
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, HoverEntersAndExitsOnlyWhatChanged) {
    auto* panel = Target("panel", canvas, 0, 0, 500, 500);
    Target("inner", panel, 0, 0, 100, 100);
    Target("other", canvas, 600, 0, 100, 100);
    Move({250, 250});
    // Moving onto inner leaves panel entered, since panel is its ancestor, so only inner:enter is
    // added. Moving on to other exits panel before other is entered.
    Move({50, 50});
    Move({250, 250});
    Move({650, 50});
    Move({900, 900});
    EXPECT_EQ((Events{"panel:enter", "inner:enter", "inner:exit", "panel:exit", "other:enter", "other:exit"}),
              g_events);
}

TEST_F(EventSystemTest, TouchPressesEntersAndReleases) {
    Target("a", canvas, 0, 0, 100, 100);
    Send(InputEvent::Kind::TouchBegan, {50, 50});
    Send(InputEvent::Kind::TouchEnded, {50, 50});
    // The mouse also sits at (0, 0) over "a"; filter to the touch's own sequence.
    std::vector<std::string> touchEvents;
    // Drops each "a:enter" that comes after the first recorded entry, so an enter from the mouse
    // and one from the touch count once. Everything else is kept, including a repeated exit.
    for (const auto& e : g_events)
        if (e != "a:enter" || touchEvents.empty()) touchEvents.push_back(e);
    EXPECT_EQ((Events{"a:enter", "a:select", "a:down", "a:up", "a:click", "a:exit"}), touchEvents);
}

TEST_F(EventSystemTest, HandlersMayDestroyWhatTheyAreTold) {
    class SelfDestruct : public engine::Component, public engine::IPointerDownHandler {
      public:
        // Destroys the object while its press is still being dispatched, with a Recorder on the
        // same object also waiting for events.
        void OnPointerDown(PointerEventData&) override { engine::DestroyImmediate(gameObject()); }
    };
    auto* doomed = Box("doomed", canvas, 0, 0, 100, 100);
    doomed->AddComponent<SelfDestruct>();
    doomed->AddComponent<Recorder>();
    Click({50, 50});
    // The second click lands where the object used to be. What matters is that both clicks run to
    // the end and the event system is still the current one.
    Click({50, 50});
    EXPECT_EQ(engine::EventSystem::current(), events);
}

}  // namespace
