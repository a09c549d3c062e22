#include "engine/platform/SdlWindowPlace.h"

#include <SDL.h>

#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/DisplayScale.h"
#include "engine/platform/WindowPlacement.h"

namespace engine {
namespace {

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

// How long the window manager may take to say how large its frame is: up to half a second. The
// browser's window is the page's canvas, which no window manager frames: waiting there only held
// the first frame back by those half a second.
#ifdef __EMSCRIPTEN__
constexpr int kFrameTries = 0;
#else
constexpr int kFrameTries = 50;
#endif

// The window manager puts its frame round the window once it is shown; until it says how large
// that frame is, the place is reckoned with a usual title bar.
WindowFrame WaitForFrame(SDL_Window* window, float scale) {
    for (int tries = 0; tries < kFrameTries; ++tries) {
        SDL_PumpEvents();
        WindowFrame frame;
        if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
            frame.top + frame.left + frame.bottom + frame.right > 0)
            return frame;
        SDL_Delay(10);
    }
    const int title = static_cast<int>(30 * scale);
    return {title, 0, 0, 0};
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

// The usable area of the display the window starts on: the one under its centre, else the first.
PixelRect StartDisplay(SDL_Window* window) {
    int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0) index = 0;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(index, &r) != 0 && SDL_GetDisplayBounds(index, &r) != 0)
        return {0, 0, 540, 960};
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

SDL_Window* SdlWindowPlace::Open(const std::string& title, int flags, const std::filesystem::path& stateFile,
                                 std::string& error) {
    const float scale = X11DesktopScale();
    const PixelRect minimum = Minimum(scale);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, minimum.w,
                         minimum.h, static_cast<Uint32>(flags) | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, minimum.w, minimum.h);
    const auto saved = ReadState(stateFile);
    WindowFrame frame{static_cast<int>(30 * scale), 0, 0, 0};
    auto place = [&] {
        if (saved && FitsADisplay(saved->client, frame, UsableAreas())) return saved->client;
        return PortraitPlacement(StartDisplay(window), frame, minimum);
    };
    PixelRect at = place();
    SDL_SetWindowSize(window, at.w, at.h);
    SDL_SetWindowPosition(window, at.x, at.y);
    SDL_ShowWindow(window);
    // Now that the frame is known, the window is placed once more; a window manager may still
    // be placing it by its own rules meanwhile, so the place is checked and asked for again.
    frame = WaitForFrame(window, scale);
    at = place();
    // SDL 2.26 on X11 hands the position asked for to the window manager as the frame's corner
    // (openbox puts the frame there), but reports the client area's corner back.
    const PixelRect corner{at.x - frame.left, at.y - frame.top, at.w, at.h};
    for (int tries = 0; tries < 20; ++tries) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        if (x == at.x && y == at.y && w == at.w && h == at.h) break;
        SDL_SetWindowSize(window, corner.w, corner.h);
        SDL_SetWindowPosition(window, corner.x, corner.y);
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    const PixelRect usable = StartDisplay(window);
    Log::Info("[Window] display {0},{1} {2}x{3} usable, scale {4}: window {5}x{6} at {7},{8}", usable.x,
              usable.y, usable.w, usable.h, scale, at.w, at.h, at.x, at.y);
    if (saved && saved->fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return window;
}

SdlWindowPlace::SdlWindowPlace(SDL_Window* window, std::filesystem::path stateFile)
    : window_(window), stateFile_(std::move(stateFile)), scale_(X11DesktopScale()) {
    ReadPlace();
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        // Opened fullscreen from its state: the windowed place is the one saved.
        if (auto saved = ReadState(stateFile_)) {
            x_ = saved->client.x;
            y_ = saved->client.y;
            w_ = saved->client.w;
            h_ = saved->client.h;
        }
    }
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
    SDL_GetWindowPosition(window_, &x_, &y_);
    SDL_GetWindowSize(window_, &w_, &h_);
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
