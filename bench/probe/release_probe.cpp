// One release on the full 6 x 6 board, for counting its instructions under callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='MeasuredRelease*' release_probe
// A few releases run first, so that caches and pools are as they are in play.
#include "support/KeepApart.h"
#include "support/SixBySixBoard.h"

namespace {

KEEP_APART void WarmUpRelease(benchsupport::SixBySixBoard& board) {
    benchsupport::ReleaseOneCellRight(board);
}

KEEP_APART void MeasuredRelease(benchsupport::SixBySixBoard& board) {
    benchsupport::ReleaseOneCellRight(board);
}

}  // namespace

int main() {
    benchsupport::SixBySixBoard board;
    for (int i = 0; i < 3; ++i) WarmUpRelease(board);
    MeasuredRelease(board);
    return board.drag->cycleTileDict.size() == 36 ? 0 : 1;
}
