#include "engine/app/App.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/StartMark.h"
#include "engine/app/StartMemory.h"
#include "engine/assets/AsyncOperation.h"
#include "engine/assets/TemplateSpriteSource.h"
#include "engine/audio/Audio.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/SaveFaults.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/Platform.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"
#include "engine/render/WorkerPool.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

namespace engine {
namespace {
App* g_app = nullptr;
constexpr int64_t kFramesBeforeRest = 30;
constexpr double kRestSeconds = 1;
}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {
    if (g_app) throw std::logic_error("only one App may exist at a time");
    g_app = this;
}

App::~App() {
    runtime_.reset();  // components go while the platform still exists
    platform_.reset();
    g_app = nullptr;
}

App* App::Current() {
    return g_app;
}

namespace {
// What the main thread takes at once as it starts, faulted in on helper threads meanwhile: first
// the screen (and what the renderer and the scene take beside it), then a screen's worth for the
// first frame (the pages its pictures and text runs go on) in four parts, each on the heap as soon
// as it is done: the frame does not wait for the last. (The pictures are decoded and their copies
// made on the frames' workers, each thread on a heap of its own.)
void WarmStartMemory(Vector2 screen) {
    const size_t screenBytes = static_cast<size_t>(screen.x) * static_cast<size_t>(screen.y) * 4;
    const size_t quarter = screenBytes / 4;
    StartMemory::Warm({screenBytes + screenBytes / 8, quarter, quarter, quarter, quarter});
}
}  // namespace

void App::WarmUpFor(const AppOptions& options) {
    if (options.headless) WarmStartMemory(options.headlessScreen);
    Fonts::WarmUp();
    WorkerPool::Frames();  // its threads started while the start goes on
}

bool App::Init(std::string& error) {
    WarmUpFor(options_);
    if (options_.dataDir) Paths::SetPersistentData(*options_.dataDir);
    if (options_.seed) Random::Seed(*options_.seed);
    SaveFaults::Clear();  // each run tells each kind of failed save once
#ifdef __EMSCRIPTEN__
    // Saves go to the browser's storage; the log stays in memory, out of it.
    if (!options_.dataDir) UseBrowserStorage();
    ExpectLaterData();
    Log::OpenFile("/tmp/tidyshop.log");
#else
    if (options_.logToFile) Log::OpenFile(Paths::PersistentData() / "tidyshop.log");
#endif

    std::unique_ptr<IClock> clock;
    if (options_.headless) {
        platform_ = std::make_unique<HeadlessPlatform>(options_.headlessScreen);
        clock = std::make_unique<FixedClock>(options_.headlessFrameSeconds);
    } else {
        const auto placeFile =
            options_.keepWindowPlace ? Paths::PersistentData() / "window.json" : std::filesystem::path();
        platform_ = CreateWindowPlatform(options_.title, placeFile, error);
        if (!platform_) return false;
        MarkStart("platform");
        WarmStartMemory(platform_->ScreenSize());
        if (options_.fixedFrameTimeInWindow)
            clock = std::make_unique<FixedClock>(options_.headlessFrameSeconds);
        else
            clock = std::make_unique<WallClock>();
    }
    runtime_ = std::make_unique<Runtime>(std::move(clock));
    // Headless frames are repeatable: what loads in the background arrives on a fixed frame.
    AsyncOperation::SetDeliverNextFrame(options_.headless);
    // Headless runs never open a sound device; a window opens it after its first frame (Step)
    // and goes on silent without one.
    if (options_.headless)
        Audio::UseNull();
    else
        Audio::UseDeviceLater();
    runtime_->input().SetScreenHeight(platform_->ScreenSize().y);
    StartMemory::AwaitFirst();  // the screen's memory
    if (options_.headless) {
        const Vector2 screen = platform_->ScreenSize();
        Renderers::UseOffscreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    } else if (!Renderers::UseWindow(error)) {
        return false;
    } else {
        Renderers::Current()->SetLetterboxColor(options_.letterbox);
    }
    MarkStart("renderer");
    InstallTemplateSpriteSource();  // templates name sprites in the overlay, the resources and atlases
    return true;
}

void App::Step() {
    const PlatformEvents events = platform_->PumpEvents(runtime_->input());
    if (events.pauseChanged && events.paused != runtime_->paused()) {
        runtime_->Pause(events.paused);
        if (events.paused) Prefs::Save();  // the app may never come back from the background
    }
    // A window in the background keeps still: nothing sounds until it has the focus again.
    if (events.focusChanged) Audio::Hold(Audio::HoldReason::WindowUnfocused, !events.focused);
    if (IRenderer* renderer = Renderers::Current(); events.redraw && renderer) renderer->ForgetShownFrame();
    if (events.quit) RequestQuit();
    if (runtime_->quitRequested()) return;
    // Minimised, the game stands still as a phone app does in the background: no frames run, so
    // its timers wait too (the first frame back is no longer than the runtime's longest frame).
    if (events.idle) {
        platform_->WaitForEvents(0.1);
        return;
    }
    runtime_->Frame();
    const IRenderer* renderer = Renderers::Current();
    const bool drawn = !renderer || renderer->FrameDrawn();
    // The first present is a window's peak of memory (the driver builds its drawing state then):
    // the pictures the renderer has copied are let go before it.
    if (framesRun_ == 0 && platform_->windowed()) Texture::ReleaseAllCopiedPixels();
    platform_->Present(drawn);
    ++framesRun_;
#ifndef __EMSCRIPTEN__
    if (framesRun_ == 1) MarkStart("first-frame");  // the page marks its own
#endif
    if (framesRun_ == 1 && platform_->windowed()) Log::Info("[App] first frame presented");
    if (framesRun_ == 2) StartMemory::Settle();
    // At rest, a window waits for input instead of waking every refresh: after a while of
    // frames that changed nothing, with no tween playing and no routine due, until the earliest
    // timed routine or what a component asked to wake by (Runtime::WakeBy), and at most
    // kRestSeconds.
    framesUnchanged_ = drawn ? 0 : framesUnchanged_ + 1;
    // Coming to rest, the window keeps no pixels its renderer has copied: memory at rest is
    // what the screen shows.
    if (platform_->windowed() && framesUnchanged_ == kFramesBeforeRest) Texture::ReleaseAllCopiedPixels();
    // On the fixed frame time each step is one frame of the game's time whatever the wall clock
    // says: waiting would only hold the next frame back, and nothing would come due sooner.
    if (platform_->windowed() && !options_.fixedFrameTimeInWindow && framesUnchanged_ >= kFramesBeforeRest) {
        const double rest = std::min(SecondsOfRest(), kRestSeconds);
        if (rest > 0) platform_->WaitForEvents(rest);
    }
    if (options_.frames >= 0 && framesRun_ >= options_.frames)
        RequestQuit();
    else if (platform_->soundWaitsForGesture() ? events.gesture : framesRun_ == 1)
        Audio::OpenLateDevice();  // the window is on screen; what was asked for plays from now
}

double App::SecondsOfRest() const {
    if (PendingAsyncOperations() > 0) return 0;
    if (detail::TweenManager::Instance().CountWhere([](const detail::TweenCore&) { return true; }) > 0)
        return 0;
    const double woken = runtime_->wakeBy() - runtime_->timeState().unscaledTime;
    return std::max(0.0, std::min(runtime_->routines().SecondsUntilDue(), woken));
}

int App::Run() {
    if (options_.frames == 0) RequestQuit();
    while (!runtime_->quitRequested()) Step();
    MarkStart("frames-done");
    return 0;
}

int RunApp(std::unique_ptr<App> app) {
#ifdef __EMSCRIPTEN__
    // The browser calls Step once per display frame, from now on; the app lives with the page.
    RunInBrowser(std::move(app));
    return 0;
#else
    return app->Run();
#endif
}

void App::RequestQuit() {
    if (!runtime_ || runtime_->quitRequested()) return;
    runtime_->Quit();
    Prefs::Save();
}

bool App::quitRequested() const {
    return runtime_ && runtime_->quitRequested();
}

}  // namespace engine
