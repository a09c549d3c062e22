#pragma once

#include <functional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Camera;
class Graphic;
class IRenderer;

// The root of a UI: lays its object out over the whole screen in reference units, so that a
// 1080×1920 portrait layout fits any screen, and draws its tree (parents before children,
// siblings in order). Several root canvases draw by sortingOrder, then hierarchy order.
// A canvas below another canvas only marks a subtree; the outer canvas lays it out and draws it.
class Canvas : public Component {
  public:
    enum class RenderMode { Overlay, Camera };

    RenderMode renderMode = RenderMode::Overlay;
    // Camera mode: the UI camera. World space equals screen space either way.
    Ref<Camera> worldCamera;
    Vector2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    // Screen pixels per reference unit: the whole reference area fits the screen.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera events on this canvas are reported with: null in overlay mode.
    const Camera* eventCamera() const;

    // Sizes a root canvas's rectangle to screen / scaleFactor with localScale = scaleFactor.
    void UpdateLayout();

    void Awake() override;
    void OnEnable() override;

    // The screen the canvases lay out against: the current renderer's output, else the app's
    // screen, else 1080×1920.
    static Vector2 ScreenSize();
    // Root canvases of the loaded scenes, in drawing order.
    static std::vector<Canvas*> RootCanvases();
    static void UpdateAllLayouts();
    // Draws every root canvas; the Render phase calls it.
    static void DrawAll(IRenderer& renderer);
    // Every active, enabled graphic of every root canvas in drawing order, with the clip of
    // its enclosing masks (null when unclipped) and its root canvas.
    using GraphicVisitor = std::function<void(Graphic& graphic, const Rect* clip, Canvas& canvas)>;
    static void VisitGraphics(const GraphicVisitor& visit);
};

}  // namespace engine
