// The heaviest frame and its floor in instructions, for callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*' frame_probe
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredCopy*' frame_probe
// Each is measured once, after a few of the same have run.
#include <cstdio>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "support/HeldBand.h"
#include "support/KeepApart.h"

namespace {

KEEP_APART void WarmUpFrame(engine::App& app) {
    app.Step();
}

KEEP_APART void MeasuredFrame(engine::App& app) {
    app.Step();
}

KEEP_APART void MeasuredCopy(engine::IRenderer& renderer, const engine::Texture& screen) {
    const engine::Rect whole{0, 0, 1080, 1920};
    renderer.DrawTexture(screen, whole, whole, engine::Color::White());
    renderer.EndFrame();  // the renderer hands what a frame drew to SDL at its end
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
    const engine::Texture screen = benchsupport::ScreenTexture();
    engine::IRenderer& renderer = *engine::Renderers::Current();
    const engine::Rect whole{0, 0, 1080, 1920};
    renderer.DrawTexture(screen, whole, whole, engine::Color::White());  // the upload
    renderer.EndFrame();
    MeasuredCopy(renderer, screen);
    return 0;
}
