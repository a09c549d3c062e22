#include "engine/platform/SdlWindowPlace.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/DisplayScale.h"
#include "engine/platform/WindowPlacement.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The browser's window is the page's canvas, which no window manager frames.
constexpr bool kFramed = false;
#else
constexpr bool kFramed = true;
#endif

constexpr int kMinimumWidth = 270;
constexpr int kMinimumHeight = 480;

std::vector<PixelRect> UsableAreas() {
    std::vector<PixelRect> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The frame reckoned with before the window manager says its own: a usual title bar.
WindowFrame UsualFrame(float scale) {
    return {static_cast<int>(30 * scale), 0, 0, 0};
}

// The frame the window manager puts round the window, once it has said (not at all without one).
std::optional<WindowFrame> ReportedFrame(SDL_Window* window) {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        return std::nullopt;
    if (frame.top + frame.left + frame.bottom + frame.right <= 0) return std::nullopt;
    return frame;
}

// Asks for a client area. SDL 2.26 on X11 takes the frame the window manager reported off the
// position it hands on, which the window manager takes as the frame's corner; before the window
// manager has said, it hands the position on as it is: `frame` is the one reckoned with then.
void AskFor(SDL_Window* window, const PixelRect& client, const WindowFrame& frame = {}) {
    SDL_SetWindowSize(window, client.w, client.h);
    SDL_SetWindowPosition(window, client.x - frame.left, client.y - frame.top);
}

// Where the client area really is. SDL answers with the position last asked for until the window
// manager's ConfigureNotify says otherwise, and a window manager that finds the frame already
// where it was asked to go sends none: after our own requests SDL's answer can be a frame's
// height off. On X11 the server is asked itself, through the libX11 that SDL has loaded.
PixelRect ClientArea(SDL_Window* window) {
    PixelRect at;
    SDL_GetWindowPosition(window, &at.x, &at.y);
    SDL_GetWindowSize(window, &at.w, &at.h);
#ifndef __EMSCRIPTEN__
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return at;
    using Root = unsigned long (*)(void*);
    using Translate = int (*)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*);
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    static auto root = x11 ? reinterpret_cast<Root>(dlsym(x11, "XDefaultRootWindow")) : nullptr;
    static auto translate = x11 ? reinterpret_cast<Translate>(dlsym(x11, "XTranslateCoordinates")) : nullptr;
    if (!root || !translate) return at;
    int x = 0, y = 0;
    unsigned long child = 0;
    if (translate(info.info.x11.display, info.info.x11.window, root(info.info.x11.display), 0, 0, &x, &y,
                  &child)) {
        at.x = x;
        at.y = y;
    }
#endif
    return at;
}

std::optional<WindowState> ReadState(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    std::string error;
    const auto text = File::ReadAllText(file, error);
    if (!text) return std::nullopt;
    auto state = ParseWindowState(*text);
    if (!state)
        Log::Warning("[Window] {0} is not a window place; the window opens at its usual place",
                     file.string());
    return state;
}

PixelRect Minimum(float scale) {
    return {0, 0, static_cast<int>(kMinimumWidth * scale), static_cast<int>(kMinimumHeight * scale)};
}

// The usable area of the display the window starts on: the one under its centre, else (no window
// yet) the first.
PixelRect StartDisplay(SDL_Window* window) {
    int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0) index = 0;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(index, &r) != 0 && SDL_GetDisplayBounds(index, &r) != 0)
        return {0, 0, 540, 960};
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

std::optional<SdlWindowPlace> SdlWindowPlace::Open(const std::string& title, int flags,
                                                   const std::filesystem::path& stateFile,
                                                   std::string& error) {
    const float scale = X11DesktopScale();
    SdlWindowPlace place(nullptr, stateFile, scale, ReadState(stateFile));
    // Made at its place: a window manager places a new window by the position it was made with
    // (openbox ignores a later move of the window before it is shown).
    const WindowFrame frame = UsualFrame(scale);
    const PixelRect at = place.PlaceFor(frame);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), at.x - frame.left, at.y - frame.top, at.w, at.h,
                                          static_cast<Uint32>(flags) | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = SDL_GetError();
        return std::nullopt;
    }
    place.window_ = window;
    const PixelRect minimum = Minimum(scale);
    SDL_SetWindowMinimumSize(window, minimum.w, minimum.h);
    SDL_ShowWindow(window);
    place.settling_ = PlaceSettling(SDL_GetTicks64());
    const PixelRect usable = StartDisplay(window);
    Log::Info("[Window] display {0},{1} {2}x{3} usable, scale {4}: window {5}x{6} at {7},{8}", usable.x,
              usable.y, usable.w, usable.h, scale, at.w, at.h, at.x, at.y);
    if (place.saved_ && place.saved_->fullscreen) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The windowed place is the one saved until the player leaves fullscreen.
        place.x_ = place.saved_->client.x;
        place.y_ = place.saved_->client.y;
        place.w_ = place.saved_->client.w;
        place.h_ = place.saved_->client.h;
    } else {
        place.ReadPlace();
    }
    return place;
}

SdlWindowPlace::SdlWindowPlace(SDL_Window* window, std::filesystem::path stateFile, float scale,
                               std::optional<WindowState> saved)
    : window_(window), stateFile_(std::move(stateFile)), scale_(scale), saved_(saved), settling_(0) {}

PixelRect SdlWindowPlace::PlaceFor(const WindowFrame& frame) const {
    if (saved_ && FitsADisplay(saved_->client, frame, UsableAreas())) return saved_->client;
    return PortraitPlacement(StartDisplay(window_), frame, Minimum(scale_));
}

void SdlWindowPlace::Settle() {
    if (!kFramed || settling_.done()) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        settling_.Suspend();
        return;
    }
    const Uint64 now = SDL_GetTicks64();
    if (const auto next = settling_.nextStepMs(); next && now < *next) return;
    const PixelRect client = ClientArea(window_);
    const auto frame = ReportedFrame(window_);
    const auto ask = settling_.Step(now, frame, client, [this](const WindowFrame& f) { return PlaceFor(f); });
    if (ask) AskFor(window_, *ask);
    if (!settling_.done()) return;
    ReadPlace();
    if (frame)
        Log::Info("[Window] the window manager's frame {0},{1},{2},{3}: window {4}x{5} at {6},{7}",
                  frame->top, frame->left, frame->bottom, frame->right, w_, h_, x_, y_);
}

std::optional<int> SdlWindowPlace::MsUntilSettle() const {
    const auto next = settling_.nextStepMs();
    if (!kFramed || !next) return std::nullopt;
    const Uint64 now = SDL_GetTicks64();
    return *next > now ? static_cast<int>(*next - now) : 0;
}

bool SdlWindowPlace::HandleKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    const bool toggle = key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
    if (!toggle) return false;
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) ToggleFullscreen();
    return true;
}

void SdlWindowPlace::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("[Window] fullscreen cannot be switched: {0}", SDL_GetError());
        return;
    }
    // The window manager puts the window back where it was before fullscreen.
}

void SdlWindowPlace::Track(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    if (event.window.event != SDL_WINDOWEVENT_MOVED && event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED)
        return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    ReadPlace();
}

void SdlWindowPlace::ReadPlace() {
    const PixelRect at = ClientArea(window_);
    x_ = at.x;
    y_ = at.y;
    w_ = at.w;
    h_ = at.h;
}

void SdlWindowPlace::Save() const {
    if (stateFile_.empty()) return;
    WindowState state;
    state.client = {x_, y_, w_, h_};
    state.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    try {
        File::WriteAllTextAtomic(stateFile_, WindowStateText(state));
    } catch (const std::exception& e) {
        Log::Warning("[Window] the window's place cannot be kept in {0}: {1}", stateFile_.string(), e.what());
    }
}

}  // namespace engine
