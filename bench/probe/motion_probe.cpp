// A frame of play in motion, in the game's window or headless: level 7-12 with a 4-column band
// held and the pointer moved a pixel up or down every frame, so that no frame is the one before.
// Prints the nanoseconds a frame takes, the mean of --frames frames (default 300) after 30 that
// warm up; bench/goals.sh runs it under Xvfb both ways in turn.
//   motion_probe [--window] [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/HeldBand.h"

namespace {

void MoveHeld(benchsupport::HeldBand& board, int frame) {
    const float offset = frame % 2 == 0 ? 0.0f : -1.0f;
    benchsupport::Pointer(board.app, engine::InputEvent::Kind::PointerMove,
                          {board.held.x, board.held.y + offset});
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    long frames = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) window = true;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1L, std::atol(argv[++i]));
    }
    std::string error;
    benchsupport::HeldBand board(error, !window);
    if (!error.empty()) {
        std::fprintf(stderr, "motion_probe: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 30; ++i) MoveHeld(board, i);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) MoveHeld(board, static_cast<int>(i));
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(took).count() / frames));
    return 0;
}
