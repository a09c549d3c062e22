/*
 * Ties a component to the running Runtime: switching it on or off calls its hooks and queues its
 * Start, and its routines are passed to the scheduler with the component as host. The destructor
 * undoes both ties, ending the routines and leaving the component list.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"

namespace engine {

Component::~Component() {
    // Current gives null once the runtime has ended, where Get would throw out of a destructor.
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().StopAllFor(this);
        rt->Unregister(this);
    }
}

const std::string& Component::name() const {
    return owner_->name;
}

void Component::SetEnabled(bool value) {
    if (value == enabled_) return;
    SceneObject::NoteShownChange();
    enabled_ = value;
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return;
    // enableCalled_ keeps OnEnable and OnDisable in pairs. It changes before the hook runs, so an
    // OnEnable that calls SetEnabled(false) still gets its OnDisable.
    if (value && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
        if (!started_) Runtime::Get().QueueStart(this);
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A disabled component on an active object may still start routines, as enabled_ is not
    // tested.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        Log::Error("Routine couldn't be started because the object '{0}' is inactive",
                   owner_ ? owner_->name : std::string("?"));
        return {};
    }
    return Runtime::Get().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    Runtime::Get().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Runtime::Get().routines().StopAllFor(this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    // Template arguments go first, as they may hold "::" too: "engine::Pool<game::Enemy>" becomes
    // "engine::Pool", then "Pool".
    if (const size_t template_start = full.find('<'); template_start != std::string::npos)
        full = full.substr(0, template_start);
    if (const size_t colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return full;
}

}  // namespace engine
