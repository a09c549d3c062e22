#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
void DestroyImmediate(Object* object);

// A behaviour attached to a scene object. The runtime calls the hooks in this order:
// Awake (when created on an active object, else on first activation), OnEnable, Start (before
// the component's first Update), then every frame FixedUpdate (50 Hz steps), Update and
// LateUpdate; OnDisable when it or its object is switched off, OnDestroy when destroyed.
class Component : public Object {
  public:
    ~Component() override;

    SceneObject* gameObject() const { return owner_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a routine hosted by this component. Its first step runs inside this call.
    // Deactivating or destroying the host ends its routines.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The class name without namespace, for the driver and for logs.
    std::string TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class SceneObject;
    friend class Runtime;
    friend void DestroyImmediate(Object* object);

    SceneObject* owner_ = nullptr;
    // Where the runtime keeps this component in its list, so that leaving it takes no search.
    size_t registryIndex_ = static_cast<size_t>(-1);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;     // OnDestroy ran
};

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace engine
