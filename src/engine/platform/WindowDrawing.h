#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// How the game window is drawn. With a graphics card, SDL's accelerated renderer. When the only
// OpenGL on offer runs on the processor (llvmpipe, softpipe, SwiftShader: a virtual display, a
// remote one, a machine without a driver), the game's own software drawing, the one headless runs
// use, put on the window's surface: less memory and faster frames than that OpenGL.
enum class WindowDrawing { Gpu, Software };

// TIDYSHOP_WINDOW_DRAWING=software or =gpu, when set to one of them.
bool ForcedWindowDrawing(WindowDrawing& out);
// Known without loading OpenGL: an X display that offers no direct rendering (neither DRI3 nor
// DRI2, as Xvfb) gives only a software OpenGL. False where this cannot be told.
bool DisplayOffersOnlySoftwareGl(SDL_Window* window);
// Whether a renderer SDL made draws through a software OpenGL.
bool RendererIsSoftwareGl(SDL_Renderer* renderer);

}  // namespace engine
