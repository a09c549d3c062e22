#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

// Plays every top-level tween once per frame, from a frame hook it installs in the running
// frame loop when the first tween is made. Tweens made during an update wait for the next one.
// Killed tweens are dropped after the update, never while one of their callbacks runs.
class TweenManager {
  public:
    static TweenManager& Instance();

    // Takes a new tween; throws std::logic_error when no runtime is running.
    void Add(std::shared_ptr<TweenCore> tween);
    void Update(double deltaSeconds, double unscaledSeconds);
    // Kills the live top-level tweens that match, completing them first when asked; returns how many.
    int KillWhere(const std::function<bool(const TweenCore&)>& matches, bool complete);
    int CountWhere(const std::function<bool(const TweenCore&)>& matches) const;
    // Drops everything without callbacks: the runtime is going away.
    void Clear();

  private:
    template <class Fn>
    void ForEachLive(Fn&& fn) const;

    std::vector<std::shared_ptr<TweenCore>> active_;
    std::vector<std::shared_ptr<TweenCore>> pending_;
    bool hooked_ = false;
};

}  // namespace engine::detail
