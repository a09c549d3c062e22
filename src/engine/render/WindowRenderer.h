#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Renderer;

namespace engine {

// Backends over SDL; engine-internal, Renderers installs them.
std::unique_ptr<IRenderer> CreateWindowRenderer(SDL_Renderer* renderer);
// Null with the reason in `error` when SDL cannot make the surface.
std::unique_ptr<IRenderer> CreateOffscreenRenderer(int width, int height, std::string& error);

}  // namespace engine
