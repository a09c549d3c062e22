/*
 * Runs coroutines hosted by a component on a runtime whose game time moves 0.1 seconds a step, and
 * checks when they resume, wait and end. A routine handed to StartRoutine runs at once up to its
 * first wait, and each later rt.Step() advances one frame and resumes what is due. The routines
 * write to the host's trace with the frame number attached, so one comparison covers both order
 * and timing. Handles tell whether a routine is still running after it finishes, is stopped or
 * throws.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// A host whose routines write what happened, with the frame it happened in.
class Host : public Component {
  public:
    std::vector<std::string> trace;
    bool flag = false;

    // Joins the text and the current frame number, so "next" written in frame 2 is stored as
    // "next@2".
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine Frames() {
        Mark("begin");
        co_await NextFrame();
        Mark("next");
        co_await NextFrame();
        Mark("end");
    }
    Routine Wait(double seconds) {
        Mark("wait");
        co_await Seconds(seconds);
        Mark("woke");
    }
    Routine WaitFlag() {
        // The predicate reads the flag through the host pointer each time it is evaluated, so the
        // host must stay alive for as long as this wait lasts.
        co_await Until([this] { return flag; });
        Mark("flag");
    }
    Routine Inner() {
        Mark("inner");
        co_await NextFrame();
        Mark("inner-done");
    }
    Routine Outer() {
        Mark("outer");
        co_await Inner();
        Mark("outer-done");
    }
    // The handle is taken by value: a coroutine keeps its own copy of such a parameter, which
    // stays valid across the suspension after the caller's variable is gone.
    Routine WaitOther(RoutineHandle other) {
        co_await other;
        Mark("other-done");
    }
    Routine Forever() {
        for (;;) {
            Mark("tick");
            co_await NextFrame();
        }
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    // Must stay declared before host, whose initializer creates a scene object and so needs the
    // runtime to be up.
    testing_support::TestRuntime rt{0.1};
    Host* host = SceneObject::Create("Host")->AddComponent<Host>();
};

// Three more steps reach frame 4, yet the trace ends at end@3: a routine that has run off its end
// is not resumed again.
TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrame) {
    rt.Step();  // frame 1
    host->StartRoutine(host->Frames());
    EXPECT_EQ(host->trace, (std::vector<std::string>{"begin@1"}));
    rt.Step(3);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"begin@1", "next@2", "end@3"}));
}

// Started at 0.1, a wait of 0.25 is due at 0.35. Frames land only on multiples of 0.1, so it wakes
// in the first frame at or past that time, frame 4 at 0.4.
TEST_F(RoutineTest, SecondsWaitsForGameTime) {
    rt.Step();  // time 0.1
    host->StartRoutine(host->Wait(0.25));
    rt.Step(2);  // 0.3: not yet 0.35
    EXPECT_EQ(host->trace.size(), 1u);
    rt.Step();  // 0.4
    EXPECT_EQ(host->trace.back(), "woke@4");
}

// How long a window at rest may wait: the earliest timed routine, nothing for one that needs the
// next frame, without end when none waits on time.
TEST_F(RoutineTest, SecondsUntilDueIsTheEarliestTimedRoutine) {
    rt.Step();  // time 0.1
    RoutineScheduler& routines = Runtime::Get().routines();
    EXPECT_EQ(std::numeric_limits<double>::infinity(), routines.SecondsUntilDue());
    // Due at 2.1 and 0.6 when started at 0.1. The later one is started first, so the answer cannot
    // simply be the first in the list.
    host->StartRoutine(host->Wait(2));
    host->StartRoutine(host->Wait(0.5));
    EXPECT_NEAR(0.5, routines.SecondsUntilDue(), 1e-6);
    rt.Step();  // 0.2
    EXPECT_NEAR(0.4, routines.SecondsUntilDue(), 1e-6);
    auto waiting = host->StartRoutine(host->WaitFlag());
    EXPECT_EQ(0, routines.SecondsUntilDue()) << "a condition is looked at every frame";
    // The condition has to go before the next check, since while it waits the answer stays 0
    // whatever the timed routines say.
    host->StopRoutine(waiting);
    rt.Step();
    host->StartRoutine(host->Frames());
    EXPECT_EQ(0, routines.SecondsUntilDue());
}

TEST_F(RoutineTest, UntilChecksEachFrameAndSkipsWhenAlreadyTrue) {
    host->StartRoutine(host->WaitFlag());
    rt.Step(2);
    EXPECT_TRUE(host->trace.empty());
    host->flag = true;
    rt.Step();
    EXPECT_EQ(host->trace, (std::vector<std::string>{"flag@3"}));
    host->trace.clear();
    host->StartRoutine(host->WaitFlag());
    EXPECT_EQ(host->trace.size(), 1u) << "a predicate that already holds does not wait";
}

// Inner's first part runs inside Outer's co_await, still in frame 1. When Inner ends in frame 2,
// Outer goes on in that same frame instead of losing one.
TEST_F(RoutineTest, NestedRoutineContinuesTheOuterWhenDone) {
    rt.Step();
    host->StartRoutine(host->Outer());
    rt.Step(2);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer@1", "inner@1", "inner-done@2", "outer-done@2"}));
}

// The awaited routine ends in frame 3 and the waiter resumes in frame 3 too, although the steps
// run on to frame 4.
TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    rt.Step();
    RoutineHandle frames = host->StartRoutine(host->Frames());
    host->StartRoutine(host->WaitOther(frames));
    rt.Step(3);
    EXPECT_EQ(host->trace.back(), "other-done@3");
    EXPECT_FALSE(frames.IsRunning());
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    RoutineHandle a = host->StartRoutine(host->Forever());
    host->StartRoutine(host->Forever());
    EXPECT_TRUE(a.IsRunning());
    host->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    rt.Step();
    EXPECT_EQ(host->trace.size(), 3u);  // two first steps, one tick of the survivor
    host->StopAllRoutines();
    rt.Step(2);
    EXPECT_EQ(host->trace.size(), 3u);
    EXPECT_EQ(rt->routines().runningCount(), 0u);
}

// The handle is asked after its host has been destroyed, so it must be able to answer without the
// host. The host pointer itself is not used after Destroy.
TEST_F(RoutineTest, DeactivatingOrDestroyingTheHostEndsItsRoutines) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    host->gameObject()->SetActive(true);
    h = host->StartRoutine(host->Forever());
    Destroy(host->gameObject());
    rt.Step(2);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, InactiveHostCannotStartAndExceptionsAreLogged) {
    host->gameObject()->SetActive(false);
    // A refused start gives back a handle that converts to false.
    EXPECT_FALSE(host->StartRoutine(host->Frames()));
    host->gameObject()->SetActive(true);
    // Taken before the start, so that only lines logged from here on are searched for the
    // exception's text.
    const size_t mark = Log::Mark();
    RoutineHandle h = host->StartRoutine(host->Throws());
    rt.Step();
    EXPECT_FALSE(h.IsRunning());
    auto lines = Log::LinesSince(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("boom"), std::string::npos);
    EXPECT_EQ(lines.back().level, LogLevel::Error);
}

}  // namespace
