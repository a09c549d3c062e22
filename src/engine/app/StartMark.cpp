/*
 * Reports a named stage of the start, as a browser performance mark or, when switched on, a line
 * on standard error.
 */
#include "engine/app/StartMark.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <chrono>
#include <cstdio>
#include <cstdlib>
#endif

namespace engine {

void MarkStart([[maybe_unused]] const char* stage) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ performance.mark('tidyshop-' + UTF8ToString($0)); }, stage);
#else
    // The environment is read on the first call only.
    static const bool on = std::getenv("TIDYSHOP_START_MARKS") != nullptr;
    if (on) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "mark %s %.3f\n", stage, std::chrono::duration<double, std::milli>(now).count());
    }
#endif
}

}  // namespace engine
