/*
 * Fires events through the EventCenter singleton and checks who hears them, in what order and with
 * which argument. Listeners append to one shared trace vector, so comparing that vector proves
 * both the order and the number of calls. The cases cover duplicate listeners, changes made during
 * a firing, components destroyed while still subscribed, mismatched argument kinds and a listener
 * that throws. Every test gets a fresh fixture, whose runtime comes up before EventCenter is
 * fetched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "support/TestRuntime.h"

namespace {

class Listener {
  public:
    std::vector<std::string>* trace = nullptr;
    std::string name;
    void OnMove() { trace->push_back(name); }
    void OnGold(int gold) { trace->push_back(name + ":" + std::to_string(gold)); }
};

// A component that subscribes and, like a careless one, never unsubscribes.
class ListeningComponent : public engine::Component {
  public:
    std::vector<std::string>* trace = nullptr;
    void OnMove() { trace->push_back(gameObject()->name); }
    void OnGold(int gold) { trace->push_back(gameObject()->name + ":" + std::to_string(gold)); }
};

// Members are initialised in the order written: the runtime first, then the reference to the
// singleton, then the trace whose address both listeners take. Keep that order when adding
// members.
class EventCenterTest : public ::testing::Test {
  protected:
    testing_support::TestRuntime rt;
    EventCenter& events = *EventCenter::Instance();
    std::vector<std::string> trace;
    Listener a{&trace, "a"};
    Listener b{&trace, "b"};
};

TEST_F(EventCenterTest, ListenersRunInOrderOncePerAddition) {
    events.AddEventListener(E_EventType::E_MapMove, &a, &Listener::OnMove);
    events.AddEventListener(E_EventType::E_MapMove, &b, &Listener::OnMove);
    // The same object and method added twice stay two entries, so the list is now a, b, a.
    events.AddEventListener(E_EventType::E_MapMove, &a, &Listener::OnMove);
    events.EventTrigger(E_EventType::E_MapMove);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));
    trace.clear();
    // One call removes one entry. Going from a, b, a to a, b shows that the last one goes;
    // removing the first would leave b, a.
    events.RemoveEventListener(E_EventType::E_MapMove, &a, &Listener::OnMove);
    events.EventTrigger(E_EventType::E_MapMove);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"})) << "the last-added occurrence goes";
}

TEST_F(EventCenterTest, TypedEventsPassTheirArgument) {
    events.AddEventListener<int>(E_EventType::E_SkinChanged, &a, &Listener::OnGold);
    events.EventTrigger<int>(E_EventType::E_SkinChanged, 5);
    float progress = 0;
    events.AddEventListener<float>(E_EventType::E_SceneLoadChange,
                                   std::function<void(float)>([&](float p) { progress = p; }));
    events.EventTrigger<float>(E_EventType::E_SceneLoadChange, 0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:5"}));
    EXPECT_FLOAT_EQ(progress, 0.5f);
}

TEST_F(EventCenterTest, UnheardEventsDoNothingAndLogNothing) {
    // The mark is taken first so that log lines written while the runtime started do not count.
    const size_t mark = engine::Log::Mark();
    events.EventTrigger<int>(E_EventType::E_GoldChanged, 100);
    events.EventTrigger<float>(E_EventType::E_SceneLoadChange, 1.0f);
    events.RemoveEventListener(E_EventType::E_DragEnd, &a, &Listener::OnMove);
    EXPECT_TRUE(engine::Log::LinesSince(mark).empty());
}

TEST_F(EventCenterTest, RemovalAndAdditionDuringAFiringTakeEffectNextTime) {
    // A lambda has no object and method to be found by, so the returned key is kept for removing
    // it later.
    auto removeB =
        events.AddEventListener(E_EventType::E_DragEnd, std::function<void()>([&] {
                                    trace.push_back("first");
                                    // Here b is removed and a is added while the event is being
                                    // fired. This firing still calls b and does not call a, which
                                    // gives first, b.
                                    events.RemoveEventListener(E_EventType::E_DragEnd, &b, &Listener::OnMove);
                                    events.AddEventListener(E_EventType::E_DragEnd, &a, &Listener::OnMove);
                                }));
    events.AddEventListener(E_EventType::E_DragEnd, &b, &Listener::OnMove);
    events.EventTrigger(E_EventType::E_DragEnd);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "b"}));
    trace.clear();
    // Without this the second firing would run the lambda again, putting "first" in the trace and
    // adding a once more.
    events.RemoveEventListener(E_EventType::E_DragEnd, removeB);
    events.EventTrigger(E_EventType::E_DragEnd);
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, AComponentDestroyedWithoutUnsubscribingIsNeverCalledAgain) {
    auto listen = [&](const char* name) {
        auto* c = engine::SceneObject::Create(name)->AddComponent<ListeningComponent>();
        // OnMove and OnGold write through this pointer, so it is set before the component can hear
        // anything.
        c->trace = &trace;
        events.AddEventListener(E_EventType::E_DragEnd, c, &ListeningComponent::OnMove);
        events.AddEventListener<int>(E_EventType::E_GoldChanged, c, &ListeningComponent::OnGold);
        return c;
    };
    auto* gone = listen("gone");
    auto* stays = listen("stays");
    // Destroyed by the first listener of a firing: it is destroyed at the end of the frame, so it
    // still hears this firing, and nothing after.
    events.AddEventListener(E_EventType::E_DragEnd, std::function<void()>([target = engine::Ref(gone)] {
                                // The lambda holds a Ref and not the bare pointer because it runs
                                // again in the second firing, when the component is gone and this
                                // test must be false.
                                if (target) engine::Destroy(target->gameObject());
                            }));
    events.EventTrigger(E_EventType::E_DragEnd);
    rt.Step();
    events.EventTrigger(E_EventType::E_DragEnd);
    events.EventTrigger<int>(E_EventType::E_GoldChanged, 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"gone", "stays", "stays", "stays:5"}));

    // This destroys at once, so the next firing needs no Step before it, unlike the Destroy above.
    engine::DestroyImmediate(stays->gameObject());
    trace.clear();
    events.EventTrigger(E_EventType::E_DragEnd);
    events.EventTrigger<int>(E_EventType::E_GoldChanged, 6);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventCenterTest, WrongArgumentKindFailsAndChangesNothing) {
    // This first listener fixes the event as one without an argument. From then on int and float
    // are refused, both when adding and when firing.
    events.AddEventListener(E_EventType::E_MapMove, &a, &Listener::OnMove);
    EXPECT_THROW(events.AddEventListener<int>(E_EventType::E_MapMove, &a, &Listener::OnGold), EventKindError);
    EXPECT_THROW(events.EventTrigger<int>(E_EventType::E_MapMove, 1), EventKindError);
    EXPECT_THROW(events.EventTrigger<float>(E_EventType::E_MapMove, 1.0f), EventKindError);
    events.AddEventListener<int>(E_EventType::E_GoldChanged, &a, &Listener::OnGold);
    EXPECT_THROW(events.EventTrigger<float>(E_EventType::E_GoldChanged, 1.0f), EventKindError);
    EXPECT_THROW(events.EventTrigger(E_EventType::E_GoldChanged), EventKindError);
    // Had the refused int listener been stored, or the first one lost, this firing would not leave
    // exactly one "a".
    events.EventTrigger(E_EventType::E_MapMove);
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, EmptiedEntryKeepsItsKindUntilForgotten) {
    events.AddEventListener(E_EventType::E_MapMove, &a, &Listener::OnMove);
    events.RemoveEventListener(E_EventType::E_MapMove, &a, &Listener::OnMove);
    events.EventTrigger(E_EventType::E_MapMove);
    EXPECT_TRUE(trace.empty());
    // The list is empty by now, yet the entry still counts as one without an argument.
    EXPECT_THROW(events.AddEventListener<int>(E_EventType::E_MapMove, &a, &Listener::OnGold), EventKindError);
    // Claer drops this one entry together with its kind, so int is accepted next. Clear below
    // drops the int listener as well, and the 8 reaches nobody.
    events.Claer(E_EventType::E_MapMove);
    events.AddEventListener<int>(E_EventType::E_MapMove, &a, &Listener::OnGold);
    events.EventTrigger<int>(E_EventType::E_MapMove, 7);
    events.Clear();
    events.EventTrigger<int>(E_EventType::E_MapMove, 8);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:7"}));
}

TEST_F(EventCenterTest, ListenerExceptionStopsTheRest) {
    events.AddEventListener(E_EventType::E_LevelLoaded,
                            std::function<void()>([] { throw std::runtime_error("listener failed"); }));
    events.AddEventListener(E_EventType::E_LevelLoaded, &a, &Listener::OnMove);
    // The exception leaves EventTrigger and reaches the code that fired the event; a comes second
    // in the list and is not called.
    EXPECT_THROW(events.EventTrigger(E_EventType::E_LevelLoaded), std::runtime_error);
    EXPECT_TRUE(trace.empty());
}

}  // namespace
