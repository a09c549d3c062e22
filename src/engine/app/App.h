#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class IPlatform;
class Runtime;

struct AppOptions {
    bool headless = false;
    std::optional<std::string> dataDir;
    int64_t frames = -1;  // stop after this many frames; -1 runs until quit
    std::optional<uint64_t> seed;
    Vector2 headlessScreen{1080, 1920};
    // The window's place is kept in "window.json" in the persistent data folder.
    bool keepWindowPlace = true;
    // The log goes to "tidyshop.log" in the persistent data folder too, not only to stderr.
    bool logToFile = true;
    std::string title = "杂货店整理";
    // Beside the portrait screen in a window or page of another shape: the shop's wallpaper
    // cream, the background of the web page around the canvas and of the app manifest.
    Color letterbox{251 / 255.0f, 232 / 255.0f, 200 / 255.0f, 1};
    double headlessFrameSeconds = 1.0 / 60.0;
    // A window on the fixed frame time too (benchmarks that play the same frames as headless). It
    // never waits for input at rest: a frame unchanged is timed as what it costs.
    bool fixedFrameTimeInWindow = false;
};

// Owns the platform (window or headless screen) and the runtime, and runs the frame loop.
class App {
  public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current();

    // Starts, on threads of their own, what a start with these options will wait for: its memory
    // faulted in (headless: the window's size is known once it is open), the font opened and the
    // frames' workers started. Init does it too; called as soon as the options are known, it
    // overlaps more of the start.
    static void WarmUpFor(const AppOptions& options);
    // Opens the window or the headless screen; false with a reason when it cannot.
    bool Init(std::string& error);
    // Runs frames until something asks to quit (or the frame budget is spent); the exit code.
    int Run();
    // One frame: platform events, the runtime's frame, present.
    void Step();
    // Sends the quit notifications and stops the loop.
    void RequestQuit();
    bool quitRequested() const;

    Runtime& runtime() { return *runtime_; }
    IPlatform& platform() { return *platform_; }
    const AppOptions& options() const { return options_; }

  private:
    // Seconds the next frame can wait for input without anything being late (see Step).
    double SecondsOfRest() const;

    AppOptions options_;
    std::unique_ptr<IPlatform> platform_;
    std::unique_ptr<Runtime> runtime_;
    int64_t framesRun_ = 0;
    int64_t framesUnchanged_ = 0;
};

// Runs the app the platform's way and gives the exit code: here, frame after frame until it
// quits; in the browser, the browser's frames run it from now on and this returns at once while
// the app lives on with the page.
int RunApp(std::unique_ptr<App> app);

}  // namespace engine
