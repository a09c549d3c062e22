#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// Backends over SDL; engine-internal, Renderers installs them.
std::unique_ptr<IRenderer> CreateWindowRenderer(SDL_Renderer* renderer);
// The window drawn in software onto its surface; null with SDL's reason in `error`.
std::unique_ptr<IRenderer> CreateWindowSurfaceRenderer(SDL_Window* window, std::string& error);
// Null with the reason in `error` when SDL cannot make the surface.
std::unique_ptr<IRenderer> CreateOffscreenRenderer(int width, int height, std::string& error);

}  // namespace engine
