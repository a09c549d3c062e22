// The floor of the web figures: the least an SDL WebAssembly page does to show a frame. It opens a
// window the size of the canvas at the device pixel ratio, clears it and presents, once
// (bare.html) or every frame (bare.html?continuous). window.bare.firstFrameMs is the time of the
// first presented frame, as the game's page reports its own.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

static SDL_Renderer* renderer;
static int frame;

static void Present(void) {
    SDL_SetRenderDrawColor(renderer, (Uint8)(frame * 3), 0xe8, 0xc8, 0xff);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (frame++ == 0) EM_ASM(window.bare.firstFrameMs = performance.now(););
}

static void PresentOnce(void) {
    Present();
    emscripten_cancel_main_loop();
}

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, (int)(cssWidth * ratio), (int)(cssHeight * ratio), 0);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!window || !renderer) return 1;
    const int continuous = EM_ASM_INT(return location.search.indexOf('continuous') >= 0 ? 1 : 0;);
    emscripten_set_main_loop(continuous ? Present : PresentOnce, 0, 0);
    return 0;
}
