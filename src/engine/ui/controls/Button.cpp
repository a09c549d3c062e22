/*
 * Primary clicks fire onClick; a refused click is announced only if the button's own interactable
 * flag is off.
 */
#include "engine/ui/controls/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != 0) return;
    if (!IsInteractable()) {
        if (!interactable && isActiveAndEnabled()) onClickWhileDisabled.Invoke();
        return;
    }
    onClick.Invoke();
}

}  // namespace engine
