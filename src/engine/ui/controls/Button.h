#pragma once

#include "engine/ui/controls/Selectable.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {

// A control that fires onClick when pressed and released on it with the primary button while
// it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<> onClick;
    // Pressed while not interactable (a skin the player cannot afford): the screen may say why.
    UIEvent<> onClickWhileDisabled;
    // Return presses it when no control has the keyboard's focus and it is on the screen.
    bool defaultButton = false;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
