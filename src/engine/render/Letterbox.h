#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

// The largest centred area of the given aspect (width / height) inside an output of `size`
// pixels, in output pixels with the origin at the top-left. The rest shows as bars.
Rect Letterbox(Vector2 size, float aspect = 9.0f / 16.0f);

}  // namespace engine
