#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Object;
class UIRect;

// Making, finding and killing tweens, on the main thread of a running Runtime (making one without
// a runtime throws std::logic_error). Tweens advance once per frame, after the routines and before
// LateUpdate. One made before that point of a frame (in Update, in a routine, between frames)
// first moves in that frame; one made later, or by a tween's own callback, in the next frame.
// The start value is read when the delay has passed. A tween made by a shortcut below targets the
// rectangle's object (or the graphic) and dies silently with it.
namespace Tweens {

template <class Getter>
using TweenValueOf = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

// The typed forms that To hands over to.
Tween ToValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween ToValue(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
Tween ToValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
              float duration);
Tween ToValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
              float duration);
Tween ToValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

// A value reached through a getter and a setter. The getter's type is the value's type (float,
// int, Vector2, Vector3 or Color), so `To(getFloat, setFloat, 1, 2)` is a float tween.
template <class Getter, class Setter>
Tween To(Getter getter, Setter setter, std::type_identity_t<TweenValueOf<Getter>> end, float duration);
// A number running from `from` to `to`, handed to `onValue` on every step.
Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
// Does nothing for a while: for OnComplete, or as a spacer.
Tween Delay(float seconds);
// Runs `callback` once, after `delay` seconds (on the next frame for 0).
Tween Call(std::function<void()> callback, float delay = 0);
// An empty timeline to fill before the next frame.
engine::Sequence Sequence();

// Rectangle shortcuts.
Tween DOAnchorPos(UIRect& rect, Vector2 end, float duration);
Tween DOAnchorPosX(UIRect& rect, float end, float duration);
Tween DOAnchorPosY(UIRect& rect, float end, float duration);
Tween DOLocalMove(UIRect& rect, Vector3 end, float duration);
Tween DOLocalMoveX(UIRect& rect, float end, float duration);
Tween DOLocalMoveY(UIRect& rect, float end, float duration);
// World position (screen pixels, origin bottom-left).
Tween DOMove(UIRect& rect, Vector3 end, float duration);
Tween DOMoveX(UIRect& rect, float end, float duration);
Tween DOMoveY(UIRect& rect, float end, float duration);
Tween DOSizeDelta(UIRect& rect, Vector2 end, float duration);
Tween DOScale(UIRect& rect, float end, float duration);  // all three axes
Tween DOScale(UIRect& rect, Vector3 end, float duration);

// Graphic shortcuts.
Tween DOColor(Graphic& graphic, Color end, float duration);
Tween DOFade(Graphic& graphic, float alpha, float duration);

// Kills the top-level tweens and sequences on a target (an object and its rectangle are the same
// target; a graphic is its own), completing them first when asked. Tweens inside a sequence go
// with their sequence only. Each returns how many were killed.
int Kill(const Object* target, bool complete = false);
int Kill(const UIRect* target, bool complete = false);
int Kill(const void* target, bool complete = false);
int KillById(const std::string& id, bool complete = false);
int KillById(int id, bool complete = false);
int KillAll(bool complete = false);

bool IsTweening(const Object* target);
bool IsTweening(const UIRect* target);
bool IsTweening(const void* target);
// Live top-level tweens and sequences that are not paused.
int TotalPlaying();

template <class Getter, class Setter>
Tween To(Getter getter, Setter setter, std::type_identity_t<TweenValueOf<Getter>> end, float duration) {
    using Value = TweenValueOf<Getter>;
    return ToValue(std::function<Value()>(std::move(getter)), std::function<void(Value)>(std::move(setter)),
                   end, duration);
}

}  // namespace Tweens
}  // namespace engine
