/*
 * Checks the geometry of UIRect: how anchors, pivot, offset and size become a world rect, how
 * scales pass down the hierarchy, and how points convert between screen, world and local space.
 * The fixture supplies a 200×100 parent and a child that the tests rearrange, with y growing
 * upwards from the bottom-left corner. The canvas tests build their own hierarchies on a null
 * renderer, whose screen size drives the scale of the root canvas.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "support/TestRuntime.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::UIRect;
using engine::Vector2;

void ExpectRect(const Rect& expected, const Rect& actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

class UIRectTest : public ::testing::Test {
  protected:
    UIRectTest() {
        // A 200×100 parent whose world rect is (0, 0)–(200, 100).
        parent = SceneObject::Create("parent");
        parent->rect().sizeDelta = {200, 100};
        // This places the parent's pivot, not its corner; half the size in each direction puts the
        // corner at the origin.
        parent->rect().anchoredPosition = {100, 50};
        child = SceneObject::Create("child", parent);
    }

    testing_support::TestRuntime runtime;
    SceneObject* parent;
    SceneObject* child;
};

// `world` is the expected x, y, width and height, where x and y are the bottom-left corner.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect world;
};

TEST_F(UIRectTest, AnchorsAndPivotPlaceTheRectInItsParent) {
    // The size is the anchor span plus sizeDelta, and the pivot sits at anchoredPosition from the
    // matching point of that span. For the top-right corner the pivot is at (200 − 5, 100 − 5) =
    // (195, 95), and taking off the 20×10 size gives (175, 85). With the off-centre pivot (0, 1)
    // it is at (0 + 5, 100 − 5), and the corner lies 100 lower, at −5.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {90, 45, 20, 10}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 180, 90}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}, {175, 85, 20, 10}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {0, 10, 200, 30}},
        {"pivot at the corner", {0.25f, 0.5f}, {0.25f, 0.5f}, {0, 0}, {0, 0}, {40, 20}, {50, 50, 40, 20}},
        {"stretched, pivot off centre", {0, 0}, {1, 1}, {0, 1}, {5, -5}, {0, 0}, {5, -5, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same child serves every case, so all five layout fields must be set each time or a
        // case would inherit values from the one before.
        UIRect& r = child->rect();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.anchoredPosition;
        r.sizeDelta = c.sizeDelta;
        ExpectRect(c.world, r.WorldRect());
        // The local rect is the same size, around the pivot.
        EXPECT_FLOAT_EQ(c.world.width, r.rect().width);
        EXPECT_FLOAT_EQ(-c.pivot.x * c.world.width, r.rect().x);
    }
}

TEST_F(UIRectTest, NestedScalesMultiplyAndPointsRoundTrip) {
    parent->rect().localScale = {2, 2, 1};
    UIRect& r = child->rect();
    r.anchoredPosition = {10, 5};
    r.sizeDelta = {20, 10};
    auto* grandchild = SceneObject::Create("grandchild", child);
    UIRect& g = grandchild->rect();
    // The child's scale applies to this offset, but this object's own scale does not: its pivot is
    // at 120 + 2 × 2 = 124, 60. Its own scale does count for its size, 4 × 1 by 4 × 6, which puts
    // the corner at (122, 48).
    g.localScale = {0.5f, 3, 1};
    g.anchoredPosition = {2, 0};
    g.sizeDelta = {4, 4};

    // Parent pivot at (100, 50); child pivot 2×(10, 5) further on.
    EXPECT_EQ(engine::Vector3(120, 60, 0), r.position());
    ExpectRect({100, 50, 40, 20}, r.WorldRect());
    EXPECT_EQ(engine::Vector3(1, 6, 1), g.lossyScale());
    ExpectRect({122, 48, 4, 24}, g.WorldRect());

    // Lies outside the grandchild's rect, since conversion is not limited to it. The local point
    // is (7 / 1, −3 / 6) = (7, −0.5).
    const Vector2 world{131, 57};
    const Vector2 local = g.InverseTransformPoint(world);
    const Vector2 back = g.TransformPoint(local);
    EXPECT_FLOAT_EQ(world.x, back.x);
    EXPECT_FLOAT_EQ(world.y, back.y);
}

TEST_F(UIRectTest, SettingPositionsMovesTheAnchoredPosition) {
    parent->rect().localScale = {2, 2, 1};
    UIRect& r = child->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {0, 0};
    // Local positions count from the parent's pivot, anchored ones from the anchor; with the
    // anchor in that corner the offset becomes zero.
    r.SetLocalPosition({-100, -50, 3});  // the parent's bottom-left corner
    EXPECT_EQ(Vector2(0, 0), r.anchoredPosition);
    EXPECT_FLOAT_EQ(3, r.localPosition().z);

    // The world offset from the parent's pivot is (10, 10), which is (5, 5) after dividing by the
    // scale of 2. Measured from the corner anchor at (−100, −50) that makes (105, 55).
    r.SetPosition({110, 60, 0});
    EXPECT_EQ(Vector2(105, 55), r.anchoredPosition);
    EXPECT_EQ(Vector2(110, 60), r.position().xy());

    r.StretchToParent();
    // Only the width may change. The result is in local units, so the parent's scale of 2 does not
    // show in it.
    r.SetSizeWithCurrentAnchors(UIRect::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(50, r.rect().width);
    EXPECT_FLOAT_EQ(100, r.rect().height);
}

TEST_F(UIRectTest, ScreenPointToLocalPointIsTheSameWithOrWithoutACamera) {
    parent->rect().localScale = {2, 2, 1};
    child->rect().anchoredPosition = {10, 0};
    auto* cameraObject = SceneObject::Create("UICamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();

    Vector2 withCamera, without;
    // Asserted rather than expected, because the comparisons below mean nothing if a conversion
    // failed. The child's pivot is at (120, 50) on screen, so (130, 60) is (10, 10) away, or (5,
    // 5) at scale 2.
    ASSERT_TRUE(UIRect::ScreenPointToLocalPoint(child->rect(), {130, 60}, camera, withCamera));
    ASSERT_TRUE(UIRect::ScreenPointToLocalPoint(child->rect(), {130, 60}, nullptr, without));
    EXPECT_EQ(without, withCamera);
    EXPECT_EQ(Vector2(5, 5), without);

    EXPECT_TRUE(UIRect::RectangleContainsScreenPoint(child->rect(), {130, 60}, camera));
    EXPECT_FALSE(UIRect::RectangleContainsScreenPoint(child->rect(), {250, 60}, nullptr));

    // A collapsed scale cannot be inverted.
    parent->rect().localScale = {0, 1, 1};
    Vector2 ignored;
    EXPECT_FALSE(UIRect::ScreenPointToLocalPoint(child->rect(), {130, 60}, nullptr, ignored));
}

struct CanvasCase {
    Vector2 screen;
    float scale;
};

TEST(CanvasLayout, ReferenceResolutionFitsTheScreen) {
    // The expected scale is the smaller of width / 1080 and height / 1920, so that the reference
    // area fits whole. For 1920×1080 that is min(1.78, 0.5625); for 1080×2400 the spare height
    // leaves it at 1.
    const CanvasCase cases[] = {
        {{1080, 1920}, 1}, {{540, 960}, 0.5f}, {{1920, 1080}, 0.5625f}, {{1080, 2400}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.x);
        testing_support::TestRuntime runtime;
        // Supplies the screen size that the canvas scales to.
        engine::Renderers::UseNull(c.screen);
        auto* root = SceneObject::Create("Canvas");
        auto* canvas = root->AddComponent<engine::Canvas>();
        auto* panel = SceneObject::Create("panel", root);
        panel->rect().StretchToParent();

        EXPECT_FLOAT_EQ(c.scale, canvas->scaleFactor());
        ExpectRect({0, 0, c.screen.x, c.screen.y}, root->rect().WorldRect());
        ExpectRect({0, 0, c.screen.x, c.screen.y}, panel->rect().WorldRect());
        // Children lay out in reference units.
        EXPECT_FLOAT_EQ(c.screen.x / c.scale, panel->rect().rect().width);
        // At 1920×1080 the panel is about 3413.3 units wide, and times 0.5625 that covers the 1920
        // pixels.
        EXPECT_FLOAT_EQ(c.scale, panel->rect().lossyScale().x);
    }
}

TEST(CanvasLayout, NestedCanvasFollowsItsRoot) {
    testing_support::TestRuntime runtime;
    engine::Renderers::UseNull({540, 960});
    auto* holder = SceneObject::Create("UIRoot");
    // If this scale reached the canvas, its world rect would be four times too large.
    holder->rect().localScale = {4, 4, 1};
    auto* root = SceneObject::Create("Canvas", holder);
    auto* canvas = root->AddComponent<engine::Canvas>();
    auto* inner = SceneObject::Create("Inner", root);
    auto* innerCanvas = inner->AddComponent<engine::Canvas>();

    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_FALSE(innerCanvas->isRootCanvas());
    EXPECT_EQ(canvas, innerCanvas->rootCanvas());
    // The nested canvas reports its root's factor, 540 / 1080, instead of working out one of its
    // own.
    EXPECT_FLOAT_EQ(0.5f, innerCanvas->scaleFactor());
    // Whatever holds a root canvas, it covers the screen.
    ExpectRect({0, 0, 540, 960}, root->rect().WorldRect());
    EXPECT_EQ(std::vector<engine::Canvas*>{canvas}, engine::Canvas::RootCanvases());
}

}  // namespace
