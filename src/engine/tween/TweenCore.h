#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/scene/Object.h"
#include "engine/tween/LoopType.h"

namespace engine::detail {

// Callbacks are shared so that one that replaces or kills its own tween while it runs stays alive
// until it returns.
using TweenCallback = std::shared_ptr<const std::function<void()>>;
using TweenIdValue = std::variant<std::monostate, int, std::string>;

// The state every tween and sequence shares: timing, loops, identity, target and callbacks.
// A tween's position runs from 0 through its delay and then through its loops; every change of
// position goes through Goto, which shows the value and fires the callbacks.
class TweenCore {
  public:
    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    double delay = 0;
    double duration = 0;  // one loop
    int loops = 1;        // -1: without end
    LoopType loopType = LoopType::Restart;
    bool unscaledTime = false;
    bool paused = false;
    TweenIdValue id;
    const void* targetKey = nullptr;
    std::shared_ptr<LifeToken> targetToken;  // set when the target is an engine object
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    // The sequence this tween was placed in; a nested tween is driven and owned by it.
    TweenCore* parent = nullptr;

    bool alive() const { return alive_; }
    bool started() const { return started_; }
    bool completed() const { return completed_; }
    double position() const { return position_; }
    bool infinite() const { return loops < 0; }
    double TotalDuration() const;
    bool TargetGone() const { return targetToken && !targetToken->alive; }
    bool IsPlaying() const;

    // Moves to an absolute position (delay included), showing the value and firing callbacks.
    // Ignored while the tween is already moving (from inside one of its own callbacks).
    void Goto(double position);
    // One frame of a top-level tween; lands exactly on the end when within rounding of it.
    void Advance(double seconds);
    // Jumps to the end of the last loop (endless loops stay where they are) and kills the tween,
    // firing OnKill. Asked from inside one of its own callbacks, it happens as soon as that move
    // is over.
    void CompleteAndKill();
    // Back to position 0 showing the start value, without callbacks; start values stay captured.
    // A sequence uses it on the tweens it holds when it restarts a loop.
    virtual void Rewind();
    // Marks the tween (and what it owns) dead; `notify` fires OnKill.
    void Kill(bool notify);

    static void Fire(const TweenCallback& callback);

  protected:
    // Reads the start value; runs once, when the delay has passed.
    virtual void CaptureStart() {}
    // Shows the tween at `local` seconds into loop `cycle`.
    virtual void ApplyAt(int cycle, double local) = 0;
    virtual void KillChildren() {}
    void ResetPosition();

    bool applied_ = false;  // ApplyAt ran at least once
    int lastCycle_ = 0;     // where ApplyAt last showed the tween
    double lastLocal_ = 0;

  private:
    void GotoOnce(double position);

    bool alive_ = true;
    bool moving_ = false;
    bool finishRequested_ = false;
    bool started_ = false;
    bool completed_ = false;
    double position_ = 0;
};

}  // namespace engine::detail
