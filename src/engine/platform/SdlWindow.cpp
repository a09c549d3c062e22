/*
 * Keeps the current window and renderer pointers in two file-local globals, which Set replaces
 * together without taking ownership of either.
 */
#include "engine/platform/SdlWindow.h"

namespace engine {
namespace {
SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
}  // namespace

SDL_Window* SdlWindow::window() {
    return g_window;
}
SDL_Renderer* SdlWindow::renderer() {
    return g_renderer;
}
void SdlWindow::Set(SDL_Window* window, SDL_Renderer* renderer) {
    g_window = window;
    g_renderer = renderer;
}

}  // namespace engine
