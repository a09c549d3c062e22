/*
 * Holds the owning references to top-level tweens and advances them from one frame hook. Add
 * queues a tween in pending_, and Update moves it to active_, so active_ does not grow while it is
 * being walked. Killing only marks a tween dead; Update erases dead and nested ones after its
 * loop. Clear empties both lists and lets the next Add install the hook again.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

namespace engine::detail {

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!hooked_) {
        Runtime::Get().AddFrameHook(FramePhase::PreLateUpdate,
                                    [] { Instance().Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
        // Set only after the hook is in: if getting the runtime throws, the tween is not queued
        // and the next Add tries again.
        hooked_ = true;
        // The static reset is registered once per process, whereas the frame hook is installed
        // again after each Clear.
        static const bool resetRegistered = [] {
            Runtime::AddStaticReset([] { Instance().Clear(); });
            return true;
        }();
        (void)resetRegistered;
    }
    pending_.push_back(std::move(tween));
}

void TweenManager::Update(double deltaSeconds, double unscaledSeconds) {
    for (auto& tween : pending_)
        if (tween->alive() && !tween->parent) active_.push_back(std::move(tween));
    pending_.clear();

    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& tween = *active_[i];
        // A callback earlier in this loop may have killed this tween or put it in a sequence,
        // which then drives it.
        if (!tween.alive() || tween.parent) continue;
        if (tween.TargetGone()) {
            tween.Kill(false);  // its target went away: nothing of it may run any more
            continue;
        }
        if (tween.paused) continue;
        tween.Advance(tween.unscaledTime ? unscaledSeconds : deltaSeconds);
        if (tween.alive() && tween.completed()) tween.Kill(true);
    }
    std::erase_if(active_, [](const auto& tween) { return !tween->alive() || tween->parent; });
}

// Walks by index and holds its own reference to each tween, because fn can run callbacks that add
// to pending_ and reallocate it.
template <class Fn>
void TweenManager::ForEachLive(Fn&& fn) const {
    // Only what exists now: tweens made by callbacks on the way are left alone.
    for (const auto* list : {&active_, &pending_}) {
        const size_t count = list->size();
        for (size_t i = 0; i < count; ++i) {
            const std::shared_ptr<TweenCore> tween = (*list)[i];
            if (tween->alive() && !tween->parent) fn(tween);
        }
    }
}

int TweenManager::KillWhere(const std::function<bool(const TweenCore&)>& matches, bool complete) {
    int killed = 0;
    ForEachLive([&](const std::shared_ptr<TweenCore>& tween) {
        // Tweens whose target is gone are ended silently and left out of the count.
        if (tween->TargetGone()) {
            tween->Kill(false);
            return;
        }
        if (!matches(*tween)) return;
        if (complete)
            tween->CompleteAndKill();
        else
            tween->Kill(true);
        ++killed;
    });
    return killed;
}

int TweenManager::CountWhere(const std::function<bool(const TweenCore&)>& matches) const {
    int count = 0;
    ForEachLive([&](const std::shared_ptr<TweenCore>& tween) {
        if (!tween->TargetGone() && matches(*tween)) ++count;
    });
    return count;
}

void TweenManager::Clear() {
    // Moved out first: a tween's captured state may call back into the manager as it is destroyed.
    auto active = std::move(active_);
    // Both lists are freed on return, when the manager is already empty and unhooked.
    auto pending = std::move(pending_);
    active_.clear();
    pending_.clear();
    hooked_ = false;
}

}  // namespace engine::detail
