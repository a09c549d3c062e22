#include "engine/app/StartMark.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void MarkStart([[maybe_unused]] const char* stage) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ performance.mark('tidyshop-' + UTF8ToString($0)); }, stage);
#endif
}

}  // namespace engine
