/*
 * The clip rectangle is worked out afresh on each call, so it follows layout changes.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"

namespace engine {

Rect RectMask::worldClipRect() const {
    return gameObject()->rect().WorldRect();
}

}  // namespace engine
