/*
 * Draws an image as a solid rectangle, a nine-slice or a plain textured rectangle, depending on
 * its sprite and type. Filling and aspect fitting only adjust the source and target rectangles
 * before the final draw.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// Centres the content at the largest scale that fits: 50×50 in a 200×100 area scales by min(4, 2)
// = 2 and leaves 50 on each side. Empty sizes return the area unchanged, avoiding a division by
// zero.
Rect FitInside(const Rect& area, Vector2 content) {
    if (content.x <= 0 || content.y <= 0 || area.width <= 0 || area.height <= 0) return area;
    const float k = std::min(area.width / content.x, area.height / content.y);
    const Vector2 size = content * k;
    return {area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y};
}

}  // namespace

void Image::SetNativeSize() {
    if (!sprite) return;
    UIRect& r = gameObject()->rect();
    // Joining the anchors makes sizeDelta the size itself, not an addition to a stretched span.
    r.anchorMax = r.anchorMin;
    r.sizeDelta = {sprite->width(), sprite->height()};
}

void Image::Draw(IRenderer& renderer) {
    const Color c = drawColor();
    if (c.a <= 0) return;
    Rect dst = worldRect();
    if (!sprite || !sprite->texture) {
        renderer.FillRect(dst, c);
        return;
    }
    const Texture& texture = *sprite->texture;
    Rect src = sprite->rect;
    // A sliced image without a border falls through and is drawn as a simple one.
    if (type == Type::Sliced && !sprite->border.empty()) {
        const float scale = std::abs(gameObject()->rect().lossyScale().x);
        renderer.DrawSliced(texture, src, sprite->border, dst, c, scale, fillCenter);
        return;
    }
    if (preserveAspect) dst = FitInside(dst, src.size());
    if (type == Type::Filled) {
        const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Source and target shrink by the same share, so the sprite is uncovered rather than
            // squeezed.
            src.width *= amount;
            dst.width *= amount;
        } else {
            // Texture rows run top-down: the bottom of the sprite is the end of its region.
            const float h = src.height * amount;
            // For a region at y 0 with height 100, an amount of 0.3 takes the 30 rows from 70 on.
            src.y = src.yMax() - h;
            src.height = h;
            dst.height *= amount;
        }
    }
    renderer.DrawTexture(texture, src, dst, c);
}

}  // namespace engine
