/*
 * Checks scrolling and particle bursts by calling the components directly and stepping frames by
 * hand. The scroll tests feed pointer data to the drag handlers and compare the content's world
 * edges, so their numbers follow from the fixture's sizes. The particle tests play a seeded burst,
 * step past points of its lifetime and inspect what it draws through a renderer that only records
 * filled rectangles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "engine/ui/controls/ScrollView.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

PointerEventData At(float x, float y) {
    PointerEventData d;
    // Press and current position start out equal, as for a pointer that has not moved yet.
    d.position = d.pressPosition = {x, y};
    return d;
}

// --- ScrollView ------------------------------------------------------------------------------

// A 200×200 viewport from (400, 400) to (600, 600) over a 600 tall content laid out from its
// top edge, scrolling vertically.
struct ScrollViewTest : ::testing::Test {
    void SetUp() override {
        auto* view = SceneObject::Create("Scroll View");
        view->rect().anchoredPosition = {500, 500};
        view->rect().sizeDelta = {200, 200};
        scroll = view->AddComponent<ScrollView>();
        content = SceneObject::Create("Content", view);
        UIRect& c = content->rect();
        c.anchorMin = {0, 1};
        c.anchorMax = {1, 1};
        c.pivot = {0.5f, 1};
        c.sizeDelta = {0, 600};
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p.y); });
        // The first frame must not report a change: the tests expect the list of positions to
        // begin with their own first move.
        rt.Step();
    }
    // Reads 600 at rest. The content is 400 taller than the viewport, so 1000 is the value when
    // scrolled fully to the bottom.
    float ContentTop() const { return content->rect().WorldRect().yMax(); }
    // Keeps the order of a real drag: the press is announced first, then the drag begins from the
    // same point.
    void BeginAt(float x, float y) {
        auto d = At(x, y);
        scroll->OnInitializePotentialDrag(d);
        scroll->OnBeginDrag(d);
    }
    void DragTo(float x, float y) {
        auto d = At(x, y);
        scroll->OnDrag(d);
    }
    void End() {
        // The release point is arbitrary, since ending a drag does not move the content.
        auto d = At(0, 0);
        scroll->OnEndDrag(d);
    }

    testing_support::TestRuntime rt;
    ScrollView* scroll = nullptr;
    SceneObject* content = nullptr;
    std::vector<float> positions;
};

// Dragging 100 up lifts the top from 600 to 700, and 1 - 100 / 400 gives the position 0.75. The
// later moves overshoot both ends and are held at the edges.
TEST_F(ScrollViewTest, DragMovesTheContentWithinTheViewport) {
    scroll->inertia = false;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "starts at the top";
    BeginAt(500, 450);
    DragTo(530, 550);
    EXPECT_FLOAT_EQ(ContentTop(), 700);
    EXPECT_FLOAT_EQ(content->rect().WorldRect().xMin(), 400) << "horizontal scrolling is off";
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    rt.Step();
    EXPECT_EQ(positions, (std::vector<float>{0.75f})) << "reported in the frame it moved";
    DragTo(500, 2000);
    EXPECT_FLOAT_EQ(content->rect().WorldRect().yMin(), 400) << "the bottom edge stops at the viewport's";
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    DragTo(500, -2000);
    EXPECT_FLOAT_EQ(ContentTop(), 600);
    End();
    rt.Step();
    // The visit to the bottom is missing from the list because the content was back at the top
    // before the next frame.
    EXPECT_EQ(positions, (std::vector<float>{0.75f, 1})) << "once per frame, where it ended";
}

// Half of the 400 range puts the top at 600 + 200 = 800. Content of 100 in a viewport of 200 has
// no range left, so neither the layout nor a drag moves it.
TEST_F(ScrollViewTest, NormalizedPositionMovesTheContent) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(ContentTop(), 800);
    scroll->SetVerticalNormalizedPosition(3);
    EXPECT_FLOAT_EQ(ContentTop(), 600) << "clamped";
    content->rect().sizeDelta.y = 100;
    rt.Step();
    EXPECT_FLOAT_EQ(ContentTop(), 600) << "short content stays at its pivot's side";
    BeginAt(500, 450);
    DragTo(500, 550);
    EXPECT_FLOAT_EQ(ContentTop(), 600);
}

TEST_F(ScrollViewTest, ReleasedDragGlidesAndSlowsDown) {
    BeginAt(500, 400);
    // Each move of 10 gets its own frame, which gives the view a time over which to measure the
    // speed it glides on with.
    for (int i = 1; i <= 5; ++i) {
        DragTo(500, 400 + 10.0f * i);
        rt.Step();
    }
    End();
    const float released = ContentTop();
    EXPECT_GT(scroll->velocity().y, 0);
    rt.Step(5);
    const float later = ContentTop();
    EXPECT_GT(later, released) << "keeps moving after release";
    const float speedThen = scroll->velocity().y;
    rt.Step(5);
    EXPECT_LT(scroll->velocity().y, speedThen);
    // Long enough for the glide to die out completely, about ten seconds at 60 frames each.
    rt.Step(600);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(ContentTop(), 1000) << "and stays inside the bounds";

    scroll->SetVelocity({0, 500});
    auto press = At(500, 500);
    scroll->OnInitializePotentialDrag(press);
    EXPECT_EQ(scroll->velocity(), Vector2{}) << "a press stops the glide";
}

// --- ParticleEffect --------------------------------------------------------------------------

class RecordingRenderer final : public IRenderer {
  public:
    Vector2 OutputSize() const override { return {1080, 1920}; }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    // The one call that leaves a trace. Entries pile up over several draws, so the tests use a
    // fresh recorder for each look.
    void FillRect(const Rect& world, Color color) override { fills.push_back({world, color}); }
    void DrawTexture(const Texture&, const Rect&, const Rect&, Color) override {}
    void DrawText(std::string_view, const TextStyle&, Vector2, Color) override {}
    bool Capture(PixelBuffer&) override { return false; }
    RenderCacheStats cacheStats() const override { return {}; }
    struct Fill {
        Rect world;
        Color color;
    };
    std::vector<Fill> fills;

  protected:
    void ApplyClip(const Rect*) override {}
};

struct ParticleEffectTest : ::testing::Test {
    void SetUp() override {
        // A fixed seed makes every run throw the same particles, which the checks on height,
        // survivors and fading rely on.
        Random::Seed(7);
        auto* o = SceneObject::Create("Confetti");
        o->rect().anchoredPosition = {540, 300};
        effect = o->AddComponent<ParticleEffect>();
        effect->count = 50;
        // The range from which particles get their lifetime, in seconds: none may vanish before 1
        // and none may remain after 2.
        effect->lifetime = {1, 2};
        effect->onFinished.AddListener([this] { ++finished; });
    }
    testing_support::TestRuntime rt;
    ParticleEffect* effect = nullptr;
    int finished = 0;
};

// Follows one burst through 30, 80 and 125 frames, or 0.5, 1.33 and 2.08 s: first complete and
// opaque, then thinned out and fading, at last empty with a single finished call.
TEST_F(ParticleEffectTest, BurstLivesItsLifetimeAndFades) {
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_FALSE(effect->raycastTarget);
    effect->Play();
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(effect->particleCount(), 50u);
    rt.Step(30);  // 0.5 s: all alive, flying
    EXPECT_EQ(effect->particleCount(), 50u);
    RecordingRenderer early;
    effect->Draw(early);
    ASSERT_EQ(early.fills.size(), 50u);
    float highest = 0;
    for (const auto& f : early.fills) {
        highest = std::max(highest, f.world.center().y);
        EXPECT_FLOAT_EQ(f.color.a, 1);
    }
    // The effect sits at y 300, so some particle must have risen more than 100 above its origin.
    EXPECT_GT(highest, 300 + 100) << "thrown upwards";

    rt.Step(50);  // 1.33 s: some gone, the rest fading
    EXPECT_LT(effect->particleCount(), 50u);
    EXPECT_TRUE(effect->isPlaying());
    RecordingRenderer late;
    effect->Draw(late);
    bool anyFading = false;
    for (const auto& f : late.fills) anyFading |= f.color.a < 1;
    EXPECT_TRUE(anyFading);
    EXPECT_EQ(finished, 0);

    rt.Step(45);  // past 2 s
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(finished, 1);
}

// 200 frames would outlast the longest lifetime of 2 s, but with the time scale at 0 no particle
// ages.
TEST_F(ParticleEffectTest, StopClearsAndPauseFreezes) {
    effect->Play();
    Time::SetTimeScale(0);
    rt.Step(200);
    EXPECT_EQ(effect->particleCount(), 50u) << "game time stands still";
    // Set back before going on, as the scale is global and not a setting of this effect.
    Time::SetTimeScale(1);
    effect->Play();
    EXPECT_EQ(effect->particleCount(), 100u) << "a second burst adds to the first";
    // Unlike the natural end, this drops living particles at once, so the draw that follows
    // records nothing.
    effect->Stop();
    EXPECT_FALSE(effect->isPlaying());
    RecordingRenderer r;
    effect->Draw(r);
    EXPECT_TRUE(r.fills.empty());
}

}  // namespace
