/*
 * Turns a frame's touch and mouse state into handler calls on scene objects. Process brings the
 * layouts up to date, then runs ProcessPointer for the first touch, the left button and the right
 * button in turn; that raycasts once and hands the front hit to the press, release, enter and drag
 * steps. A Pointer record per id carries the press, the drag target and the hovered objects from
 * one frame to the next. Handlers may destroy objects or the system itself, so targets are held as
 * Ref and steps test `self` before going on. The keyboard focus runs last.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Mouse ids are negative and touch ids start at 0; ProcessPointer tells them apart by the sign
// alone.
constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kFirstTouch = 0;

// Enabled systems in the order they were enabled. The front one is current(), so when it is
// disabled the next one takes over.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Nearest object on both parent chains, where an object counts as its own ancestor: for a panel
// and a button inside it the result is the panel. Null when the two have different roots.
SceneObject* CommonAncestor(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

// What one pointer id remembers between frames. The Ref members are the truth; the raw pointers
// inside `data` are copies that Sync refreshes just before a handler reads them.
struct EventSystem::Pointer {
    int id = 0;
    PointerEventData data;
    Ref<SceneObject> press;
    Ref<SceneObject> rawPress;
    Ref<SceneObject> drag;
    Ref<SceneObject> enter;
    // Objects that were sent an enter and not yet an exit, so that leaving can reach them even if
    // `enter` itself has died.
    std::vector<Ref<SceneObject>> hovered;
    bool held = false;
    // False until the first sample, which keeps the first delta at zero instead of a jump from the
    // origin.
    bool hasPosition = false;

    // The handles may have died since the last event; handlers see what is alive now.
    PointerEventData& Sync() {
        data.pointerPress = press.get();
        data.pointerDrag = drag.get();
        data.pointerEnter = enter.get();
        return data;
    }
};

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() {
    // Harmless when OnDisable has already removed it; otherwise the list would keep a dangling
    // pointer.
    std::erase(Enabled(), this);
}

EventSystem* EventSystem::current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

void EventSystem::OnEnable() {
    Enabled().push_back(this);
    if (Runtime* runtime = Runtime::Current()) {
        Ref<EventSystem> self(this);
        // Each enabled system adds a hook, but only the current one processes, so input is not
        // sent twice. The Ref makes the hook do nothing once the system is gone.
        hookId_ = runtime->AddFrameHook(FramePhase::EarlyUpdate, [self] {
            if (EventSystem* system = self.get(); system && EventSystem::current() == system)
                system->Process();
        });
    }
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    if (hookId_ != 0 && Runtime::Current()) Runtime::Get().RemoveFrameHook(hookId_);
    hookId_ = 0;
    // Forgets presses, drags and hovers without sending their up, end-drag or exit events.
    pointers_.clear();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> hits;
    Canvas::VisitGraphics([&](Graphic& graphic, const Rect* clip, Canvas& canvas) {
        if (!graphic.raycastTarget) return;
        if (clip && !clip->Contains(screenPoint)) return;
        if (!graphic.Raycast(screenPoint)) return;
        hits.push_back({&graphic, graphic.gameObject(), screenPoint, canvas.eventCamera()});
    });
    // The canvas visit yields graphics in drawing order, so the last one visited is on top;
    // reversing puts it first, where callers look for the hit.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverGameObject() const {
    if (!Runtime::Current()) return false;
    const InputState& input = Runtime::Get().input();
    // A touch takes precedence over the mouse position, which is read only when there are no
    // touches.
    const Vector2 at = input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
    return !RaycastAll(at).empty();
}

SceneObject* EventSystem::currentSelectedGameObject() const {
    return selected_.get();
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    if (selected_.get() == object) return;
    Ref<SceneObject> previous = selected_;
    // Set before the deselect handlers run, so they already read the new selection, and a nested
    // call from one of them can be detected below.
    selected_ = object;
    if (previous) ExecuteEvent<IDeselectHandler>(previous.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
    // A deselect handler may have moved the focus on; theirs is the last word.
    if (selected_.get() == object && object)
        ExecuteEvent<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Finds the record for an id or creates it on first use. Records are held by unique_ptr, so a
// returned reference stays valid when the vector grows.
EventSystem::Pointer& EventSystem::pointer(int id) {
    for (auto& p : pointers_)
        if (p->id == id) return *p;
    auto p = std::make_unique<Pointer>();
    p->id = id;
    p->data.pointerId = id;
    // Button 1 is the right button; the left button and touches both report 0.
    p->data.button = id == kMouseRight ? 1 : 0;
    pointers_.push_back(std::move(p));
    return *pointers_.back();
}

void EventSystem::Process() {
    if (!Runtime::Current()) return;
    // Raycasts test world rectangles, so layouts must be current before the first one.
    Canvas::UpdateAllLayouts();
    const InputState& input = Runtime::Get().input();
    Ref<EventSystem> self(this);  // handlers may destroy the event system itself

    if (input.touchCount() > 0) {
        const Touch touch = input.GetTouch(0);
        const bool began = touch.phase == TouchPhase::Began;
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        ProcessPointer(pointer(kFirstTouch), began, ended, true, touch.position);
        if (!self) return;
    }
    const Vector2 mouse = input.mousePosition();
    ProcessPointer(pointer(kMouseLeft), input.MouseButtonDown(0), input.MouseButtonUp(0), true, mouse);
    if (!self) return;
    ProcessPointer(pointer(kMouseRight), input.MouseButtonDown(1), input.MouseButtonUp(1), false, mouse);
    if (!self) return;
    // Clearing the ring comes before the keys are read, so a key pressed in the same frame can
    // still bring it back.
    if (input.MouseButtonDown(0) || input.MouseButtonDown(1) || input.touchCount() > 0)
        keyboardFocus_.PointerPressed();
    keyboardFocus_.Process();
}

// `hovers` lets a pointer send enter and exit without a press. The right button passes false, so
// it does not repeat the left button's hover events, and when idle it only records its position.
void EventSystem::ProcessPointer(Pointer& p, bool pressed, bool released, bool hovers, Vector2 position) {
    const Ref<EventSystem> self(this);
    p.data.delta = p.hasPosition ? position - p.data.position : Vector2{};
    p.data.position = position;
    p.hasPosition = true;
    const bool touch = p.id >= 0;
    // A pointer that neither hovers nor is pressed has nothing to say this frame.
    if (!pressed && !released && !p.held && !hovers) return;

    const auto hits = RaycastAll(position);
    Ref<SceneObject> hit = hits.empty() ? nullptr : hits.front().gameObject;
    const Camera* camera = hits.empty() ? nullptr : hits.front().camera;

    if (pressed) {
        // A finger has no hover before it lands, so its enter is sent here, ahead of the down
        // event.
        if (touch) UpdateEnter(p, hit.get());
        p.data.pressEventCamera = camera;
        ProcessPress(p, hit.get());
        if (!self) return;
    }
    if (released) {
        ProcessRelease(p, hit.get());
        if (!self) return;
        // A lifted finger is over nothing, whereas the mouse stays where it is and keeps its
        // hover.
        if (touch) UpdateEnter(p, nullptr);
        return;
    }
    // An exit or enter handler can end the system, hence the test before the drag step.
    if (hovers && (!touch || p.held)) UpdateEnter(p, hit.get());
    if (!self) return;
    ProcessDrag(p);
}

void EventSystem::ProcessPress(Pointer& p, SceneObject* hitObject) {
    const Ref<EventSystem> self(this);
    // Held as a Ref because the selection handlers below run first and may destroy the hit object.
    Ref<SceneObject> hit(hitObject);
    PointerEventData& d = p.data;
    d.eligibleForClick = true;
    // A new touch may land far from where the last one ended; that distance is not a movement.
    d.delta = {};
    d.dragging = false;
    d.used = false;
    d.pressPosition = d.position;
    p.held = true;

    // Null when nothing up the hierarchy is selectable, which deselects the old object.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit.get()));
    if (!self) return;

    p.rawPress = hit;
    SceneObject* downTarget = GetEventHandler<IPointerDownHandler>(hit.get());
    p.press = downTarget;  // handlers read pointerPress during their own press
    // The press goes to the nearest down handler. Without one it goes to the nearest click
    // handler, so a plain clickable object still gets its click on release.
    if (downTarget)
        ExecuteEvent<IPointerDownHandler>(downTarget,
                                          [&](IPointerDownHandler& h) { h.OnPointerDown(p.Sync()); });
    else
        p.press = GetEventHandler<IPointerClickHandler>(hit.get());
    if (!self) return;

    p.drag = GetEventHandler<IDragHandler>(hit.get());
    if (p.drag)
        ExecuteEvent<IInitializePotentialDragHandler>(
            p.drag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p.Sync()); });
}

void EventSystem::ProcessRelease(Pointer& p, SceneObject* hitObject) {
    const Ref<EventSystem> self(this);
    Ref<SceneObject> hit(hitObject);
    PointerEventData& d = p.data;
    // The up event goes to the object that took the press, wherever the pointer is now.
    if (p.press)
        ExecuteEvent<IPointerUpHandler>(p.press.get(),
                                        [&](IPointerUpHandler& h) { h.OnPointerUp(p.Sync()); });
    if (!self) return;
    SceneObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit.get());
    // A click needs the release to resolve to the very object that was pressed: pressing one
    // button and releasing over another clicks neither.
    if (p.press && p.press.get() == clickTarget && d.eligibleForClick)
        ExecuteEvent<IPointerClickHandler>(clickTarget,
                                           [&](IPointerClickHandler& h) { h.OnPointerClick(p.Sync()); });
    if (!self) return;
    if (p.drag && d.dragging)
        ExecuteEvent<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.Sync()); });
    if (!self) return;
    d.eligibleForClick = false;
    d.dragging = false;
    p.press = nullptr;
    p.rawPress = nullptr;
    p.drag = nullptr;
    p.held = false;
    // Clears the raw copies in `data` too, now that the Refs are null.
    p.Sync();
}

void EventSystem::ProcessDrag(Pointer& p) {
    if (!p.held || !p.drag) return;
    const Ref<EventSystem> self(this);
    PointerEventData& d = p.data;
    // Measured from the press point, not from the last frame, so slow movement adds up. With a
    // threshold of 10, a press at (100, 100) begins a drag at (106, 108), since 6 and 8 give a
    // distance of 10.
    if (!d.dragging && Vector2::Distance(d.pressPosition, d.position) >= dragThreshold) {
        ExecuteEvent<IBeginDragHandler>(p.drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(p.Sync()); });
        if (!self) return;
        // Set after OnBeginDrag, so that handler still reads `dragging` as false.
        d.dragging = true;
    }
    // The drag target hears of the drag when the pointer moves.
    if (!d.dragging || !p.drag || (d.delta.x == 0 && d.delta.y == 0)) return;
    // Once a drag runs, a press on another object (a button inside a scroll view) is over.
    if (p.press && p.press.get() != p.drag.get()) {
        ExecuteEvent<IPointerUpHandler>(p.press.get(),
                                        [&](IPointerUpHandler& h) { h.OnPointerUp(p.Sync()); });
        if (!self) return;
        d.eligibleForClick = false;
        p.press = nullptr;
        p.rawPress = nullptr;
    }
    if (p.drag) ExecuteEvent<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(p.Sync()); });
}

// Sends exits and enters for the difference between the old and new hierarchy chains. Moving from
// panel/list/item to panel/button exits item, then list, and enters button; panel is shared and
// hears nothing.
void EventSystem::UpdateEnter(Pointer& p, SceneObject* hitObject) {
    const Ref<EventSystem> self(this);
    Ref<SceneObject> hit(hitObject);
    if (p.enter.get() == hit.get() && hit) return;
    std::erase_if(p.hovered, [](const Ref<SceneObject>& o) { return !o; });
    if (!hit) {
        // Emptied before the handlers run, so they find no hovered objects left in the record.
        auto hovered = std::exchange(p.hovered, {});
        p.enter = nullptr;
        for (auto& o : hovered)
            if (o)
                ExecuteEvent<IPointerExitHandler>(o.get(),
                                                  [&](IPointerExitHandler& h) { h.OnPointerExit(p.Sync()); });
        return;
    }
    SceneObject* common = p.enter ? CommonAncestor(p.enter.get(), hit.get()) : nullptr;
    // Leave what is no longer under the pointer, innermost first.
    std::vector<Ref<SceneObject>> leaving;
    for (SceneObject* o = p.enter.get(); o && o != common; o = o->parent()) leaving.emplace_back(o);
    std::vector<Ref<SceneObject>> entering;
    for (SceneObject* o = hit.get(); o && o != common; o = o->parent()) entering.emplace_back(o);
    // Set before any exit is sent, so handlers read the new object as pointerEnter. Both lists are
    // complete by now and do not depend on hierarchy changes the handlers make.
    p.enter = hit;
    for (auto& o : leaving) {
        std::erase(p.hovered, o);
        if (o)
            ExecuteEvent<IPointerExitHandler>(o.get(),
                                              [&](IPointerExitHandler& h) { h.OnPointerExit(p.Sync()); });
        if (!self) return;
    }
    // The list was built from the hit upwards, so walking it backwards enters parents before
    // children.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
        if (!*it) continue;
        p.hovered.push_back(*it);
        ExecuteEvent<IPointerEnterHandler>(it->get(),
                                           [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.Sync()); });
        if (!self) return;
    }
}

}  // namespace engine
