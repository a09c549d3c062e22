/*
 * Turns elapsed time into a shown value and a run of callbacks. Advance makes a frame's seconds
 * into an absolute position for Goto, which shuts out nested moves and leaves the work to
 * GotoOnce; that finds the loop and the time within it for the subclass's ApplyAt. Callbacks may
 * kill the tween, so alive_ is read again between them.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::detail {
namespace {
// Frame times summed in floats drift below the exact end; this much short still counts as there.
constexpr double kEndSnapSeconds = 1e-5;

struct LoopPoint {
    int cycle;
    double local;
};
}  // namespace

double TweenCore::TotalDuration() const {
    if (infinite()) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
}

bool TweenCore::IsPlaying() const {
    if (!alive_) return false;
    const TweenCore* root = this;
    while (root->parent) root = root->parent;
    return root->alive_ && !root->paused && !root->completed_;
}

void TweenCore::Fire(const TweenCallback& callback) {
    if (!callback) return;
    const TweenCallback keep = callback;
    (*keep)();
}

void TweenCore::Goto(double target) {
    if (moving_) return;
    moving_ = true;
    GotoOnce(target);
    if (finishRequested_ && alive_) {
        // A CompleteAndKill asked for by a callback is carried out here, with moving_ still set so
        // that callbacks of this second pass cannot move the tween either.
        if (!infinite()) GotoOnce(TotalDuration());
        Kill(true);
    }
    finishRequested_ = false;
    moving_ = false;
}

void TweenCore::GotoOnce(double target) {
    if (!alive_ || TargetGone()) return;
    const double total = TotalDuration();
    target = std::clamp(target, 0.0, total);
    position_ = target;
    if (target < delay) {
        // Only a sequence playing backwards brings a started tween back into its delay.
        completed_ = false;
        // A tween never shown has no captured start value, so there is nothing to put back.
        // started_ stays set, and the start value is not read again on the way forward.
        if (applied_) {
            ApplyAt(0, 0);
            lastCycle_ = 0;
            lastLocal_ = 0;
        }
        return;
    }
    if (!started_) {
        started_ = true;
        CaptureStart();
        Fire(onStart);
        if (!alive_ || TargetGone()) return;
    }

    LoopPoint point{0, 0};
    if (duration > 0) {
        const double elapsed = target - delay;
        point.cycle = static_cast<int>(std::min(std::floor(elapsed / duration), 2e9));
        point.local = elapsed - point.cycle * duration;
        // The exact end belongs to the last loop, not to one after it. With delay 1, duration 2
        // and 3 loops, position 4.5 gives cycle 1 at 1.5, while position 7 gives cycle 3, turned
        // into cycle 2 at 2.
        if (!infinite() && point.cycle >= loops) point = {loops - 1, duration};
    }
    const bool wasApplied = applied_;
    const int previousCycle = lastCycle_;
    ApplyAt(point.cycle, point.local);
    applied_ = true;
    lastCycle_ = point.cycle;
    lastLocal_ = point.local;
    if (!alive_) return;

    Fire(onUpdate);
    if (!alive_) return;
    const bool done = !infinite() && target >= total;
    // The last loop ends without a rise in cycle, since the cycle is held at loops - 1, so
    // reaching the end is tested separately.
    if ((wasApplied && point.cycle > previousCycle) || (done && !completed_)) {
        Fire(onStepComplete);
        if (!alive_) return;
    }
    if (!done) {
        // Moving back from the end lets a later arrival fire onComplete again.
        completed_ = false;
    } else if (!completed_) {
        completed_ = true;
        Fire(onComplete);
    }
}

void TweenCore::Advance(double seconds) {
    double next = position_ + seconds;
    if (!infinite()) {
        const double total = TotalDuration();
        if (next >= total - kEndSnapSeconds) next = total;
    }
    Goto(next);
}

void TweenCore::CompleteAndKill() {
    if (!alive_) return;
    if (moving_) {
        finishRequested_ = true;
        return;
    }
    if (!infinite() && !TargetGone()) Goto(TotalDuration());
    // The target is checked again because callbacks fired by Goto may have destroyed it. If one of
    // them killed the tween, this call does nothing.
    Kill(!TargetGone());
}

void TweenCore::ResetPosition() {
    position_ = 0;
    completed_ = false;
}

void TweenCore::Rewind() {
    if (!alive_ || TargetGone()) return;
    ResetPosition();
    if (applied_) {
        ApplyAt(0, 0);
        lastCycle_ = 0;
        lastLocal_ = 0;
    }
}

void TweenCore::Kill(bool notify) {
    if (!alive_) return;
    // Cleared first, so that a Kill from a child or from onKill returns at once and onKill cannot
    // fire twice.
    alive_ = false;
    KillChildren();
    if (notify) Fire(onKill);
}

}  // namespace engine::detail
