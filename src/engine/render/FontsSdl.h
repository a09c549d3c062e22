#pragma once

#include "engine/render/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The SDL_ttf font set to a style (one face for all styles, opened on first use): valid for that
// style until the next call. Null when the UI font cannot be loaded. Engine-internal: for the
// SDL backends.
TTF_Font* FontFor(const TextStyle& style);

}  // namespace engine
