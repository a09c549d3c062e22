/*
 * Decides whether the process may end without teardown, from an environment variable first and the
 * build second, and writes out buffered state before such an end.
 */
#include "engine/app/QuickEnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/app/BuiltWithSanitizer.h"
#include "engine/io/Prefs.h"
#include "engine/log/Log.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace engine {

bool EndsWithoutTeardown() {
#ifdef __EMSCRIPTEN__
    return false;  // the app lives on with the page
#else
    if (const char* choice = std::getenv("TIDYSHOP_TEARDOWN")) {
        if (std::strcmp(choice, "full") == 0) return false;
        if (std::strcmp(choice, "quick") == 0) return true;
    }
    return !BuiltWithSanitizer();
#endif
}

void EndWithoutTeardown(int code) {
    Prefs::Save();
    Log::CloseFile();
    std::cout.flush();
    std::cerr.flush();
    // _exit runs neither atexit handlers nor static destructors and flushes no stdio buffer, so
    // that is done here.
    std::fflush(nullptr);
#ifdef __EMSCRIPTEN__
    std::exit(code);
#else
    ::_exit(code);
#endif
}

}  // namespace engine
