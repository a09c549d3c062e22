#pragma once

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

// A component singleton placed in a scene beforehand. The first one to come alive is the
// instance; a later one removes only itself. Instance never makes one.
template <class T>
class SingletonMono : public engine::Component {
  public:
    static T* Instance() { return instance_.get(); }

    void Awake() override {
        if (instance_ && instance_.get() != static_cast<T*>(this)) {
            engine::Destroy(this);
            return;
        }
        instance_ = static_cast<T*>(this);
        engine::DontDestroyOnLoad(gameObject());
    }

  private:
    static inline engine::Ref<T> instance_;
};
