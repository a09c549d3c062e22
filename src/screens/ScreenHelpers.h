#pragma once

#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/controls/Button.h"

class GamePanel;

// Shows or hides a control's object; nothing for none.
inline void SetVisible(engine::Component* component, bool visible) {
    if (component) component->gameObject()->SetActive(visible);
}

// The in-level screen when the UI manager has made it, else null.
GamePanel* InLevelScreen();

// Makes `handler` the only listener of the button's click (any listener the template carried is
// dropped) and returns its id, to be removed again when the panel goes.
template <class Panel>
engine::ListenerId AttachClick(engine::Button* button, Panel* panel, void (Panel::*handler)()) {
    if (!button) return {};
    button->onClick.RemoveAllListeners();
    engine::Ref<Panel> self(panel);
    return button->onClick.AddListener([self, handler] {
        if (self) (self.get()->*handler)();
    });
}

inline void DetachClick(engine::Button* button, engine::ListenerId id) {
    if (button) button->onClick.RemoveListener(id);
}
