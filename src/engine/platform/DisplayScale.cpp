/*
 * Works out a scale from the X11 desktop's settings. On SDL's x11 driver a GDK_SCALE of at least 1
 * is turned into a DPI; otherwise XResources fetches the server's resource text and XftDpi picks
 * the number out of it. ScaleFromDpi converts either one.
 */
#include "engine/platform/DisplayScale.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/WindowPlacement.h"

namespace engine {
namespace {

// The resource database the desktop loaded into the X server (xrdb), read through the libX11
// that SDL has loaded already: the engine does not link X11 itself.
std::string XResources() {
    // RTLD_NOLOAD yields a handle only if the library is already loaded. Either call takes one
    // reference, which dlclose gives back.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) return {};
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Resources = char* (*)(void*);
    auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    auto resources = reinterpret_cast<Resources>(dlsym(x11, "XResourceManagerString"));
    std::string text;
    if (open && close && resources) {
        if (void* display = open(nullptr)) {
            // Copied before the close, because the string belongs to the display.
            if (const char* all = resources(display)) text = all;
            close(display);
        }
    }
    dlclose(x11);
    return text;
}

// For a line "Xft.dpi: 192" atof skips the space and gives 192; without such a line the answer is
// 0.
double XftDpi(std::string_view resources) {
    constexpr std::string_view key = "Xft.dpi:";
    for (size_t at = 0; at < resources.size();) {
        const size_t end = std::min(resources.find('\n', at), resources.size());
        const std::string_view line = resources.substr(at, end - at);
        if (line.starts_with(key)) return std::atof(std::string(line.substr(key.size())).c_str());
        at = end + 1;
    }
    return 0;
}

}  // namespace

float X11DesktopScale() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return 1;
    if (const char* gdk = SDL_getenv("GDK_SCALE"); gdk && std::atof(gdk) >= 1)
        return ScaleFromDpi(96.0 * std::atof(gdk));
    return ScaleFromDpi(XftDpi(XResources()));
}

}  // namespace engine
