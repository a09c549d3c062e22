#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Image;

// A ring round an object (the control that has the keyboard's focus). Four
// bars drawn over everything, on a canvas of its own, following the object as it moves; hidden
// while there is none (or it is inactive).
class FocusRing : public Component {
  public:
    Ref<SceneObject> target;
    Color color{1.0f, 0.84f, 0.2f, 1};
    float thickness = 6;  // canvas units

    void Awake() override;
    void LateUpdate() override;

  private:
    Ref<Image> bars_[4];
};

}  // namespace engine
