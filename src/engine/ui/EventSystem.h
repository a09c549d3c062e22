#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
class SceneObject;

struct RaycastResult {
    Graphic* graphic = nullptr;
    SceneObject* gameObject = nullptr;
    Vector2 screenPosition;
    const Camera* camera = nullptr;  // the event camera of the hit graphic's canvas
};

// Turns the pointer (mouse buttons 0 and 1, and the first touch) into UI events each frame,
// before the components' Update: enter/exit, down, up, click (press and release on the same
// object), begin-drag once the pointer moved `dragThreshold` pixels, drag, end-drag, and focus
// (the pressed object's ISelectHandler is selected; pressing elsewhere deselects).
class EventSystem : public Component {
  public:
    EventSystem();
    ~EventSystem() override;

    float dragThreshold = 10;  // screen pixels

    // The enabled event system, or null.
    static EventSystem* current();

    // Raycast-target graphics under a screen point (origin bottom-left), topmost first;
    // graphics outside an enclosing mask are not hit.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // Whether the mouse (or the first touch) is over a raycast target.
    bool IsPointerOverGameObject() const;

    SceneObject* currentSelectedGameObject() const;
    // Moves focus: deselects the old object's IDeselectHandlers, selects the new one's
    // ISelectHandlers. Null just deselects.
    void SetSelectedGameObject(SceneObject* object);

    // Reads this frame's input and sends the events; the frame loop calls it in EarlyUpdate.
    void Process();

    // Tab, the arrows and Return through the screen's controls (KeyboardFocus).
    KeyboardFocus& keyboardFocus() { return keyboardFocus_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer;
    void ProcessPointer(Pointer& pointer, bool pressed, bool released, bool present, Vector2 position);
    void ProcessPress(Pointer& pointer, SceneObject* hit);
    void ProcessRelease(Pointer& pointer, SceneObject* hit);
    void ProcessMove(Pointer& pointer, SceneObject* hit);
    void ProcessDrag(Pointer& pointer);
    void UpdateEnter(Pointer& pointer, SceneObject* hit);
    Pointer& pointer(int id);

    std::vector<std::unique_ptr<Pointer>> pointers_;
    Ref<SceneObject> selected_;
    KeyboardFocus keyboardFocus_;
    int hookId_ = 0;
};

// Calls fn(handler) on each enabled component of `object` that implements Handler; false when
// there is none. Handlers may destroy or deactivate objects meanwhile.
template <class Handler, class Fn>
bool ExecuteEvent(SceneObject* object, Fn&& fn) {
    if (!object) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled() && !c->destroyPending())
            targets.emplace_back(c.get());
    for (auto& target : targets)
        if (Component* c = target.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
    return !targets.empty();
}

// The first object from `object` up the hierarchy with an enabled Handler, or null.
template <class Handler>
SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled() && !c->destroyPending()) return o;
    return nullptr;
}

// Sends the event to the first object up the hierarchy that handles it; that object, or null.
template <class Handler, class Fn>
SceneObject* ExecuteHierarchy(SceneObject* object, Fn&& fn) {
    SceneObject* target = GetEventHandler<Handler>(object);
    if (target) ExecuteEvent<Handler>(target, std::forward<Fn>(fn));
    return target;
}

}  // namespace engine
