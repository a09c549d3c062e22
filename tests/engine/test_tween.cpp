/*
 * Checks the easing curves on their own, then tweens driven by a test runtime that advances a
 * frame loop in fixed steps. Most tests follow one pattern: start a tween on a local variable,
 * step a known number of frames, and compare the value and the callback counts with what that time
 * should give. At 60 frames a second, a half-second tween takes 30 frames, and the expected
 * numbers follow from that. The last part tweens scene objects and graphics, and checks how tweens
 * are found by target or id and what happens to them when the target is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// ---- Easing ----

struct EaseCase {
    Ease ease;
    float atHalf;  // the curve's textbook value at t = 0.5
};

// The end values are compared exactly, not within a tolerance, because tweens are expected to land
// precisely on their end value.
TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289f},      {Ease::OutSine, 0.70711f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397f},      {Ease::OutCirc, 0.86603f},
        {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    // Catches a curve added to the enum but not to the table. It counts on Linear being value 0
    // and InOutBounce the last: ten families of three plus Linear make 31.
    ASSERT_EQ(cases.size(), static_cast<size_t>(Ease::InOutBounce) + 1) << "every curve is in the table";
    for (const auto& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_EQ(ApplyEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.atHalf, 1e-4f);
        // Input outside 0..1 is clamped, so a frame that overshoots the duration cannot push the
        // value past its end.
        EXPECT_EQ(ApplyEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(c.ease, 2.0f), 1.0f);
    }
}

TEST(Easing, QuadraticHalvesAndOvershoots) {
    // The first half follows 2t², so 0.25 gives 2 * 0.0625 = 0.125; the second half mirrors it, so
    // 0.75 gives 1 - 0.125 = 0.875.
    EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.75f), 0.875f, 1e-6f);
    // The Back curves leave 0..1 on purpose between their ends. Clamping applies to the input time
    // and must not be applied to the result.
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(ApplyEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_NEAR(ApplyEase(Ease::OutBounce, 1 / 2.75f), 1.0f, 1e-5f);  // first bounce touches the end
}

// ---- Tweens in a running frame loop (60 frames a second) ----

class TweenTest : public ::testing::Test {
  protected:
    testing_support::TestRuntime runtime;

    // Lets the tests advance by whole frames, so elapsed time is frames / 60 seconds at normal
    // time scale.
    void Step(int frames = 1) { runtime.Step(frames); }

    // Holds the variable by reference in both the getter and the setter, so it must outlive the
    // frames the tween plays in. Linear easing keeps expected values simple: 30 frames into a
    // one-second tween from 0 to 10 gives 5.
    static Tween Linear(float& value, float end, float duration) {
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, OneSecondTweenEndsExactlyOnFrameSixtyAndCompletesOnce) {
    float value = 0;
    int completes = 0, kills = 0;
    Tween tween = Linear(value, 10, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    EXPECT_EQ(value, 0) << "nothing moves before the first frame";
    Step(30);
    EXPECT_NEAR(value, 5, 1e-3);
    // Frame 59 must still fall short of the end; together with the single step below this pins
    // completion to frame 60, neither early nor late.
    Step(29);
    EXPECT_LT(value, 10);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(tween.IsPlaying());
    Step();
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween.IsActive());
    // Moves the value off the end so that a write by the finished tween would show.
    value = 3;
    Step(5);
    EXPECT_EQ(value, 3) << "a finished tween leaves the value alone";
    EXPECT_EQ(completes, 1);
}

// Sets no ease, so the curve seen is the default: OutQuad at half time gives 1 - 0.5² = 0.75,
// where a linear tween would give 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1);
    Step(30);
    EXPECT_NEAR(value, 0.75f, 1e-3);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    float value = 0;
    int starts = 0;
    // The delay of 0.5 s lasts 30 frames, so the tween proper runs from frame 30 to frame 90.
    Linear(value, 10, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
    Step(10);
    EXPECT_EQ(value, 0);
    value = 4;  // changed during the delay: the tween starts from here
    Step(20);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(value, 4, 1e-3);
    // Halfway from the new start: 4 + (10 - 4) * 0.5 = 7. A start value taken when the tween was
    // created would give 5.
    Step(30);
    EXPECT_NEAR(value, 7, 1e-3);
    Step(30);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, TweenMadeDuringAnUpdateStartsOnTheNextOne) {
    float first = 0, second = 0;
    // The second tween is created inside the update of frame 30. It rises one unit a frame, so 0
    // on that frame and 1 on the next show that it neither runs in the frame that made it nor
    // skips one.
    Linear(first, 1, 0.5f).OnComplete([&] { Linear(second, 60, 1); });
    Step(30);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    Step();
    EXPECT_NEAR(second, 1, 1e-3);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    std::vector<std::pair<int, float>> valueAtFrame;  // frames of a 0.5 s tween from 0 to 10
    int lastFrame;                                    // the frame OnComplete fires on
    // Counts the final loop too, so it equals the loop count in each case of the table.
    int stepCompletes;
};

TEST_F(TweenTest, LoopsPassTheirKeyFramesAndCompleteAfterTheLast) {
    // One loop is 30 frames. Restart jumps back to 0, so frame 45 gives 5 again. Yoyo runs back,
    // so an even loop count ends at 0 and an odd one at 10. Incremental starts each loop where the
    // last one ended: frame 45 is 10 + 5 = 15, and three loops end at 30.
    const std::vector<LoopCase> cases = {
        {"restart", LoopType::Restart, 2, {{15, 5}, {29, 9.667f}, {45, 5}, {60, 10}}, 60, 2},
        {"yoyo", LoopType::Yoyo, 4, {{15, 5}, {30, 10}, {45, 5}, {60, 0}, {90, 10}, {120, 0}}, 120, 4},
        {"yoyo odd", LoopType::Yoyo, 3, {{30, 10}, {60, 0}, {90, 10}}, 90, 3},
        {"incremental", LoopType::Incremental, 3, {{15, 5}, {45, 15}, {90, 30}}, 90, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0;
        int completes = 0, steps = 0, completedOn = -1;
        Linear(value, 10, 0.5f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
            completedOn = static_cast<int>(Time::frameCount());
        });
        // The runtime is shared by the cases and its frame count keeps rising, so frames are
        // measured from here.
        const int begin = static_cast<int>(Time::frameCount());
        for (const auto& [frame, expected] : c.valueAtFrame) {
            // Steps only the frames still missing: for keys 15 and 29 that is 15, then 14.
            Step(frame - (static_cast<int>(Time::frameCount()) - begin));
            EXPECT_NEAR(value, expected, 1e-2) << "at frame " << frame;
            if (frame < c.lastFrame) {
                EXPECT_EQ(completes, 0) << "at frame " << frame;
            }
        }
        // Extra frames after the end would expose a second completion or a late write to the
        // value.
        Step(10);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(completedOn - begin, c.lastFrame);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(value, c.valueAtFrame.back().second) << "the end lands exactly";
    }
}

TEST_F(TweenTest, EndlessLoopNeverCompletesUntilKilled) {
    float value = 0;
    int completes = 0, kills = 0;
    // A loop count of -1 means endless. One round trip of the yoyo is 60 frames.
    Tween tween =
        Linear(value, 20, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; }).OnKill([&] {
            ++kills;
        });
    Step(600);
    EXPECT_NEAR(value, 0, 1e-2) << "600 frames = 10 round trips";
    Step(30);
    EXPECT_NEAR(value, 20, 1e-2);
    tween.Complete();  // endless loops have no end to jump to
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(Tweens::TotalPlaying(), 1);
    EXPECT_TRUE(std::isinf(tween.Duration()));
    // Ending by a plain Kill runs OnKill but not OnComplete, and the value stays where it was
    // rather than jumping to the end.
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
    const float stopped = value;
    Step(10);
    EXPECT_EQ(value, stopped);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, CompleteJumpsToTheEndEvenDuringTheDelay) {
    float value = 2;
    std::vector<std::string> trace;
    Tween tween = Linear(value, 10, 1)
                      .SetDelay(3)
                      .SetLoops(2, LoopType::Yoyo)
                      .OnStart([&] { trace.push_back("start"); })
                      .OnComplete([&] { trace.push_back("complete@" + std::to_string(value)); })
                      .OnKill([&] { trace.push_back("kill"); });
    // Five frames are far short of the three-second delay, so the tween has not started. Complete
    // must still run OnStart first, then OnComplete with the final value already written, then
    // OnKill.
    Step(5);
    tween.Complete();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "complete@2.000000", "kill"}))
        << "yoyo ends where it began";
    EXPECT_FALSE(tween.IsActive());

    float other = 0;
    int completes = 0;
    Tween killed = Linear(other, 5, 1).OnComplete([&] { ++completes; });
    Step(3);
    // Passing true finishes the tween before killing it: the value goes to 5 and OnComplete runs,
    // though only 3 of 60 frames have passed.
    killed.Kill(true);
    EXPECT_EQ(other, 5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PausedAndUnscaledTweens) {
    float scaled = 0, unscaled = 0, paused = 0;
    Linear(scaled, 1, 1);
    // SetUpdate(true) makes this tween follow unscaled time, so it goes on while the time scale is
    // 0.
    Linear(unscaled, 1, 1).SetUpdate(true);
    Tween pausedTween = Linear(paused, 1, 1).Pause();
    // The paused tween is still active but is not counted as playing, hence 2 of the 3.
    EXPECT_EQ(Tweens::TotalPlaying(), 2);
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3);
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(pausedTween.IsPlaying());
    Time::SetTimeScale(1);
    pausedTween.Play();
    // The scaled and the resumed tween have both stood still until now, so 30 frames bring each to
    // half; the time spent frozen or paused is not made up.
    Step(30);
    EXPECT_NEAR(scaled, 0.5f, 1e-3);
    EXPECT_NEAR(paused, 0.5f, 1e-3);
}

TEST_F(TweenTest, IntegerAndVirtualValues) {
    int count = 0;
    // Records each value the setter receives, so the test can check that rounding to int never
    // makes the count step back.
    std::vector<int> seen;
    Tweens::To([&] { return count; },
               [&](int v) {
                   count = v;
                   seen.push_back(v);
               },
               100, 1)
        .SetEase(Ease::Linear);
    std::vector<float> progress;
    // Drives a callback instead of a variable. 0.1 s is 6 frames, which gives 6 calls, the last
    // with exactly 1.
    Tweens::Float(0, 1, 0.1f, [&](float p) { progress.push_back(p); }).SetEase(Ease::Linear);
    Step(60);
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_NEAR(seen[29], 50, 1);
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(TweenTest, DelayAndCallRunTheirCallbacksOnTime) {
    std::vector<int64_t> frames;
    // A call without a delay waits for the next frame instead of running on the spot, so the
    // recorded frames are 1, 30 and 60.
    Tweens::Call([&] { frames.push_back(Time::frameCount()); });
    Tweens::Call([&] { frames.push_back(Time::frameCount()); }, 0.5f);
    Tweens::Delay(1).OnComplete([&] { frames.push_back(Time::frameCount()); });
    Step(70);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 30, 60}));
}

TEST_F(TweenTest, DeadAndEmptyHandlesDoNothing) {
    Tween empty;
    Sequence none;
    float value = 0;
    Tween done = Linear(value, 1, 0.1f);
    Step(10);
    // Runs the same calls on a handle that never had a tween and on one whose tween ended at frame
    // 6 of the 10. Each setter must be harmless and still return a handle for the chain, and
    // OnComplete must not fire.
    for (Tween t : {empty, done}) {
        t.SetEase(Ease::InQuad).SetDelay(1).SetLoops(3).SetId("x").SetUpdate(true).OnComplete([] { FAIL(); });
        t.Pause().Play().Complete();
        t.Kill(true);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(t.IsPlaying());
    }
    none.Append(done).AppendInterval(1).AppendCallback([] {}).Kill();
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(empty.Duration(), 0);
    // Finding nothing shows that SetId on the dead handles did not register the id.
    EXPECT_EQ(Tweens::KillById("x"), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensWhileTheyRun) {
    float a = 0, b = 0, c = 0;
    int made = 0;
    // Declared before the tween is made because the callback captures the handle by reference and
    // uses it only once frames run.
    Tween self;
    self = Linear(a, 1, 1).OnUpdate([&] {
        if (a > 0.5f) self.Kill();
    });
    // Completes at frame 48. KillAll is called while the tweens are being updated, and the tween
    // made right after it must survive; that one needs 6 frames and so ends within the 60.
    Linear(b, 1, 0.8f).OnComplete([&] {
        Tweens::KillAll();
        Linear(c, 1, 0.1f).OnKill([&] { ++made; });
    });
    Step(60);
    EXPECT_NEAR(a, 0.5f, 0.02f) << "stopped by its own OnUpdate";
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1) << "made after KillAll, so it plays";
    // OnKill also runs when a tween ends by completing, which is how this count reaches 1.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

TEST_F(TweenTest, CompleteAskedFromItsOwnCallbackHappensRightAfter) {
    float value = 0;
    int updates = 0, completes = 0, kills = 0;
    Tween tween;
    tween = Linear(value, 10, 1)
                .OnUpdate([&] {
                    ++updates;
                    // Asks for completion while the tween is inside its own update. The jump calls
                    // OnUpdate a second time, which asks again, yet OnComplete and OnKill must
                    // still run once.
                    tween.Complete();
                })
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
    float other = 0;
    // Completes all tweens from within its own completion; it must not complete itself again or
    // stay in the list.
    Linear(other, 1, 0.1f).OnComplete([] { Tweens::KillAll(true); });
    Step();
    EXPECT_EQ(value, 10);
    EXPECT_EQ(updates, 2) << "the frame's step, then the jump to the end";
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween.IsActive());
    Step(10);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

// Uses no fixture, because the test has to end one runtime before it starts another. The value is
// declared outside the inner block, so it outlives the first runtime and can show whether the old
// tween still writes to it.
TEST(TweenRuntime, EachRuntimeStartsWithoutTweens) {
    float value = 0;
    {
        testing_support::TestRuntime first;
        // Ten seconds is far longer than the two frames stepped, so the tween is still playing
        // when its runtime is destroyed.
        Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 10);
        first.Step(2);
        EXPECT_EQ(Tweens::TotalPlaying(), 1);
    }
    testing_support::TestRuntime second;
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
    const float left = value;
    float fresh = 0;
    Tweens::To([&] { return fresh; }, [&](float v) { fresh = v; }, 1, 0.5f);
    second.Step(30);
    EXPECT_EQ(fresh, 1) << "the new runtime plays tweens again";
    EXPECT_EQ(value, left) << "the old runtime's tween is gone";
}

// ---- Shortcuts, targets and ids ----

class Swatch : public Graphic {
  public:
    // Draws nothing, as these tests only look at the graphic's color and its lifetime.
    void Draw(IRenderer&) override {}
};

// The objects are created by member initialisers, which run after the base class is built, so the
// runtime already exists by then.
class TweenTargetTest : public TweenTest {
  protected:
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
};

TEST_F(TweenTargetTest, ShortcutsReachTheirEnds) {
    Swatch* swatch = a->AddComponent<Swatch>();
    UIRect& r = a->rect();
    UIRect& q = b->rect();
    Tweens::DOAnchorPos(r, {30, 40}, 1);
    Tweens::DOSizeDelta(r, {200, 50}, 1);
    Tweens::DOScale(r, 2, 1);
    Tweens::DOLocalMove(q, {5, 6, 0}, 1);
    Tweens::DOColor(*swatch, {1, 0, 0, 1}, 1);
    // Delayed until the color tween is over, because both write the alpha. Color brings it to 1 in
    // the first 60 frames and the fade takes it to 0.25 in the next 60, hence the 120 steps.
    Tweens::DOFade(*swatch, 0.25f, 1).SetDelay(1);
    Step(120);
    EXPECT_EQ(r.anchoredPosition, Vector2(30, 40));
    EXPECT_EQ(r.sizeDelta, Vector2(200, 50));
    EXPECT_EQ(r.localScale, Vector3(2, 2, 2));
    EXPECT_EQ(q.localPosition(), Vector3(5, 6, 0));
    EXPECT_EQ(swatch->color, (Color{1, 0, 0, 0.25f}));

    // Sets the world position and is checked through position(), while DOLocalMove above was
    // checked through localPosition().
    Tweens::DOMove(q, {100, 200, 0}, 1);
    Tweens::DOAnchorPosY(r, 90, 1);
    Step(30);
    r.anchoredPosition.x = 7;  // a one-axis tween leaves the other axis to others
    Step(30);
    EXPECT_EQ(q.position(), Vector3(100, 200, 0));
    EXPECT_EQ(r.anchoredPosition, Vector2(7, 90));
}

TEST_F(TweenTargetTest, KillByTargetAndById) {
    Swatch* swatch = a->AddComponent<Swatch>();
    Tween move = Tweens::DOAnchorPos(a->rect(), {10, 0}, 1);
    Tween scale = Tweens::DOScale(a->rect(), 2, 1);
    Tween fade = Tweens::DOFade(*swatch, 0, 1);
    Tween other = Tweens::DOScale(b->rect(), 3, 1);
    float value = 0;
    // These three tweens share one variable and overwrite each other. That does not matter, as the
    // test looks only at their handles and at the counts returned by the kill calls.
    Tween tagged = Linear(value, 1, 1).SetId("StepCountAnimation");
    Tween numbered = Linear(value, 1, 1).SetId(7);
    int marker = 0;
    // Any address can serve as a target; it need not belong to the scene.
    Tween custom = Linear(value, 1, 1).SetTarget(&marker);
    Step(3);

    EXPECT_TRUE(Tweens::IsTweening(a));
    // Both tweens were made on the rectangle, and IsTweening finds them through the object as
    // well.
    EXPECT_EQ(Tweens::Kill(&a->rect()), 2) << "the rectangle and its object are one target";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(fade.IsActive()) << "the graphic is a target of its own";
    EXPECT_EQ(Tweens::Kill(swatch), 1);
    EXPECT_EQ(Tweens::Kill(&marker), 1);
    EXPECT_FALSE(custom.IsActive());
    EXPECT_EQ(Tweens::KillById("StepCountAnimation"), 1);
    EXPECT_EQ(Tweens::KillById("7"), 0) << "a text id and a number id differ";
    EXPECT_EQ(Tweens::KillById(7), 1);
    EXPECT_FALSE(tagged.IsActive());
    EXPECT_TRUE(other.IsActive());

    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_EQ(b->rect().localScale, Vector3(3, 3, 3)) << "killed with completion: at its end";
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
    EXPECT_EQ(Tweens::KillAll(), 0);
}

TEST_F(TweenTargetTest, DestroyedTargetEndsItsTweensSilently) {
    Swatch* swatch = b->AddComponent<Swatch>();
    int callbacks = 0;
    Tween move = Tweens::DOAnchorPos(a->rect(), {10, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] {
        ++callbacks;
    });
    Tween fade = Tweens::DOFade(*swatch, 0, 1).SetLoops(-1, LoopType::Yoyo);
    // The callback reads the object it destroys, so it must not run again afterwards. The endless
    // fade on the same object's graphic has to end with it too.
    Tween shrink = Tweens::DOScale(b->rect(), 0, 1).OnUpdate([&] {
        if (b->rect().localScale.x < 0.5f) DestroyImmediate(b);  // destroys its own target mid-update
    });
    Step(10);
    // Takes effect with a later frame, so one step is needed before the tween is checked.
    Destroy(a);
    Step();
    EXPECT_FALSE(move.IsActive());
    Step(60);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(shrink.IsActive());
    // A tween lost with its target runs neither OnComplete nor OnKill, since such callbacks could
    // reach into the destroyed object.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
    move.Complete();
    move.Kill(true);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTargetTest, DestroyedGraphicStopsOnlyItsOwnTweens) {
    Swatch* swatch = a->AddComponent<Swatch>();
    Tween fade = Tweens::DOFade(*swatch, 0, 1);
    Tween move = Tweens::DOAnchorPos(a->rect(), {10, 0}, 1);
    Step(5);
    // Removes only the component. The object and its rectangle live on, so the move still reaches
    // its end within the 65 frames.
    DestroyImmediate(swatch);
    Step(60);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(a->rect().anchoredPosition, Vector2(10, 0));
}

}  // namespace
