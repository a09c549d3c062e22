#pragma once

namespace engine {

// Data that reaches the game after it has started: in the browser the first screen's files come
// with the page and the rest is fetched after the first frame. Until it has arrived, a scene
// load asked for waits (the scene shown goes on running), so that nothing of a later screen reads
// a file that is not there yet. Everywhere else every file is there from the start.
class LaterData {
  public:
    // The platform will deliver more data later (the browser build, at start).
    static void Expect();
    // It has arrived.
    static void Arrived();
    // True unless data is expected and has not arrived.
    static bool Ready();
};

}  // namespace engine
