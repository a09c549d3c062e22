/*
 * Hooks plain objects, lambdas and a coroutine into the frame through MonoMgr and checks when they
 * run. Each test builds its own runtime before it fetches the singleton, then advances frames by
 * hand with Step, so the calls per frame can be counted exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MonoMgr.h"
#include "engine/routine/Routine.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// A plain class that hooks into the frame through MonoMgr.
struct Ticker {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Tick() { log->push_back(name); }
    void Late() { log->push_back(name + " late"); }
};

TEST(MonoMgrTest, UpdateListenersRunOncePerFrameInTheOrderAdded) {
    testing_support::TestRuntime runtime;
    std::vector<std::string> log;
    Ticker a{&log, "a"};
    Ticker b{&log, "b"};
    MonoMgr& mono = *MonoMgr::Instance();
    runtime.Step();  // an empty event does nothing

    mono.AddUpdateListener(&a, &Ticker::Tick);
    mono.AddUpdateListener(&b, &Ticker::Tick);
    mono.AddUpdateListener(&a, &Ticker::Tick);
    mono.AddLateUpdateListener(&b, &Ticker::Late);
    runtime.Step();
    // The late listener comes after all update listeners of the frame, and a is called once for
    // each time it was added.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b late"}));

    log.clear();
    mono.RemoveUpdateListener(&a, &Ticker::Tick);  // one of the two
    mono.RemoveLateUpdateListener(&b, &Ticker::Late);
    mono.RemoveUpdateListener(&b, &Ticker::Late);  // never added: nothing
    runtime.Step();
    // Of a, b, a the last entry went; removing the first would have left b, a.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(MonoMgrTest, AListenerRemovedDuringTheCallStillRunsThatTime) {
    testing_support::TestRuntime runtime;
    MonoMgr& mono = *MonoMgr::Instance();
    int later = 0;
    // The key is declared before the first listener so the lambda can refer to it, and filled in
    // before any frame runs.
    ListenerKey laterKey;
    int added = 0;
    mono.AddUpdateListener([&] {
        // In frame one the removed listener still runs and the new one waits. In frame two later
        // stays at 1, the one added in frame one makes added 1, and another is added that would
        // run in frame three.
        mono.RemoveUpdateListener(laterKey);
        mono.AddUpdateListener([&] { ++added; });
    });
    laterKey = mono.AddUpdateListener([&] { ++later; });
    runtime.Step();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(added, 0) << "added during the call: runs from the next frame";
    runtime.Step();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(added, 1);
}

TEST(MonoMgrTest, FixedUpdateListenersRunOncePerFixedStep) {
    testing_support::TestRuntime runtime(0.05);  // 50 ms frames, 20 ms fixed steps
    int steps = 0;
    MonoMgr::Instance()->AddFixedUpdateListener([&steps] { ++steps; });
    // Four frames are 200 ms, which is 10 steps of 20 ms. A single frame holds 2.5 steps, so the
    // count is taken over several.
    runtime.Step(4);
    EXPECT_EQ(steps, 10);
}

// A plain class whose routine runs on MonoMgr.
struct Countdown {
    int left = 3;
    Routine Run() {
        while (left > 0) {
            // The wait comes before the decrement, so starting the routine takes nothing off.
            // Three frames bring 3 to 0, and the loop ends within the third.
            co_await NextFrame();
            --left;
        }
    }
};

TEST(MonoMgrTest, HostsTheRoutinesOfPlainClasses) {
    testing_support::TestRuntime runtime;
    Countdown countdown;
    RoutineHandle handle = MonoMgr::Instance()->StartRoutine(countdown.Run());
    EXPECT_TRUE(handle.IsRunning());
    runtime.Step(3);
    EXPECT_EQ(countdown.left, 0);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(MonoMgr::Instance()->gameObject()->name, "MonoMgr");
}

}  // namespace
