#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// The open game window, for the engine's SDL-backed services (renderer, text input, clipboard).
// Both are null in headless runs.
class SdlWindow {
  public:
    static SDL_Window* window();
    static SDL_Renderer* renderer();
    static void Set(SDL_Window* window, SDL_Renderer* renderer);
};

}  // namespace engine
