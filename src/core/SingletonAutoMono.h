#pragma once

#include "core/TypeNameOf.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

// A component singleton that makes its own scene object on first use and keeps it alive
// across scene changes. Once the app quits, Instance hands out nothing, so late calls during
// shutdown do not bring a manager back to life.
template <class T>
class SingletonAutoMono : public engine::Component {
  public:
    static T* Instance() {
        if (isQuitting) return nullptr;
        if (!instance_) {
            RegisterReset();
            engine::SceneObject* host = engine::SceneObject::Create(HostName());
            engine::DontDestroyOnLoad(host);
            // Awake (below) records the instance; set it here too in case the derived Awake
            // was overridden without calling the base.
            T* made = host->AddComponent<T>();
            if (!instance_) instance_ = made;
        }
        return instance_.get();
    }

    static inline bool isQuitting = false;

    void Awake() override {
        RegisterReset();
        if (instance_ && instance_.get() != static_cast<T*>(this)) {
            engine::Destroy(gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        engine::DontDestroyOnLoad(gameObject());
    }

    void OnApplicationQuit() override { isQuitting = true; }

  protected:
    // True when this component lost to an earlier instance and is on its way out.
    bool IsDuplicate() const { return instance_.get() != static_cast<const T*>(this); }

  private:
    // The host object is named after the class, e.g. "GameManager".
    static std::string HostName() { return TypeNameOf<T>(); }
    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        engine::Runtime::AddStaticReset([] {
            instance_.reset();
            isQuitting = false;
        });
    }

    static inline engine::Ref<T> instance_;
};
