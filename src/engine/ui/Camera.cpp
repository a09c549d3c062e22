/*
 * Finds the UI camera, answering null when no runtime exists to search.
 */
#include "engine/ui/Camera.h"

#include "engine/scene/Runtime.h"

namespace engine {

Camera* Camera::main() {
    return Runtime::Current() ? FindObjectOfType<Camera>() : nullptr;
}

}  // namespace engine
