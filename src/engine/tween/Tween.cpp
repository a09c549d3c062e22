/*
 * Implements the handles through which game code sets up and steers tweens. A handle keeps only a
 * weak reference, so each call locks the core first and does nothing if it is gone; setters return
 * the handle for chaining either way. Settings that affect timing or playback go through
 * LockTopLevel, which turns away tweens nested in a sequence. Ids, targets, callbacks and the ease
 * lock the core directly and so work on nested tweens too. Sequence methods pass the locked cores
 * on to SequenceCore, which checks and places them.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenerCore.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// An empty function becomes a null pointer, so passing one to a setter such as OnComplete removes
// the earlier callback.
detail::TweenCallback Share(std::function<void()> callback) {
    if (!callback) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(callback));
}

// The text in what opens the warning, so it must be a phrase such as "Pausing".
bool IsNested(const detail::TweenCore& core, const char* what) {
    if (!core.parent) return false;
    Log::Warning("{0} a tween inside a sequence has no effect: use the sequence", what);
    return true;
}

}  // namespace

// Gives null for a missing, dead or nested core. Liveness is tested first, so only a living nested
// tween causes a warning.
template <class Self>
std::shared_ptr<detail::TweenCore> TweenControls<Self>::LockTopLevel(const char* what) const {
    auto core = core_.lock();
    if (!core || !core->alive() || IsNested(*core, what)) return nullptr;
    return core;
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
    if (auto core = LockTopLevel("Delaying")) {
        // The delay is fixed from the start on; before that, a negative value is stored as 0.
        if (core->started())
            Log::Warning("A tween's delay cannot change once it has started");
        else
            core->delay = std::max(0.0f, seconds);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
    if (auto core = LockTopLevel("Setting the loops of")) {
        // Every negative count is stored as -1 and 0 is raised to 1: -5 becomes -1, 0 becomes 1
        // and 3 stays 3.
        core->loops = loops < 0 ? -1 : std::max(1, loops);
        core->loopType = type;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetId(std::string id) const {
    if (auto core = core_.lock()) core->id = std::move(id);
    return self();
}

template <class Self>
Self TweenControls<Self>::SetId(int id) const {
    if (auto core = core_.lock()) core->id = id;
    return self();
}

template <class Self>
Self TweenControls<Self>::SetTarget(const Object* target) const {
    if (auto core = core_.lock()) {
        // Key and token change together, so the token always belongs to the current target; null
        // clears both.
        core->targetKey = target;
        core->targetToken = target ? target->lifeToken() : nullptr;
    }
    return self();
}

// The cast selects the Object overload, which keeps a life token, rather than the one for plain
// pointers. A null rectangle takes the same route and clears the target.
template <class Self>
Self TweenControls<Self>::SetTarget(const UIRect* target) const {
    // A rectangle lives and dies with its scene object, and both name the same target.
    return SetTarget(target ? static_cast<const Object*>(target->owner()) : nullptr);
}

template <class Self>
Self TweenControls<Self>::SetTarget(const void* target) const {
    if (auto core = core_.lock()) {
        core->targetKey = target;
        // A plain pointer has no life token, and one left from an earlier Object target must not
        // go on deciding for this one.
        core->targetToken = nullptr;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(bool unscaledTime) const {
    if (auto core = LockTopLevel("Setting the time of")) core->unscaledTime = unscaledTime;
    return self();
}

template <class Self>
Self TweenControls<Self>::OnStart(std::function<void()> callback) const {
    if (auto core = core_.lock()) core->onStart = Share(std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnUpdate(std::function<void()> callback) const {
    if (auto core = core_.lock()) core->onUpdate = Share(std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnStepComplete(std::function<void()> callback) const {
    if (auto core = core_.lock()) core->onStepComplete = Share(std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnComplete(std::function<void()> callback) const {
    if (auto core = core_.lock()) core->onComplete = Share(std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnKill(std::function<void()> callback) const {
    if (auto core = core_.lock()) core->onKill = Share(std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::Pause() const {
    if (auto core = LockTopLevel("Pausing")) core->paused = true;
    return self();
}

template <class Self>
Self TweenControls<Self>::Play() const {
    if (auto core = LockTopLevel("Playing")) core->paused = false;
    return self();
}

template <class Self>
void TweenControls<Self>::Complete() const {
    auto core = LockTopLevel("Completing");
    // An endless tween has no end to jump to, so the call is ignored and the tween plays on.
    if (!core || core->infinite()) return;
    core->CompleteAndKill();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) const {
    auto core = LockTopLevel("Killing");
    if (!core) return;
    if (complete)
        core->CompleteAndKill();
    else
        core->Kill(!core->TargetGone());
}

// A tween whose target is gone counts as inactive even while its core is still alive.
template <class Self>
bool TweenControls<Self>::IsActive() const {
    auto core = core_.lock();
    return core && core->alive() && !core->TargetGone();
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    auto core = core_.lock();
    return core && !core->TargetGone() && core->IsPlaying();
}

// The delay is not counted. A 2 s tween with 3 loops gives 2 without loops and 6 with them; an
// endless one gives infinity with loops, and an expired handle gives 0.
template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    auto core = core_.lock();
    if (!core) return 0;
    if (!includeLoops) return static_cast<float>(core->duration);
    if (core->infinite()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(core->duration * core->loops);
}

// The member definitions are in this source file, so other files can link only against the types
// instantiated here. A further handle type needs its own line.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Tween Tween::SetEase(Ease ease) const {
    // The checked cast quietly skips a core that is not a TweenerCore.
    if (auto core = std::dynamic_pointer_cast<detail::TweenerCore>(core_.lock())) core->ease = ease;
    return *this;
}

namespace {
// The cast is unchecked, so a Sequence handle must only ever refer to a SequenceCore.
std::shared_ptr<detail::SequenceCore> AsSequence(const std::weak_ptr<detail::TweenCore>& core) {
    return std::static_pointer_cast<detail::SequenceCore>(core.lock());
}
}  // namespace

// The result is dropped: a refused tween is logged by the core, and the chain carries on with the
// layout unchanged. The same goes for the other layout calls below.
Sequence Sequence::Append(const Tween& tween) const {
    if (auto sequence = AsSequence(core_)) sequence->Append(tween.LockCore());
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    if (auto sequence = AsSequence(core_)) sequence->Join(tween.LockCore());
    return *this;
}

// The time counts from the sequence's start, and the core raises a negative one to 0.
Sequence Sequence::Insert(float time, const Tween& tween) const {
    if (auto sequence = AsSequence(core_)) sequence->Insert(time, tween.LockCore());
    return *this;
}

Sequence Sequence::Prepend(const Tween& tween) const {
    if (auto sequence = AsSequence(core_)) sequence->Prepend(tween.LockCore());
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto sequence = AsSequence(core_)) sequence->AppendInterval(seconds);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (auto sequence = AsSequence(core_)) sequence->PrependInterval(seconds);
    return *this;
}

// Wrapped by Share, so the timeline item holds a shared pointer to the function.
Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    if (auto sequence = AsSequence(core_)) sequence->AppendCallback(Share(std::move(callback)));
    return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> callback) const {
    if (auto sequence = AsSequence(core_)) sequence->InsertCallback(time, Share(std::move(callback)));
    return *this;
}

}  // namespace engine
