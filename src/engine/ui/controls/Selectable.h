#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

// Tints a control's target graphic for each state (Graphic::tint, which multiplies its colour).
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of unscaled time
};

// Base of the controls the pointer operates: whether it can be used, and the colour tint of its
// target graphic following the pointer (hover, press) and the interactable flag.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    // Read every frame: switching it off takes effect in the next update (or at once with
    // SetInteractable).
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    void SetInteractable(bool value);
    // Interactable, and its object active and the component enabled.
    bool IsInteractable() const;

    // The graphic tinted; defaults to the first graphic on this object when the control awakes.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* graphic);

    SelectionState currentSelectionState() const { return state_; }
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    // Re-evaluates the state and starts the fade towards its tint (instant: no fade).
    void RefreshState(bool instant = false);
    virtual void OnStateChanged(SelectionState /*state*/) {}

  private:
    SelectionState EvaluateState() const;
    Color TintFor(SelectionState state) const;
    void ApplyTint(Color tint);

    Ref<Graphic> targetGraphic_;
    SelectionState state_ = SelectionState::Normal;
    bool pointerInside_ = false;
    bool pointerDown_ = false;

    // Fade of the tint.
    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    Color tintNow_ = Color::White();
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
};

}  // namespace engine
