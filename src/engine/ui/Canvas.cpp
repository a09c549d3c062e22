#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NextPictures.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

bool HasEnabledCanvas(const SceneObject* object) {
    for (const auto& c : object->components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get());
            canvas && canvas->enabled() && !c->destroyPending())
            return true;
    return false;
}

Canvas* EnabledCanvas(const SceneObject* object) {
    for (const auto& c : object->components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get());
            canvas && canvas->enabled() && !c->destroyPending())
            return canvas;
    return nullptr;
}

// Stops at the first enabled canvas on each branch, so a nested canvas is not listed and its
// subtree is not drawn twice. An inactive object hides everything below it.
void CollectRootCanvases(SceneObject* object, std::vector<Canvas*>& out) {
    if (!object->activeSelf()) return;
    if (Canvas* canvas = EnabledCanvas(object)) {
        out.push_back(canvas);
        return;
    }
    for (const auto& child : object->children()) CollectRootCanvases(child.get(), out);
}

// Null for a disabled mask as well, so callers need just one test.
RectMask* EnabledMask(const SceneObject* object) {
    auto* mask = object->GetComponent<RectMask>();
    return mask && mask->enabled() ? mask : nullptr;
}

// Walks the tree as it is drawn, under each mask's clip, handing each graphic to `draw`.
template <class Draw>
void WalkDrawn(SceneObject* object, IRenderer& renderer, const Draw& draw) {
    if (!object->activeSelf()) return;
    RectMask* mask = EnabledMask(object);
    if (mask) renderer.PushClip(mask->worldClipRect());
    if (!renderer.clipped() || renderer.currentClip().width > 0) {
        for (const auto& c : object->components()) {
            auto* graphic = dynamic_cast<Graphic*>(c.get());
            if (graphic && graphic->enabled() && !c->destroyPending()) draw(*graphic);
        }
        // Children are drawn by index: a child that draws may not reorder its siblings safely,
        // so the count is read once.
        const size_t count = object->childCount();
        for (size_t i = 0; i < count && i < object->childCount(); ++i)
            WalkDrawn(object->GetChild(i), renderer, draw);
    }
    if (mask) renderer.PopClip();
}

void DrawTree(SceneObject* object, IRenderer& renderer) {
    WalkDrawn(object, renderer, [&renderer](Graphic& graphic) { graphic.Draw(renderer); });
}

// Stands in for the renderer on a walk of the tree that learns what a frame will draw: draws
// nothing; each stand-in takes what it looks for.
class StandIn : public IRenderer {
  public:
    explicit StandIn(Vector2 size) : size_(size) {}

    Vector2 OutputSize() const override { return size_; }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    void FillRect(const Rect&, Color) override {}
    void DrawTexture(const Texture&, const Rect&, const Rect&, Color) override {}
    void DrawText(std::string_view, const TextStyle&, Vector2, Color) override {}
    bool Capture(PixelBuffer&) override { return false; }
    RenderCacheStats cacheStats() const override { return {}; }

  protected:
    void ApplyClip(const Rect*) override {}

  private:
    Vector2 size_;
};

// Records each copy a frame will draw with the clip it is drawn under.
class CopyPlanner final : public StandIn {
  public:
    using StandIn::StandIn;
    std::vector<PlannedCopy> copies;

    void DrawTexture(const Texture& texture, const Rect& source, const Rect& world, Color tint) override {
        copies.push_back(
            {&texture, source, world, tint, clipped() ? std::optional<Rect>(currentClip()) : std::nullopt});
    }
};

// The pictures of the tree as DrawTree will draw them.
void PlanTree(SceneObject* object, CopyPlanner& planner) {
    WalkDrawn(object, planner, [&planner](Graphic& graphic) {
        if (auto* image = dynamic_cast<Image*>(&graphic)) image->Draw(planner);
    });
}

// Has the renderer render the text runs a frame will draw that it does not keep yet; skips what
// the renderer's DrawText skips.
class TextPreparer final : public StandIn {
  public:
    explicit TextPreparer(IRenderer& renderer) : StandIn(renderer.OutputSize()), renderer_(renderer) {}

    void DrawText(std::string_view utf8, const TextStyle& style, Vector2, Color color) override {
        if (!clipEmpty_) renderer_.PrepareText(utf8, style, color);
    }

  protected:
    // A clip that covers no whole pixel draws nothing.
    void ApplyClip(const Rect* world) override {
        clipEmpty_ = world && (std::lround(world->xMax()) <= std::lround(world->xMin()) ||
                               std::lround(world->yMax()) <= std::lround(world->yMin()));
    }

  private:
    IRenderer& renderer_;
    bool clipEmpty_ = false;
};

// The text runs of the tree as DrawTree will draw them, rendered ahead.
void PrepareTexts(const std::vector<Canvas*>& roots, IRenderer& renderer) {
    TextPreparer preparer(renderer);
    for (Canvas* canvas : roots)
        WalkDrawn(canvas->gameObject(), preparer, [&preparer](Graphic& graphic) {
            if (auto* label = dynamic_cast<Label*>(&graphic)) label->Draw(preparer);
        });
}

// A frame after the scene changed what it shows, or after a frame that made many new pictures (a
// panel popping in), hands the renderer first what it will draw, so that the new drawn-size copies
// are made side by side instead of one by one as they are drawn.
struct CopyPlans {
    const IRenderer* renderer = nullptr;
    uint64_t changes = 0;
    size_t madeAtStart = 0;  // pictures the renderer had made when the last frame began
    size_t madeAtEnd = 0;    // and when it was drawn
};

CopyPlans& Plans() {
    static CopyPlans plans;
    return plans;
}

void PrepareCopies(const std::vector<Canvas*>& roots, IRenderer& renderer) {
    CopyPlans& plans = Plans();
    const uint64_t changes = SceneObject::ShownChanges();
    // A few pictures a frame (a countdown turning) are made as fast one by one as the walk takes.
    constexpr size_t kManyMade = 8;
    const bool plan = &renderer != plans.renderer || changes != plans.changes ||
                      plans.madeAtEnd - plans.madeAtStart >= kManyMade;
    plans.renderer = &renderer;
    plans.changes = changes;
    plans.madeAtStart = renderer.cacheStats().drawnMade;
    if (!plan) return;
    CopyPlanner planner(renderer.OutputSize());
    for (Canvas* canvas : roots) PlanTree(canvas->gameObject(), planner);
    renderer.Prepare(planner.copies);
}

void VisitTree(SceneObject* object, std::vector<Rect>& clips, Canvas& canvas,
               const Canvas::GraphicVisitor& visit) {
    if (!object->activeSelf()) return;
    RectMask* mask = EnabledMask(object);
    if (mask) {
        const Rect r = mask->worldClipRect();
        // Each entry is already cut by those beneath it, so the last one is the whole visible
        // area: masks spanning x 0..100 and 50..150 leave 50..100.
        clips.push_back(clips.empty() ? r : Intersect(clips.back(), r));
    }
    // Points into the vector, which may reallocate when a child pushes its own clip. It is good
    // for the visits below, and a visitor must not keep it.
    const Rect* clip = clips.empty() ? nullptr : &clips.back();
    for (const auto& c : object->components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (graphic && graphic->enabled() && !c->destroyPending()) visit(*graphic, clip, canvas);
    }
    for (const auto& child : object->children()) VisitTree(child.get(), clips, canvas, visit);
    if (mask) clips.pop_back();
}

}  // namespace

// A nested canvas takes the factor of its outermost enabled canvas. A root takes the smaller of
// the two axis ratios: a 540×1200 screen with a 1080×1920 reference gives min(0.5, 0.625) = 0.5.
float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
            if (Canvas* outer = EnabledCanvas(o); outer && outer->isRootCanvas()) return outer->scaleFactor();
    }
    const Vector2 screen = ScreenSize();
    // Falling back to 1 keeps the result above zero, which UpdateLayout needs because it divides
    // by it.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

// Looks only at the ancestors: whether this canvas is itself enabled plays no part.
bool Canvas::isRootCanvas() const {
    for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (HasEnabledCanvas(o)) return false;
    return true;
}

// Keeps climbing after a match, so the topmost enabled canvas wins; with none above, the answer is
// this canvas.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (Canvas* c = EnabledCanvas(o)) root = c;
    return root;
}

// The root's mode and camera decide, whatever a nested canvas has set. The cast is there because
// rootCanvas() is not const; it changes nothing.
const Camera* Canvas::eventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    return root->renderMode == RenderMode::Camera ? root->worldCamera.get() : nullptr;
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) return;
    const Vector2 screen = ScreenSize();
    const float k = scaleFactor();
    UIRect& r = gameObject()->rect();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0.5f, 0.5f};
    // With both anchors on one point, sizeDelta is the full size: a 540×1200 screen at factor 0.5
    // becomes 1080×2400 units.
    r.sizeDelta = screen / k;
    // A root canvas covers the screen whatever plain objects hold it.
    const UIRect* parent = r.parent();
    const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::One();
    // Divides out the parent's scale so that the overall scale is k: with k = 0.5 under a parent
    // scaled by 2, the local scale is 0.25. A zero parent scale cannot be divided out, so k is
    // used as it is.
    r.localScale = {parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k,
                    1};
    r.SetPosition({screen.x / 2, screen.y / 2, 0});
}

void Canvas::Awake() {
    UpdateLayout();
}

void Canvas::OnEnable() {
    // DrawAll covers all root canvases itself, so what is registered is the static function under
    // one fixed name, not this instance.
    Renderers::AddDrawer("canvas", &Canvas::DrawAll);
    Renderers::EnsureFrameHook();
    UpdateLayout();
}

Vector2 Canvas::ScreenSize() {
    if (IRenderer* renderer = Renderers::Current()) return renderer->OutputSize();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    if (!Runtime::Current()) return roots;
    Runtime::Get().ForEachRoot([&](SceneObject* root) { CollectRootCanvases(root, roots); });
    // The stable sort keeps hierarchy order among equal values: canvases with orders 1, 0, 1 come
    // out as the second, the first, the third.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void Canvas::UpdateAllLayouts() {
    for (Canvas* canvas : RootCanvases()) canvas->UpdateLayout();
}

namespace {
// Pictures the frame is about to show that are still undecoded, decoded side by side first.
// Panels wait off screen until they slide in, and a picture drawn nowhere is never let go of:
// only what lies on the screen and is not fully transparent counts (anything else the frame
// draws after all is decoded when drawn).
void CollectUndecoded(const SceneObject* object, const Rect& screen, std::vector<const Texture*>& out) {
    if (!object->activeSelf()) return;
    for (const auto& c : object->components()) {
        auto* image = dynamic_cast<const Image*>(c.get());
        if (!image || !image->enabled() || !image->sprite || !image->sprite->texture ||
            image->sprite->texture->decoded())
            continue;
        const Rect shown = Intersect(image->worldRect(), screen);
        if (shown.width > 0 && shown.height > 0 && image->drawColor().a > 0)
            out.push_back(image->sprite->texture.get());
    }
    for (const auto& child : object->children()) CollectUndecoded(child.get(), screen, out);
}

// Pictures that are not on the screen but can come into view next: those of panels waiting off
// it first (`near`), then those of parts switched off (`later`).
void CollectAhead(const SceneObject* object, bool active, std::vector<std::shared_ptr<const Texture>>& near,
                  std::vector<std::shared_ptr<const Texture>>& later) {
    active = active && object->activeSelf();
    for (const auto& c : object->components()) {
        auto* image = dynamic_cast<const Image*>(c.get());
        if (!image || !image->sprite || !image->sprite->texture || image->sprite->texture->decoded())
            continue;
        (active ? near : later).push_back(image->sprite->texture);
    }
    for (const auto& child : object->children()) CollectAhead(child.get(), active, near, later);
}

// On a frame that decoded nothing itself, the background decoders get what can be shown next,
// within the budget: the scene's panels waiting off the screen first, then the panels not made
// yet that a screen opens, the scene's parts switched off, and the other panels not made yet
// (NextPictures); the scene is looked through again only once they are done.
void DecodeAhead(const std::vector<Canvas*>& roots) {
    if (!Texture::AheadIdle() || Texture::AheadBytes() >= RenderCacheLimits::aheadBytes) return;
    size_t named = 0;
    const auto& next = NextPictures::Collect(named);
    if (Texture::PendingDecodes() == 0) return;
    std::vector<std::shared_ptr<const Texture>> near, later;
    for (Canvas* canvas : roots) CollectAhead(canvas->gameObject(), true, near, later);
    const auto unnamed = next.begin() + static_cast<std::ptrdiff_t>(named);
    near.insert(near.end(), next.begin(), unnamed);
    near.insert(near.end(), later.begin(), later.end());
    near.insert(near.end(), unnamed, next.end());
    Texture::DecodeAhead(near, RenderCacheLimits::aheadBytes);
}
}  // namespace

void Canvas::DrawAll(IRenderer& renderer) {
    const auto roots = RootCanvases();
    for (Canvas* canvas : roots) canvas->UpdateLayout();
    std::vector<const Texture*> undecoded;
    if (Texture::PendingDecodes() > 0) {
        const Vector2 size = renderer.OutputSize();
        const Rect screen{0, 0, size.x, size.y};
        for (Canvas* canvas : roots) CollectUndecoded(canvas->gameObject(), screen, undecoded);
    }
    // While the pictures it is about to show decode, the frame's text runs are rendered.
    if (undecoded.empty())
        DecodeAhead(roots);
    else
        Texture::DecodeTogether(undecoded, [&] { PrepareTexts(roots, renderer); });
    PrepareCopies(roots, renderer);
    if (Camera* camera = Camera::main()) {
        const Vector2 screen = renderer.OutputSize();
        renderer.FillRect({0, 0, screen.x, screen.y}, camera->backgroundColor);
    }
    std::vector<Ref<Canvas>> alive(roots.begin(), roots.end());
    for (auto& canvas : alive)
        if (canvas) DrawTree(canvas->gameObject(), renderer);
    Plans().madeAtEnd = renderer.cacheStats().drawnMade;
}

void Canvas::VisitGraphics(const GraphicVisitor& visit) {
    for (Canvas* canvas : RootCanvases()) {
        std::vector<Rect> clips;
        VisitTree(canvas->gameObject(), clips, *canvas, visit);
    }
}

}  // namespace engine
