#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Object;
class UIRect;
namespace detail {
class TweenCore;
}

// What tweens and sequences share. A handle does not keep its tween alive: once the tween has
// completed or been killed every call on it does nothing, so handles can be kept and used freely.
// Setters return the handle, for chaining.
//
// A tween placed in a sequence belongs to it: its timing is fixed, and playing, pausing,
// completing and killing go through the sequence.
template <class Self>
class TweenControls {
  public:
    Self SetDelay(float seconds) const;
    // `loops` is the number of times the tween plays (-1: without end). Yoyo plays every second
    // loop backwards; OnComplete fires only after the last loop.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Self SetId(std::string id) const;
    Self SetId(int id) const;
    // What Tweens::Kill(target) finds this tween by. An engine object target also ends the
    // tween, silently, when it is destroyed.
    Self SetTarget(const Object* target) const;
    Self SetTarget(const UIRect* target) const;
    Self SetTarget(const void* target) const;
    // Plays on unscaled time, unaffected by the time scale.
    Self SetUpdate(bool unscaledTime) const;

    // OnStart fires when the delay has passed and the start value was taken; OnUpdate after every
    // change of value; OnStepComplete at the end of each loop; OnComplete at the end of the last;
    // OnKill when the tween goes, completed or killed (not when its target was destroyed).
    Self OnStart(std::function<void()> callback) const;
    Self OnUpdate(std::function<void()> callback) const;
    Self OnStepComplete(std::function<void()> callback) const;
    Self OnComplete(std::function<void()> callback) const;
    Self OnKill(std::function<void()> callback) const;

    Self Pause() const;
    Self Play() const;
    // Jumps to the end (of the last loop), firing OnComplete, and kills the tween. Nothing for
    // endless loops.
    void Complete() const;
    void Kill(bool complete = false) const;

    bool IsActive() const;
    // Alive, not paused and not yet complete.
    bool IsPlaying() const;
    // Seconds of one loop or of all loops (infinity for endless loops), delay excluded.
    float Duration(bool includeLoops = true) const;

    // For the engine's own tween code.
    std::shared_ptr<detail::TweenCore> LockCore() const { return core_.lock(); }

  protected:
    TweenControls() = default;
    explicit TweenControls(const std::shared_ptr<detail::TweenCore>& core) : core_(core) {}
    Self self() const { return static_cast<const Self&>(*this); }
    // The live core when the tween is at the top level; logs and gives null for a nested one.
    std::shared_ptr<detail::TweenCore> LockTopLevel(const char* what) const;

    std::weak_ptr<detail::TweenCore> core_;
};

// A value animated from where it is when the tween starts to an end value.
class Tween : public TweenControls<Tween> {
  public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<detail::TweenCore>& core) : TweenControls(core) {}

    Tween SetEase(Ease ease) const;
};

// A timeline of tweens, intervals and callbacks that plays as one tween. The timeline is built
// before the sequence starts playing (on the next frame); later changes are refused with a warning.
class Sequence : public TweenControls<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<detail::TweenCore>& core) : TweenControls(core) {}
    operator Tween() const { return Tween(LockCore()); }  // NOLINT: a sequence nests like a tween

    // At the end of the timeline.
    Sequence Append(const Tween& tween) const;
    // At the same time as the item or interval added last.
    Sequence Join(const Tween& tween) const;
    Sequence Insert(float time, const Tween& tween) const;
    // At the start, moving everything else later by its length.
    Sequence Prepend(const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float time, std::function<void()> callback) const;
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

}  // namespace engine
