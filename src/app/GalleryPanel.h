#pragma once

#include <string>

#include "core/BasePanel.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Label;
class ParticleEffect;
class SceneObject;
}  // namespace engine

// The development gallery as a panel of the "ui" bundle: every control with Chinese text, a
// running tween and confetti, and a status line that reports what the controls do. The button,
// toggle and slider reach it through the panel's handlers by their object names; the dropdown
// and the input field are looked up by name.
class GalleryPanel : public BasePanel {
  public:
    engine::Ref<engine::SceneObject> pulseTarget;  // scaled up and down while shown
    engine::Ref<engine::ParticleEffect> confetti;

    void Awake() override;
    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;
    void SliderValueChange(const std::string& sliderName, float value) override;
    void ToggleValueChange(const std::string& toggleName, bool value) override;
    void OnDestroy() override;

  private:
    void Report(const std::string& text);

    engine::Tween pulse_;
    engine::Ref<engine::Label> status_;
    int clicks_ = 0;
};

// The gallery scene's one object: starts the asset bundles and asks the UI manager for the
// gallery panel, so the scene shows the panel the way the game shows its screens.
class GalleryScene : public engine::Component {
  public:
    void Start() override;
};

// Registers GalleryPanel and GalleryScene for templates; call before the gallery scene loads.
void RegisterGalleryPanel();
