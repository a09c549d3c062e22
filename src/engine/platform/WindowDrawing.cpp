/*
 * Supplies the answers from which the game can choose between GPU and software drawing: an
 * override from the environment, a look at the X display that needs a window but no renderer, and
 * a check of the OpenGL behind a renderer already made. The three share no state, and both probes
 * answer false when they cannot tell.
 */
#include "engine/platform/WindowDrawing.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <string_view>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

namespace engine {

// Only an exact, case-sensitive match returns true; an unset or different value returns false and
// leaves out untouched.
bool ForcedWindowDrawing(WindowDrawing& out) {
    const char* value = SDL_getenv("TIDYSHOP_WINDOW_DRAWING");
    if (!value) return false;
    const std::string_view v(value);
    if (v == "software") {
        out = WindowDrawing::Software;
        return true;
    }
    if (v == "gpu") {
        out = WindowDrawing::Gpu;
        return true;
    }
    return false;
}

bool DisplayOffersOnlySoftwareGl(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // SDL has loaded Xlib already; asking it for one function adds no link to the game.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    // Starts true so that a missing XQueryExtension counts as unknown and the function returns
    // false.
    bool direct = true;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error) != 0 ||
                 query(info.info.x11.display, "DRI2", &opcode, &event, &error) != 0;
    }
    // A successful dlopen adds a reference even with RTLD_NOLOAD; this gives it back.
    dlclose(xlib);
    return !direct;
#else
    (void)window;
    return false;
#endif
}

bool RendererIsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Only the first six characters are compared, so "opengles2" passes as well as "opengl".
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // SDL's OpenGL renderers leave their context current.
    using GetString = const unsigned char*(SDLCALL*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    constexpr std::array kSoftware{"llvmpipe",    "softpipe",
                                   "SwiftShader", "Software Rasterizer",
                                   "GDI Generic", "Microsoft Basic Render"};
    for (const char* software : kSoftware)
        if (SDL_strcasestr(name, software)) return true;
    return false;
}

}  // namespace engine
