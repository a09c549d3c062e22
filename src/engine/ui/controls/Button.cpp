/*
 * Forwards primary-button clicks to onClick listeners, ignoring them while not interactable.
 */
#include "engine/ui/controls/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != 0 || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
