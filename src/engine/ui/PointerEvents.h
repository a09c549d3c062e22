#pragma once

#include "engine/math/Vector.h"

namespace engine {

class Camera;
class SceneObject;

// What the event system tells a handler about one pointer (mouse button or first touch).
// Positions are screen pixels with the origin at the bottom-left.
struct PointerEventData {
    int pointerId = -1;  // -1 mouse button 0, -2 mouse button 1, 0 the first touch
    int button = 0;      // 0 primary, 1 right
    Vector2 position;
    Vector2 delta;  // since the previous dispatch
    Vector2 pressPosition;
    SceneObject* pointerPress = nullptr;  // object that received the press
    SceneObject* pointerDrag = nullptr;   // object that receives the drag
    SceneObject* pointerEnter = nullptr;  // topmost object under the pointer
    const Camera* pressEventCamera = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;  // pressed and not yet turned into a drag elsewhere
    bool used = false;
    void Use() { used = true; }
};

// Interfaces a component implements to receive pointer events; the event system sends each to
// the first component up the hierarchy from the hit object that implements it.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Sent when press and release land on the same object.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Sent on press to the object that would receive a drag, before any drag starts.
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Keyboard focus: the event system selects the object pressed last.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
