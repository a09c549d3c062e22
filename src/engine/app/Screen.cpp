#include "engine/app/Screen.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

namespace engine {

int Screen::width() {
    App* app = App::Current();
    return app ? static_cast<int>(app->platform().ScreenSize().x) : 1080;
}

int Screen::height() {
    App* app = App::Current();
    return app ? static_cast<int>(app->platform().ScreenSize().y) : 1920;
}

namespace {

// The first haptic device, opened on first use and kept; null when there is none (desktops,
// headless runs). SDL closes it when the app quits.
SDL_Haptic* Rumbler() {
    static SDL_Haptic* haptic = []() -> SDL_Haptic* {
        if (!SdlWindow::window()) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return nullptr;
        SDL_Haptic* device = SDL_HapticOpen(0);
        if (device && SDL_HapticRumbleInit(device) != 0) {
            SDL_HapticClose(device);
            return nullptr;
        }
        return device;
    }();
    return haptic;
}

}  // namespace

void Device::Vibrate() {
    constexpr float kStrength = 0.6f;
    constexpr Uint32 kMilliseconds = 150;
    if (SDL_Haptic* haptic = Rumbler(); haptic && SDL_HapticRumblePlay(haptic, kStrength, kMilliseconds) == 0)
        return;
    Log::Info("Device vibrate");
}

namespace {
// Without a window the clipboard lives in the process, so that headless runs and tests see it.
std::string& HeadlessClipboard() {
    static std::string text;
    return text;
}
std::string& LastOpened() {
    static std::string url;
    return url;
}
}  // namespace

bool System::IsOpenableURL(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

bool System::OpenURL(const char* url) {
    if (!url || !IsOpenableURL(url)) {
        Log::Warning("[System] only https links are opened");
        return false;
    }
    LastOpened() = url;
    if (!SdlWindow::window()) return true;
#ifdef __EMSCRIPTEN__
    OpenInNewTab(url);
    return true;
#else
    return SDL_OpenURL(url) == 0;
#endif
}

std::string System::LastOpenedURL() {
    return LastOpened();
}

bool System::SetClipboardText(const char* text) {
    if (!text) return false;
#ifdef __EMSCRIPTEN__
    // SDL has no clipboard in the browser: the page's is written, and the text kept to read back.
    CopyToClipboard(text);
    HeadlessClipboard() = text;
    return true;
#else
    if (!SdlWindow::window()) {
        HeadlessClipboard() = text;
        return true;
    }
    return SDL_SetClipboardText(text) == 0;
#endif
}

std::string System::GetClipboardText() {
#ifdef __EMSCRIPTEN__
    return HeadlessClipboard();
#endif
    if (!SdlWindow::window()) return HeadlessClipboard();
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void System::Quit() {
    if (App* app = App::Current()) app->RequestQuit();
}

}  // namespace engine
