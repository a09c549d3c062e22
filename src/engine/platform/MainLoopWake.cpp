#include "engine/platform/MainLoopWake.h"

#include <SDL.h>

namespace engine {

void WakeMainLoop() {
    // A resting window waits in SDL_WaitEventTimeout: any event ends the wait, and the frame's
    // event loop passes over one it does not know. Without a window (headless runs bring up no
    // video) nothing waits, and nothing would read the event.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

}  // namespace engine
