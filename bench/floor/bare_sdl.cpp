// The floor of a cold start: a bare SDL program that opens a window and a renderer, clears and
// presents one frame, then quits. The window is the game's (540x960, the first accelerated
// renderer, else the software one); with --headless it is made by SDL's offscreen video driver.
// With --surface it is what the game's headless runs do: no video driver at all, SDL's software
// renderer drawing into a 1080x1920 surface in memory (the floor of the headless start).
//
// The floor of a game at rest: with --wait S it presents one frame, then waits for events for S
// seconds (SDL_WaitEventTimeout), redrawing only when the window is exposed.
//
// The floor of a steady frame: with --frames N it presents N frames, each the clear and one
// blended copy of a picture the size of the window; a run of N frames less a run of one is what
// N-1 such frames take.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An opaque picture the size of the window, uploaded once.
SDL_Texture* ScreenPicture(SDL_Renderer* renderer, int w, int h) {
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The clear and present of one frame, or N frames of the clear and one blended copy.
void DrawFrames(SDL_Renderer* renderer, int frames) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (frames <= 0) {
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Texture* picture = ScreenPicture(renderer, w, h);
    for (int i = 0; i < frames; ++i) {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    if (picture) SDL_DestroyTexture(picture);
}

int DrawIntoSurface(int frames) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    DrawFrames(renderer, frames);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool surface = false;
    int frames = 0;  // none asked for: one cleared frame, the cold start's floor
    double wait = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        if (std::strcmp(argv[i], "--surface") == 0) surface = true;
        if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) wait = std::atof(argv[++i]);
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    if (surface) return DrawIntoSurface(frames);
    // Headless: SDL's offscreen video driver, which shows nothing and needs no display.
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    DrawFrames(renderer, frames);
    std::printf("presented\n");  // bench/goals.sh times the start to this line
    std::fflush(stdout);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(wait * 1000);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now)) && e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) DrawFrames(renderer, 0);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
