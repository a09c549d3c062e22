#include "engine/app/Screen.h"

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <thread>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

extern char** environ;

namespace engine {

int Screen::width() {
    App* app = App::Current();
    // The fallback of 1080 by 1920 applies only while no App exists, and equals the default
    // headless screen in AppOptions.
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
    // The first call settles the result for the whole process, null included, so a device
    // connected later is not picked up.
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

std::function<bool(const std::string&, std::string&)>& TestOpener() {
    static std::function<bool(const std::string&, std::string&)> opener;
    return opener;
}

// SDL hands a link to xdg-open on Linux without learning whether it could be opened: it forks
// twice and reports success whatever happens next. The game runs xdg-open itself (the link as its
// one argument, no shell) and waits a little for its answer: an opener that gives up at once
// (no browser, no handler for https) says so by its exit status. One still running after the wait
// has started a browser in the foreground; that is taken as opened and reaped in the background.
#if defined(__linux__)
bool OpenWithXdgOpen(const char* url, std::string& why) {
    char program[] = "xdg-open";
    std::string link = url;
    char* argv[] = {program, link.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        why = "没有安装打开链接的程序（xdg-open）";
        return false;
    }
    for (int waited = 0; waited < 150; ++waited) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            why = WIFEXITED(status)
                      ? "没有能打开链接的程序（xdg-open 状态 " + std::to_string(WEXITSTATUS(status)) + "）"
                      : "打开链接的程序中途停止了（xdg-open）";
            return false;
        }
        SDL_Delay(10);
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}
#endif

void System::SetURLOpenerForTests(std::function<bool(const std::string& url, std::string& why)> opener) {
    TestOpener() = std::move(opener);
}

bool System::OpenURL(const char* url) {
    std::string why;
    return OpenURL(url, why);
}

bool System::OpenURL(const char* url, std::string& why) {
    if (!url || !IsOpenableURL(url)) {
        why = "只打开 https 链接";
        Log::Warning("[System] only https links are opened");
        return false;
    }
    LastOpened() = url;
    if (TestOpener()) return TestOpener()(url, why);
    if (!SdlWindow::window()) return true;
#if defined(__EMSCRIPTEN__)
    OpenInNewTab(url);
    return true;
#elif defined(__linux__)
    return OpenWithXdgOpen(url, why);
#else
    if (SDL_OpenURL(url) != 0) {
        why = SDL_GetError();
        return false;
    }
    return true;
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
    // Going through the App also saves the preferences; without an App nothing happens.
    if (App* app = App::Current()) app->RequestQuit();
}

}  // namespace engine
