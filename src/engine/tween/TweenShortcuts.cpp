// The DO* shortcuts: tweens of a rectangle's layout or a graphic's colour, targeted at (and
// dying with) the object that owns them.
#include <memory>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace engine::Tweens {
namespace {

// Accessors are only called while the target lives: the tween checks its life token first.
Tween OnRect(UIRect& rect, Tween tween) {
    // To has already queued the tween, but it does not move before the manager's next update, so
    // the target is normally in place before the first access.
    return tween.SetTarget(&rect);
}

}  // namespace

Tween DOAnchorPos(UIRect& rect, Vector2 end, float duration) {
    // Both lambdas outlive this call and hold a plain pointer, which does not keep the rectangle
    // alive; the target set by OnRect is what ends the tween in time.
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->anchoredPosition; }, [r](Vector2 v) { r->anchoredPosition = v; },
                           end, duration));
}

// Writes x alone, so it can run beside DOAnchorPosY. Beside DOAnchorPos, which writes both axes,
// the one updated later in a frame decides x.
Tween DOAnchorPosX(UIRect& rect, float end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; },
                           end, duration));
}

// Only y is read and written; with linear progress, going from 10 to 30 gives 20 halfway.
Tween DOAnchorPosY(UIRect& rect, float end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->anchoredPosition.y; }, [r](float v) { r->anchoredPosition.y = v; },
                           end, duration));
}

Tween DOLocalMove(UIRect& rect, Vector3 end, float duration) {
    UIRect* r = &rect;
    // The getter's return type selects the Vector3 form of ToValue, and the position is written
    // through its setter method rather than a field.
    return OnRect(rect, To([r] { return r->localPosition(); }, [r](Vector3 v) { r->SetLocalPosition(v); },
                           end, duration));
}

Tween DOLocalMoveX(UIRect& rect, float end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->localPosition().x; },
                           [r](float v) {
                               // The position is read afresh on each step, so changes made to y
                               // and z since the start survive: at (5, 7, 0), a step to x = 6
                               // writes (6, 7, 0).
                               Vector3 p = r->localPosition();
                               p.x = v;
                               r->SetLocalPosition(p);
                           },
                           end, duration));
}

Tween DOLocalMoveY(UIRect& rect, float end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->localPosition().y; },
                           [r](float v) {
                               // As for x, only this axis comes from the tween; x and z are
                               // whatever they are at this step.
                               Vector3 p = r->localPosition();
                               p.y = v;
                               r->SetLocalPosition(p);
                           },
                           end, duration));
}

// Start and end are both world positions, and each step writes an absolute one.
Tween DOMove(UIRect& rect, Vector3 end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect,
                  To([r] { return r->position(); }, [r](Vector3 v) { r->SetPosition(v); }, end, duration));
}

Tween DOMoveX(UIRect& rect, float end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->position().x; },
                           [r](float v) {
                               // World y and z are read at this step, not kept from the start, so
                               // a DOMoveY can run at the same time.
                               Vector3 p = r->position();
                               p.x = v;
                               r->SetPosition(p);
                           },
                           end, duration));
}

Tween DOMoveY(UIRect& rect, float end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect, To([r] { return r->position().y; },
                           [r](float v) {
                               // Keeps the current world x and z, for the same reason.
                               Vector3 p = r->position();
                               p.y = v;
                               r->SetPosition(p);
                           },
                           end, duration));
}

Tween DOSizeDelta(UIRect& rect, Vector2 end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect,
                  To([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, end, duration));
}

// Each axis starts from its own scale, so only the end is sure to be uniform: from (1, 2, 1) to 3,
// linear progress gives (2, 2.5, 2) halfway.
Tween DOScale(UIRect& rect, float end, float duration) {
    return DOScale(rect, Vector3{end, end, end}, duration);
}

Tween DOScale(UIRect& rect, Vector3 end, float duration) {
    UIRect* r = &rect;
    return OnRect(rect,
                  To([r] { return r->localScale; }, [r](Vector3 v) { r->localScale = v; }, end, duration));
}

// Writes the whole colour, alpha included.
Tween DOColor(Graphic& graphic, Color end, float duration) {
    Graphic* g = &graphic;
    return To([g] { return g->color; }, [g](Color c) { g->color = c; }, end, duration).SetTarget(g);
}

// Leaves red, green and blue alone. Together with a DOColor on the same graphic, both write alpha,
// and the one updated later in the frame wins.
Tween DOFade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration).SetTarget(g);
}

}  // namespace engine::Tweens
