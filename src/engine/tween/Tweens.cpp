/*
 * Creates tween cores, hands them to the TweenManager and returns light handles to them. The typed
 * ToValue forms and Float go through Make; Delay, Call and Sequence build their own cores. Killing
 * and querying turn a target or id into a test that the manager runs over its live top-level
 * tweens. Rectangles are looked up by their owner's address, so both lead to the same tweens.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenerCore.h"
#include "engine/ui/UIRect.h"

namespace engine::Tweens {
namespace {

using detail::TweenCore;
using detail::TweenManager;

template <class T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto core = std::make_shared<detail::ValueTweener<T>>(std::move(getter), std::move(setter), end);
    // With 0 as the first argument, std::max turns a NaN duration into 0 as well as a negative
    // one.
    core->duration = std::max(0.0f, duration);
    // The manager's reference keeps the core alive; the returned handle holds only a weak one.
    TweenManager::Instance().Add(core);
    return Tween(core);
}

const void* KeyOf(const UIRect* rect) {
    // Keys are compared as bare addresses, so the owner is cast to Object first: a base class may
    // lie at another address than the whole object.
    return rect ? static_cast<const Object*>(rect->owner()) : nullptr;
}

int KillByKey(const void* key, bool complete) {
    // Tweens without a target have a null key, so a null here would otherwise match all of them.
    if (!key) return 0;
    return TweenManager::Instance().KillWhere([key](const TweenCore& t) { return t.targetKey == key; },
                                              complete);
}

bool TweeningByKey(const void* key) {
    if (!key) return false;
    // Paused tweens count too.
    return TweenManager::Instance().CountWhere([key](const TweenCore& t) { return t.targetKey == key; }) > 0;
}

int KillByIdValue(const detail::TweenIdValue& id, bool complete) {
    // Variants are equal only when they hold the same type, so the id 7 does not match "7", and a
    // tween without an id matches neither form.
    return TweenManager::Instance().KillWhere([&id](const TweenCore& t) { return t.id == id; }, complete);
}

}  // namespace

Tween ToValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return Make<float>(std::move(getter), std::move(setter), end, duration);
}
Tween ToValue(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    return Make<int>(std::move(getter), std::move(setter), end, duration);
}
Tween ToValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
              float duration) {
    return Make<Vector2>(std::move(getter), std::move(setter), end, duration);
}
Tween ToValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
              float duration) {
    return Make<Vector3>(std::move(getter), std::move(setter), end, duration);
}
Tween ToValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return Make<Color>(std::move(getter), std::move(setter), end, duration);
}

Tween Float(float from, float to, float duration, std::function<void(float)> onValue) {
    // The getter returns the fixed number, so a delay does not change where the value starts.
    return Make<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tween Delay(float seconds) {
    auto core = std::make_shared<detail::EmptyTweener>();
    // The wait is stored as the loop's length rather than as delay, so it counts in Duration and
    // is repeated by loops.
    core->duration = std::max(0.0f, seconds);
    TweenManager::Instance().Add(core);
    return Tween(core);
}

Tween Call(std::function<void()> callback, float delay) {
    auto core = std::make_shared<detail::EmptyTweener>();
    // Here the wait is the delay and the duration stays 0: after 2 seconds of a 2 second delay the
    // tween starts and completes in the same step.
    core->delay = std::max(0.0f, delay);
    // Fire tests only the shared pointer, so an empty function is not stored; calling one would
    // throw std::bad_function_call.
    if (callback) core->onComplete = std::make_shared<const std::function<void()>>(std::move(callback));
    TweenManager::Instance().Add(core);
    return Tween(core);
}

// The return type is qualified because this function's name hides the class inside the namespace.
engine::Sequence Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    TweenManager::Instance().Add(core);
    return engine::Sequence(core);
}

int Kill(const Object* target, bool complete) {
    return KillByKey(target, complete);
}
int Kill(const UIRect* target, bool complete) {
    return KillByKey(KeyOf(target), complete);
}
int Kill(const void* target, bool complete) {
    return KillByKey(target, complete);
}
int KillById(const std::string& id, bool complete) {
    return KillByIdValue(id, complete);
}
int KillById(int id, bool complete) {
    return KillByIdValue(id, complete);
}
int KillAll(bool complete) {
    return TweenManager::Instance().KillWhere([](const TweenCore&) { return true; }, complete);
}

bool IsTweening(const Object* target) {
    return TweeningByKey(target);
}
bool IsTweening(const UIRect* target) {
    return TweeningByKey(KeyOf(target));
}
bool IsTweening(const void* target) {
    return TweeningByKey(target);
}

int TotalPlaying() {
    // A tween still waiting out its delay is counted.
    return TweenManager::Instance().CountWhere([](const TweenCore& t) { return !t.paused; });
}

}  // namespace engine::Tweens
