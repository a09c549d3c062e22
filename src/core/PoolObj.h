#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}

// Sits on every template that PoolMgr hands out: how many objects of it may be in use at once.
// Both values are set on the template.
class PoolObj : public engine::Component {
  public:
    int32_t maxNum = 0;
    engine::Ref<engine::SceneObject> customParent;

    // Lets templates name the component "PoolObj" with its two fields.
    static void RegisterType();
};
