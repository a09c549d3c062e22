#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/SdlWindowPlace.h"
#include "engine/platform/WebTextEntry.h"
#include "engine/platform/WindowDrawing.h"
#include "engine/render/Letterbox.h"
#include "engine/ui/controls/TextInput.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

std::optional<KeyCode> ToKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_r:
            return KeyCode::R;
        case SDLK_h:
            return KeyCode::H;
        case SDLK_AC_BACK:  // a phone's Back key
            return KeyCode::Escape;
        default:
            return std::nullopt;
    }
}

class SdlWindowPlatform final : public IPlatform {
  public:
    // Without a renderer the game draws the window's surface itself.
    SdlWindowPlatform(SdlWindowPlace place, SDL_Renderer* renderer)
        : window_(place.window()), renderer_(renderer), place_(std::move(place)) {
        SdlWindow::Set(window_, renderer);
        // Text arrives only while an input field has focus, so typing never reaches the board.
        SDL_StopTextInput();
        if (kBrowser)
            WebTextEntry::Install();
        else
            TextInput::SetHooks(&SDL_StartTextInput, &SDL_StopTextInput);
        SDL_RendererInfo info{};
        // Drawn onto the surface, frames keep to the display's refresh as a synchronised present
        // would, unless SDL_RENDER_VSYNC=0 says otherwise as it does for SDL's renderers.
        vsync_ = renderer ? SDL_GetRendererInfo(renderer, &info) == 0 &&
                                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0
                          : SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_TRUE) == SDL_TRUE;
        lastFrame_ = SDL_GetPerformanceCounter();
    }
    ~SdlWindowPlatform() override {
        place_.Save();
        if (kBrowser)
            WebTextEntry::Uninstall();
        else
            TextInput::SetHooks(nullptr, nullptr);
        SdlWindow::Set(nullptr, nullptr);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool windowed() const override { return true; }

    bool soundWaitsForGesture() const override { return kBrowser; }

    // The portrait area of the window; the rest shows as bars.
    Vector2 ScreenSize() const override { return PortraitArea().size(); }

    PlatformEvents PumpEvents(InputState& input) override {
        PlatformEvents out;
        const Rect area = PortraitArea();
        input.SetScreenHeight(area.height);
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        OutputSize(pw, ph);
        // Mouse events come in window points; the screen is in pixels (hi-DPI) and starts at
        // the portrait area's corner.
        const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
        const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
        auto point = [&](float x, float y) { return Vector2{x * sx - area.x, y * sy - area.y}; };
        // SDL gives fingers as fractions of the renderer's viewport as it was when the event came
        // (SDL_RendererEventWatch), not of the window: back to output pixels through that viewport.
        SDL_Rect viewport{};
        if (renderer_) SDL_RenderGetViewport(renderer_, &viewport);
        if (viewport.w <= 0 || viewport.h <= 0) viewport = SDL_Rect{0, 0, pw, ph};
        auto fingerPoint = [&](float nx, float ny) {
            return Vector2{static_cast<float>(viewport.x) + nx * static_cast<float>(viewport.w) - area.x,
                           static_cast<float>(viewport.y) + ny * static_cast<float>(viewport.h) - area.y};
        };
        WebTextEntry::Pump(input);
        place_.Settle();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            InputEvent ev;
            place_.Track(e);
            if (place_.HandleKey(e)) continue;
            switch (e.type) {
                case SDL_QUIT:
                    out.quit = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    out.pauseChanged = true;
                    out.paused = true;
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    out.pauseChanged = true;
                    out.paused = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        out.pauseChanged = true;
                        out.paused = true;
                        minimised_ = true;
                    } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                        out.pauseChanged = true;
                        out.paused = false;
                        out.redraw = true;
                        minimised_ = false;
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                               e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        out.focusChanged = true;
                        out.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                               e.window.event == SDL_WINDOWEVENT_SHOWN ||
                               e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                               e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                        out.redraw = true;
                    }
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    out.redraw = true;
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    ev.kind = InputEvent::Kind::PointerMove;
                    ev.position = point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    input.Queue(ev);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    out.gesture = out.gesture || e.type == SDL_MOUSEBUTTONDOWN;
                    if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
                    ev.kind = InputEvent::Kind::PointerButton;
                    ev.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
                    ev.down = e.type == SDL_MOUSEBUTTONDOWN;
                    ev.position = point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    input.Queue(ev);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    out.gesture = out.gesture || e.type == SDL_FINGERUP;
                    ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchBegan
                              : e.type == SDL_FINGERUP ? InputEvent::Kind::TouchEnded
                                                       : InputEvent::Kind::TouchMoved;
                    ev.position = fingerPoint(e.tfinger.x, e.tfinger.y);
                    input.Queue(ev);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    out.gesture = out.gesture || e.type == SDL_KEYDOWN;
                    if (auto key = ToKey(e.key.keysym.sym)) {
                        ev.kind = InputEvent::Kind::Key;
                        ev.key = *key;
                        ev.down = e.type == SDL_KEYDOWN;
                        ev.repeat = e.key.repeat != 0;
                        ev.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                        input.Queue(ev);
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                    ev.kind = InputEvent::Kind::Wheel;
                    ev.wheel =
                        e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                    input.Queue(ev);
                    break;
                case SDL_TEXTINPUT:
                    ev.kind = InputEvent::Kind::Text;
                    ev.text = e.text.text;
                    input.Queue(ev);
                    break;
                default:
                    break;
            }
        }
        out.idle = minimised_;
        return out;
    }

    void Present(bool drawn) override {
        if (drawn && renderer_) {
            SDL_RenderPresent(renderer_);
        } else if (drawn) {
            // The renderer has put the frame on the surface; nothing waits for the display there.
            SDL_UpdateWindowSurface(window_);
            if (vsync_) WaitOutFrame();
        } else if (vsync_ && !BrowserPacesFrames()) {
            WaitOutFrame();
        }
        lastFrame_ = SDL_GetPerformanceCounter();
    }

    void WaitForEvents(double seconds) override {
        // Left in the queue for the next frame to read. While the window's place settles, the
        // frame after the wait looks at it again.
        int ms = std::max(1, static_cast<int>(seconds * 1000.0));
        if (const auto settle = place_.MsUntilSettle()) ms = std::clamp(*settle, 1, ms);
        SDL_WaitEventTimeout(nullptr, ms);
        lastFrame_ = SDL_GetPerformanceCounter();
    }

  private:
    // In a browser each frame is one display frame already; waiting would block the page.
    static constexpr bool BrowserPacesFrames() { return kBrowser; }

    // What a synchronised present would have waited for: the rest of the display's refresh
    // period since the last frame. Without vsync, frames follow each other as fast as they come.
    void WaitOutFrame() const {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                           ? mode.refresh_rate
                           : 60;
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastFrame_) /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        const double rest = 1.0 / hz - elapsed;
        if (rest > 0) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }

    // The drawable's pixels: the renderer's output, or the window's surface (hi-DPI pixels).
    void OutputSize(int& w, int& h) const {
        if (renderer_)
            SDL_GetRendererOutputSize(renderer_, &w, &h);
        else
            SDL_GetWindowSizeInPixels(window_, &w, &h);
    }

    Rect PortraitArea() const {
        int w = 0, h = 0;
        OutputSize(w, h);
        return Letterbox({static_cast<float>(w), static_cast<float>(h)});
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlWindowPlace place_;
    bool minimised_ = false;
    bool vsync_ = false;
    Uint64 lastFrame_ = 0;
};

// SDL's accelerated renderer, or none when the game is to draw the window's surface itself: asked
// for, on a display without direct rendering, or when the renderer SDL made runs its OpenGL on
// the processor (then it is let go again).
SDL_Renderer* ChooseRenderer(SDL_Window* window) {
    WindowDrawing forced = WindowDrawing::Gpu;
    const bool isForced = ForcedWindowDrawing(forced);
    const Uint64 asked = SDL_GetPerformanceCounter();
    auto took = [asked] {
        return static_cast<double>(SDL_GetPerformanceCounter() - asked) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    };
    if (!kBrowser && (isForced ? forced == WindowDrawing::Software : DisplayOffersOnlySoftwareGl(window))) {
        Log::Info("[Window] drawn in software ({0}; {1:.2f} ms to tell)",
                  isForced ? "asked for" : "no direct rendering", took());
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!kBrowser && renderer && !isForced && RendererIsSoftwareGl(renderer)) {
        Log::Info("[Window] drawn in software (OpenGL runs on the processor; {0:.2f} ms to tell)", took());
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace

std::unique_ptr<IPlatform> CreateWindowPlatform(const std::string& title,
                                                const std::filesystem::path& windowStateFile,
                                                std::string& error) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window's surface, when the game draws it, is plain memory put on the window, never
    // the texture of a second, OpenGL renderer (SDL reads this when video starts).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL quietly falls back to a driver that shows nothing; say so instead.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display found";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // On a hi-DPI display the drawable has the display's pixels and the canvas lays out on them.
    auto place =
        SdlWindowPlace::Open(title, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, windowStateFile, error);
    if (!place) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Window* window = place->window();
    SDL_Renderer* renderer = ChooseRenderer(window);
    if (!renderer && !SDL_GetWindowSurface(window)) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlWindowPlatform>(std::move(*place), renderer);
}

}  // namespace engine
