// The heaviest frame and its floor in instructions, for callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*' frame_probe
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredCopy*' frame_probe
// Each is measured once, after a few of the same have run.
#include <cstdio>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "floor/ScreenCopy.h"
#include "support/HeldBand.h"
#include "support/KeepApart.h"

namespace {

KEEP_APART void WarmUpFrame(engine::App& app) {
    app.Step();
}

KEEP_APART void MeasuredFrame(engine::App& app) {
    app.Step();
}

KEEP_APART void MeasuredCopy(benchfloor::ScreenCopy& copy) {
    copy.Copy();
}

}  // namespace

int main() {
    std::string error;
    benchsupport::HeldBand board(error);
    if (!error.empty()) {
        std::fprintf(stderr, "frame_probe: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 3; ++i) WarmUpFrame(board.app);
    MeasuredFrame(board.app);
    benchfloor::ScreenCopy copy;
    MeasuredCopy(copy);
    return 0;
}
