#pragma once

#include <string_view>

#include "engine/scene/SceneObject.h"

// Makes the template's objects on the UI manager's System layer, above every screen of the game,
// and returns its T component; null, with an error naming `owner`, when the template is unusable.
engine::SceneObject* InstantiateOnSystemLayer(std::string_view templateName, std::string_view owner);

template <class T>
T* OpenOnSystemLayer(std::string_view templateName, std::string_view owner) {
    engine::SceneObject* made = InstantiateOnSystemLayer(templateName, owner);
    return made ? made->GetComponent<T>() : nullptr;
}
