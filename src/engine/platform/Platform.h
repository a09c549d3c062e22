#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/Vector.h"

namespace engine {

class InputState;

// What the app loop tells the runtime after pumping the platform's events.
struct PlatformEvents {
    bool quit = false;
    bool pauseChanged = false;
    bool paused = false;
    bool redraw = false;  // the window lost what it showed: the next frame is drawn in full
    bool focusChanged = false;
    bool focused = true;
    bool idle = false;     // nothing shows (the window is minimised): no frame is worth running
    bool gesture = false;  // a press, touch or key: the player is there (browsers allow sound after one)
};

// The window (or its absence): events in, frames out.
class IPlatform {
  public:
    virtual ~IPlatform() = default;
    virtual bool windowed() const = 0;
    // Screen size in pixels, the size the canvas lays out against.
    virtual Vector2 ScreenSize() const = 0;
    virtual PlatformEvents PumpEvents(InputState& input) = 0;
    // Shows the frame drawn; when the renderer drew nothing new (`drawn` false), the screen keeps
    // what it shows and the frame's time is waited out as presenting it would have.
    virtual void Present(bool drawn) = 0;
    // While idle (minimised) or at rest: waits until the next event comes or `seconds` have
    // passed, instead of running frames.
    virtual void WaitForEvents(double seconds) { (void)seconds; }
    // Sound may start only after the player's first press, touch or key (browsers); otherwise it
    // starts once the first frame is on screen.
    virtual bool soundWaitsForGesture() const { return false; }
};

// No window and no audio device: the screen is a fixed size and input comes by injection.
class HeadlessPlatform final : public IPlatform {
  public:
    explicit HeadlessPlatform(Vector2 screen) : screen_(screen) {}
    bool windowed() const override { return false; }
    Vector2 ScreenSize() const override { return screen_; }
    PlatformEvents PumpEvents(InputState&) override { return {}; }
    void Present(bool) override {}

  private:
    Vector2 screen_;
};

// Opens the game window at its place (SdlWindowPlace); on failure returns null and says why in
// `error`. The window's place is read from and kept in `windowStateFile` unless it is empty.
std::unique_ptr<IPlatform> CreateWindowPlatform(const std::string& title,
                                                const std::filesystem::path& windowStateFile,
                                                std::string& error);

}  // namespace engine
