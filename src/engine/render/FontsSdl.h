#pragma once

#include "engine/render/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The SDL_ttf font for a style, opened on first use and kept in a small cache; null when the
// UI font cannot be loaded. Engine-internal: for the SDL backends.
TTF_Font* FontFor(const TextStyle& style);

}  // namespace engine
