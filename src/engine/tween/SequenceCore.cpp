/*
 * Keeps tweens and callbacks on one sorted timeline and moves a play head over it. Items enter
 * through Place, which extends the duration and remembers where Join puts the next one. Playing
 * comes in through ApplyAt, which turns a cycle and local time into play head positions and calls
 * Seek for each stretch between them. Seek fires the callbacks it crosses and moves the tweens
 * with Goto. Either may kill the sequence, so both methods test alive() before going on.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine::detail {
namespace {
// Play head position before anything has played, so that items at time 0 fire on the first frame.
constexpr double kBeforeStart = -1;
}  // namespace

SequenceCore::Item SequenceCore::TweenItem(double start, std::shared_ptr<TweenCore> tween) {
    Item item;
    item.start = start;
    item.tween = std::move(tween);
    return item;
}

SequenceCore::Item SequenceCore::CallbackItem(double start, TweenCallback callback) {
    Item item;
    item.start = start;
    item.callback = std::move(callback);
    return item;
}

// Others may still hold a child tween, and its parent is a raw pointer that would otherwise
// dangle.
SequenceCore::~SequenceCore() {
    for (auto& item : items_)
        if (item.tween) item.tween->parent = nullptr;
}

bool SequenceCore::CanChangeLayout() const {
    if (!alive()) return false;
    if (started()) {
        Log::Warning("A sequence cannot be changed once it has started playing");
        return false;
    }
    return true;
}

bool SequenceCore::CanNest(const std::shared_ptr<TweenCore>& tween) const {
    if (!CanChangeLayout()) return false;
    if (!tween || !tween->alive()) {
        Log::Warning("A dead tween cannot be added to a sequence");
        return false;
    }
    if (tween->parent) {
        Log::Warning("A tween can be in one sequence only");
        return false;
    }
    if (tween->started() || tween->position() > 0) {
        Log::Warning("A tween that has already played cannot be added to a sequence");
        return false;
    }
    // Walks up the chain of parents, because nesting an ancestor would make the sequences own each
    // other in a circle and never be freed.
    for (const TweenCore* up = this; up; up = up->parent) {
        if (up == tween.get()) {
            Log::Warning("A sequence cannot be added to itself");
            return false;
        }
    }
    return true;
}

// With a 2 s tween appended, then a 3 s one, then a 4 s one joined, the starts are 0, 2 and 2 and
// the duration ends at max(5, 2 + 4) = 6.
void SequenceCore::Place(Item item) {
    if (item.tween) {
        if (item.tween->infinite()) {
            Log::Warning("A tween inside a sequence cannot loop without end; it plays once");
            // Must come before the span is read, so that the span covers a single loop.
            item.tween->loops = 1;
        }
        item.tween->parent = this;
        item.span = item.tween->TotalDuration();
    }
    duration = std::max(duration, item.start + item.span);
    lastPlacedAt_ = item.start;
    // Finds the first item that starts later, so an equal start goes in behind those already
    // there.
    const auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                                     [](double start, const Item& other) { return start < other.start; });
    items_.insert(at, std::move(item));
}

void SequenceCore::ShiftAll(double seconds) {
    for (auto& item : items_) item.start += seconds;
    duration += seconds;
    lastPlacedAt_ += seconds;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
    if (!CanNest(tween)) return false;
    Place(TweenItem(duration, tween));
    return true;
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
    if (!CanNest(tween)) return false;
    Place(TweenItem(lastPlacedAt_, tween));
    return true;
}

bool SequenceCore::Insert(double time, const std::shared_ptr<TweenCore>& tween) {
    if (!CanNest(tween)) return false;
    Place(TweenItem(std::max(0.0, time), tween));
    return true;
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    if (!CanNest(tween)) return false;
    // Makes room before placing. Place has not yet cut an endless tween to one loop, so its length
    // is worked out here as the delay plus one loop.
    ShiftAll(tween->infinite() ? tween->delay + tween->duration : tween->TotalDuration());
    Place(TweenItem(0, tween));
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!CanChangeLayout()) return false;
    // A following Join starts together with the interval, not after it. Negative lengths count as
    // 0.
    lastPlacedAt_ = duration;
    duration += std::max(0.0, seconds);
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (!CanChangeLayout()) return false;
    ShiftAll(std::max(0.0, seconds));
    // Set after the shift, which moved it too, so that Join lines up with the new interval.
    lastPlacedAt_ = 0;
    return true;
}

bool SequenceCore::AppendCallback(TweenCallback callback) {
    // A callback has no span, so the duration stays put; a tween appended next gets the same start
    // and sits behind the callback.
    return InsertCallback(duration, std::move(callback));
}

bool SequenceCore::InsertCallback(double time, TweenCallback callback) {
    if (!CanChangeLayout()) return false;
    Place(CallbackItem(std::max(0.0, time), std::move(callback)));
    return true;
}

// Odd Yoyo loops run backwards: with a duration of 3, local time 1 in cycle 1 lies at 2.
double SequenceCore::Playhead(int cycle, double local) const {
    return loopType == LoopType::Yoyo && cycle % 2 == 1 ? duration - local : local;
}

void SequenceCore::ApplyAt(int cycle, double local) {
    int atCycle = 0;
    double from = kBeforeStart;
    if (applied_) {
        atCycle = lastCycle_;
        from = Playhead(lastCycle_, lastLocal_);
    }
    // Going back to an earlier loop rewinds everything and replays from cycle 0, firing the
    // callbacks on the way again.
    if (cycle < atCycle) {
        RewindItems();
        atCycle = 0;
        from = kBeforeStart;
    }
    // Finish every loop passed in this step, so callbacks fire and each tween ends where it should.
    while (atCycle < cycle) {
        const double loopEnd = Playhead(atCycle, duration);
        Seek(from, loopEnd);
        if (!alive()) return;
        ++atCycle;
        // Yoyo turns round at the loop's end, while the other types rewind and start over. With a
        // duration of 3, going from 2 in cycle 0 to 1 in cycle 1 seeks 2 to 3 then 3 to 2 for
        // Yoyo, but 2 to 3 then -1 to 1 otherwise.
        if (loopType == LoopType::Yoyo) {
            from = loopEnd;
        } else {
            RewindItems();
            from = kBeforeStart;
        }
    }
    Seek(from, Playhead(cycle, local));
}

void SequenceCore::Seek(double from, double to) {
    // Playing forwards visits items in time order and backwards in reverse, so where several
    // tweens drive one value the latest one passed has the last word.
    const bool forward = to >= from;
    const size_t count = items_.size();
    for (size_t k = 0; k < count; ++k) {
        Item& item = items_[forward ? k : count - 1 - k];
        if (item.callback) {
            const double at = item.start;
            // The starting point is left out and the end point counted, so a callback right where
            // two seeks meet fires once, even when Yoyo turns there.
            const bool crossed = forward ? (from < at && at <= to) : (to <= at && at < from);
            if (crossed) {
                Fire(item.callback);
                if (!alive()) return;
            }
            continue;
        }
        // An item at 2 with span 3 gets local time 2 when the head is at 4, and stays at 3 once it
        // is past 5.
        const double local = std::clamp(to - item.start, 0.0, item.span);
        // A tween is left untouched until the head first reaches it. That first visit goes to Goto
        // even at local time 0; later ones are skipped when the position has not changed.
        if (!item.reached) {
            if (to < item.start) continue;
            item.reached = true;
        } else if (local == item.tween->position()) {
            continue;
        }
        item.tween->Goto(local);
        if (!alive()) return;
    }
}

// Goes from last to first, so where several tweens drive one value the earliest is rewound last.
void SequenceCore::RewindItems() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->tween || !it->reached) continue;
        it->tween->Rewind();
        it->reached = false;
    }
}

void SequenceCore::Rewind() {
    if (!alive()) return;
    RewindItems();
    ResetPosition();
    // Makes the next ApplyAt begin before time 0, so callbacks placed at 0 fire again.
    applied_ = false;
    lastCycle_ = 0;
    lastLocal_ = 0;
}

// Works on the cores directly, since the public handles refuse to kill a nested tween.
void SequenceCore::KillChildren() {
    for (auto& item : items_)
        if (item.tween) item.tween->Kill(false);
}

}  // namespace engine::detail
