#pragma once

namespace engine {

// Any thread: a window resting until its next input or timer looks again at once. What a worker
// thread hands to the main thread (a solver's answer, an advert's reward) calls it, so that it
// shows on the next frame and not when the rest would have ended (up to a second later).
void WakeMainLoop();

}  // namespace engine
