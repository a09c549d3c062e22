/*
 * Paints the caret as one flat rectangle in its draw colour.
 */
#include "engine/ui/controls/InputCaret.h"

#include "engine/render/Renderer.h"

namespace engine {

void InputCaret::Draw(IRenderer& renderer) {
    renderer.FillRect(worldRect(), drawColor());
}

}  // namespace engine
