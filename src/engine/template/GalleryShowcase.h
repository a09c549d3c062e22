#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class Button;
class Dropdown;
class InputField;
class Label;
class ParticleEffect;
class Slider;
class Toggle;

// The development gallery's conductor: keeps a tween running, throws confetti at the start and
// whenever its button is clicked, and writes what the controls report into a status label, so
// that a person (or the driver) can see each control work.
class GalleryShowcase : public Component {
  public:
    Ref<SceneObject> pulseTarget;  // scaled up and down for ever
    Ref<ParticleEffect> confetti;
    Ref<Button> confettiButton;
    Ref<Toggle> toggle;
    Ref<Slider> slider;
    Ref<Dropdown> dropdown;
    Ref<InputField> inputField;
    Ref<Label> status;

    void Start() override;
    void OnDestroy() override;

  private:
    void Show(const std::string& text);

    Tween pulse_;
    int clicks_ = 0;
};

void RegisterGalleryShowcase();

}  // namespace engine
