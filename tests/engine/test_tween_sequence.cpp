/*
 * Plays sequences frame by frame on a simulated runtime and checks the values their tweens write
 * and the frame on which each callback fires. Most tests use a fixture whose clock gives 60 frames
 * a second, so a time on the timeline times 60 is the frame expected in the trace. Each test lays
 * out a sequence, steps to chosen frames, then compares the traced strings exactly, which pins
 * down both the order and the frame of the callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIRect.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// The tween keeps a reference to `value`, so no frame may run it once the caller's float is gone.
// Linear easing makes the expected values plain proportions of the duration.
Tween Linear(float& value, float end, float duration) {
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
}

// Frames at 60 a second; `trace` records "what@frame".
class SequenceTest : public ::testing::Test {
  protected:
    testing_support::TestRuntime runtime;
    std::vector<std::string> trace;

    void Step(int frames = 1) { runtime.Step(frames); }
    // Steps until the given frame number of this runtime.
    void StepTo(int frame) { Step(frame - static_cast<int>(Time::frameCount())); }
    // The frame number is read when the callback runs, not when it is made; the label is copied
    // into the closure.
    std::function<void()> Mark(std::string what) {
        return [this, what] { trace.push_back(what + "@" + std::to_string(Time::frameCount())); };
    }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackFollowTheTimeline) {
    float x = 0, y = 0;
    Sequence seq = Tweens::Sequence()
                       .Append(Linear(x, 10, 0.5f))
                       .Join(Linear(y, 10, 0.25f))
                       .AppendInterval(0.25f)
                       .AppendCallback(Mark("callback"))
                       .Append(Linear(x, 0, 0.5f))
                       .OnStart(Mark("start"))
                       .OnComplete(Mark("complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
    EXPECT_EQ(Tweens::TotalPlaying(), 1) << "the sequence owns its tweens";
    Step();
    EXPECT_NEAR(x, 1 / 3.0f, 1e-3) << "joined tweens start together";
    EXPECT_NEAR(y, 2 / 3.0f, 1e-3);
    StepTo(15);
    EXPECT_EQ(y, 10);
    StepTo(30);
    EXPECT_EQ(x, 10);
    StepTo(60);
    EXPECT_NEAR(x, 5, 1e-3) << "the last tween started from where the first one left x";
    StepTo(80);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@1", "callback@45", "complete@75"}));
    EXPECT_FALSE(seq.IsActive());
}

// The pieces are inserted out of time order on purpose: position comes from the given time alone.
// The latest end, 0.5 + 0.5 s, sets the length, hence completion on frame 60.
TEST_F(SequenceTest, InsertPlacesTweensAndCallbacksAtTheirTimes) {
    float x = 0, y = 0;
    Tweens::Sequence()
        .Insert(0.5f, Linear(x, 10, 0.5f))
        .InsertCallback(0.25f, Mark("quarter"))
        .Insert(0, Linear(y, 1, 0.25f))
        .InsertCallback(0, Mark("zero"))
        .OnComplete(Mark("complete"));
    StepTo(20);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(x, 0) << "a tween not yet reached leaves its value alone";
    // Changed before the tween begins at frame 30. Frame 45 is its halfway point: 3 + (10 − 3) / 2
    // = 6.5, where a start read at layout would give 5.
    x = 3;
    StepTo(45);
    EXPECT_NEAR(x, 6.5f, 1e-3) << "its start was read when the play head reached it";
    StepTo(70);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(trace, (std::vector<std::string>{"zero@1", "quarter@15", "complete@60"}));
}

// Each prepend pushes back what is already there: x moves from 0 to 0.5 s, then to 0.75 s once y's
// 0.25 s goes in front. Frame 44 is 0.733 s, just short of x's start; frame 60 is halfway through
// it.
TEST_F(SequenceTest, PrependShiftsTheTimeline) {
    float x = 0, y = 0;
    Sequence seq =
        Tweens::Sequence().Append(Linear(x, 10, 0.5f)).PrependInterval(0.5f).Prepend(Linear(y, 1, 0.25f));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
    StepTo(15);
    EXPECT_EQ(y, 1);
    StepTo(44);
    EXPECT_EQ(x, 0);
    StepTo(60);
    EXPECT_NEAR(x, 5, 1e-3);
}

// One frame of 0.25 s passes both earlier tweens and half of the third. Each must still end in
// turn so that the next reads the right start: 100, then 50, then 50 + (70 − 50) / 2 = 60.
TEST(SequenceFrames, AFrameCrossingSeveralTweensOfOneValueEndsOnTheLatest) {
    testing_support::TestRuntime runtime(0.25);  // a long frame
    float y = 0;
    Tweens::Sequence().Append(Linear(y, 100, 0.1f)).Append(Linear(y, 50, 0.1f)).Append(Linear(y, 70, 0.1f));
    runtime.Step();
    EXPECT_NEAR(y, 60, 1e-3);
    runtime.Step();
    EXPECT_EQ(y, 70);
}

// A loop lasts 30 frames, so frame 45 is the middle of the second one. Had the start been read
// again as 10, x would stay at 10 instead of reading 5. On frame 60 the loop's last callback comes
// before completion.
TEST_F(SequenceTest, RestartLoopsReplayTweensAndCallbacks) {
    float x = 0;
    Tweens::Sequence()
        .Append(Linear(x, 10, 0.5f))
        .AppendCallback(Mark("end of loop"))
        .SetLoops(2, LoopType::Restart)
        .OnComplete(Mark("complete"));
    StepTo(15);
    EXPECT_NEAR(x, 5, 1e-3);
    StepTo(45);
    EXPECT_NEAR(x, 5, 1e-3) << "the second loop starts from the first loop's start";
    StepTo(70);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(trace, (std::vector<std::string>{"end of loop@30", "end of loop@60", "complete@60"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    float x = 0, y = 0;
    Tweens::Sequence()
        .Append(Linear(x, 10, 0.5f))
        .Append(Linear(y, 10, 0.5f))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Mark("complete"));
    // Each entry is frame, x, y. The forward pass ends at frame 60; after it frame 75 mirrors 45
    // and frame 105 mirrors 15, so y unwinds before x does.
    const std::vector<std::tuple<int, float, float>> frames = {{30, 10, 0}, {60, 10, 10}, {75, 10, 5},
                                                               {90, 10, 0}, {105, 5, 0},  {120, 0, 0}};
    for (const auto& [frame, expectX, expectY] : frames) {
        StepTo(frame);
        EXPECT_NEAR(x, expectX, 1e-2) << "frame " << frame;
        EXPECT_NEAR(y, expectY, 1e-2) << "frame " << frame;
    }
    // The extra frames show that completion fires once and that x stays at its start.
    Step(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"complete@120"}));
    EXPECT_EQ(x, 0);
}

TEST_F(SequenceTest, EndlessSequenceLoopsUntilKilledAndTakesItsTweensAlong) {
    float x = 0;
    Tween inner = Linear(x, 10, 0.25f);
    Sequence seq = Tweens::Sequence().Append(inner).AppendCallback(Mark("loop")).SetLoops(-1);
    StepTo(60);
    // A loop of 0.25 s takes 15 frames, so 60 frames hold four callbacks.
    EXPECT_EQ(trace.size(), 4u);
    EXPECT_TRUE(inner.IsPlaying());
    {
        testsupport::LogCapture logs;
        inner.Kill();  // a nested tween is controlled through its sequence
        EXPECT_TRUE(inner.IsActive());
        EXPECT_EQ(logs.Count(LogLevel::Warning), 1u);
    }
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
    const float stopped = x;
    Step(30);
    EXPECT_EQ(x, stopped);
    EXPECT_EQ(trace.size(), 4u);
}

// The pieces add up to 0.3 + 0.25 + 0.25 + 1.2 = 2.0 s. The scale is sampled only at frame 33
// (0.55 s) and frame 48 (0.8 s), where a tween ends, so the default ease does not affect the
// expected numbers. Frame 48 is also where the progress tween begins, hence a progress near 0.
TEST_F(SequenceTest, WinAnimationTimeline) {
    SceneObject* group = SceneObject::Create("animationGroup");
    float progress = 0;
    Sequence seq = Tweens::Sequence()
                       .AppendInterval(0.3f)
                       .Append(Tweens::DOScale(group->rect(), 1.1f, 0.25f))
                       .Append(Tweens::DOScale(group->rect(), 1.0f, 0.25f))
                       .Append(Tweens::Float(0, 1, 1.2f, [&](float p) { progress = p; }))
                       .OnStart(Mark("start"))
                       .OnComplete(Mark("complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    StepTo(17);
    EXPECT_EQ(group->rect().localScale, Vector3::One()) << "still in the opening interval";
    StepTo(33);
    EXPECT_NEAR(group->rect().localScale.x, 1.1f, 1e-5);
    StepTo(48);
    EXPECT_NEAR(group->rect().localScale.x, 1.0f, 1e-5);
    EXPECT_NEAR(progress, 0, 1e-4);
    StepTo(130);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@1", "complete@120"}));
}

TEST_F(SequenceTest, KillByTargetLeavesNestedTweensToTheirSequence) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    Sequence loose = Tweens::Sequence().Append(Tweens::DOAnchorPosY(a->rect(), 100, 1));
    Sequence owned = Tweens::Sequence().Append(Tweens::DOAnchorPosY(b->rect(), 100, 1)).SetTarget(b);
    Sequence tagged = Tweens::Sequence().AppendInterval(1).SetId("StepCountAnimation");
    Step();
    // The nested tween targets `a`, but its sequence has no target of its own, so nothing matches.
    EXPECT_EQ(Tweens::Kill(a), 0);
    EXPECT_TRUE(loose.IsActive());
    // The sequence was tagged with the object, yet its rect finds it too. The count is 1 because
    // the nested tween is not counted beside its sequence.
    EXPECT_EQ(Tweens::Kill(&b->rect()), 1);
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(Tweens::KillById("StepCountAnimation"), 1);
    EXPECT_FALSE(tagged.IsActive());
}

// Complete() does all the remaining work inside the call, so every entry carries frame 3. A nested
// tween's own OnComplete comes before the callback placed after it, and OnKill follows the
// sequence's OnComplete.
TEST_F(SequenceTest, CompleteRunsTheRestOfTheTimelineInOrder) {
    float x = 0;
    Sequence seq = Tweens::Sequence()
                       .Append(Linear(x, 10, 0.5f).OnComplete(Mark("first done")))
                       .AppendCallback(Mark("middle"))
                       .Append(Linear(x, 4, 0.5f))
                       .AppendCallback(Mark("last"))
                       .OnComplete(Mark("complete"))
                       .OnKill(Mark("kill"));
    Step(3);
    seq.Complete();
    EXPECT_EQ(x, 4);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"first done@3", "middle@3", "last@3", "complete@3", "kill@3"}));
    EXPECT_FALSE(seq.IsActive());
}

// Both calls come from inside the sequence's own update. x grows by 1/3 a frame, so it first
// exceeds 2.5 on frame 8 (2.667), and completing there still runs the second tween to 20. The kill
// at time 0 stops y before it starts.
TEST_F(SequenceTest, ANestedCallbackMayCompleteOrKillItsSequence) {
    float x = 0, y = 0;
    // Declared before it is assigned because the lambda captures the handle by reference and uses
    // it only once frames run.
    Sequence completing;
    completing = Tweens::Sequence()
                     .Append(Linear(x, 10, 0.5f).OnUpdate([&] {
                         if (x > 2.5f) completing.Complete();
                     }))
                     .Append(Linear(x, 20, 0.5f))
                     .OnComplete(Mark("completed"));
    Sequence killing;
    killing = Tweens::Sequence()
                  .AppendCallback([&] { killing.Kill(); })
                  .Append(Linear(y, 10, 0.5f))
                  .OnKill(Mark("killed"));
    StepTo(20);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"killed@1", "completed@8"}));
}

// The appended callback sits at 1 s, after the longer of the two joined tweens. Losing the target
// at frame 10 must not shorten or stop the timeline, so it still fires on frame 60.
TEST_F(SequenceTest, DestroyedTargetInsideASequenceIsSkippedAndTheSequenceGoesOn) {
    SceneObject* a = SceneObject::Create("a");
    float x = 0;
    Tweens::Sequence()
        .Append(Tweens::DOAnchorPosX(a->rect(), 100, 0.5f))
        .Join(Linear(x, 10, 1))
        .AppendCallback(Mark("after"))
        .OnComplete(Mark("complete"));
    StepTo(10);
    DestroyImmediate(a);
    StepTo(70);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(trace, (std::vector<std::string>{"after@60", "complete@60"}));
}

// The inner timeline is shifted to 0.5–1.0 s of the parent. Both end on frame 60, and the inner
// callback must come first.
TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
    float x = 0;
    Sequence inner = Tweens::Sequence().Append(Linear(x, 10, 0.5f)).AppendCallback(Mark("inner"));
    Tweens::Sequence().AppendInterval(0.5f).Append(inner).OnComplete(Mark("outer"));
    StepTo(29);
    EXPECT_EQ(x, 0);
    StepTo(45);
    EXPECT_NEAR(x, 5, 1e-3);
    StepTo(70);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(trace, (std::vector<std::string>{"inner@60", "outer@60"}));
}

// A timeline of zero length finishes on the first frame, with callbacks in the order they were
// appended; the two further frames show that nothing repeats.
TEST_F(SequenceTest, ACallbackOnlySequenceRunsOnItsFirstFrame) {
    Tweens::Sequence().AppendCallback(Mark("a")).AppendCallback(Mark("b")).OnComplete(Mark("done"));
    Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@1", "done@1"}));
}

TEST_F(SequenceTest, LayoutIsRefusedOnceStartedAndForTweensThatCannotGoIn) {
    float x = 0, y = 0;
    Tween first = Linear(x, 1, 0.5f);
    Sequence seq = Tweens::Sequence().Append(first);
    Sequence other = Tweens::Sequence();
    testsupport::LogCapture logs;
    other.Append(first);  // already in a sequence
    other.Append(other);  // itself
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    Step();
    Tween late = Linear(y, 1, 0.5f);
    seq.Append(late).AppendInterval(1);
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
    // One warning for each refusal: the tween already owned, the sequence added to itself, and the
    // tween and the interval added after the first frame.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 4u);
    StepTo(40);
    EXPECT_EQ(y, 1) << "a refused tween plays on its own";
}

}  // namespace
