/*
 * Turns the time within a loop into eased progress for ApplyValue, running odd Yoyo loops
 * backwards and counting earlier loops for Incremental.
 */
#include "engine/tween/TweenerCore.h"

namespace engine::detail {

void TweenerCore::ApplyAt(int cycle, double local) {
    // A loop without length counts as finished, which also avoids dividing by zero.
    double progress = duration > 0 ? local / duration : 1;
    if (loopType == LoopType::Yoyo && cycle % 2 == 1) progress = 1 - progress;
    const int loopsDone = loopType == LoopType::Incremental ? cycle : 0;
    ApplyValue(ApplyEase(ease, static_cast<float>(progress)), loopsDone);
}

}  // namespace engine::detail
