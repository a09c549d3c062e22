/*
 * Checks the listener list behind the controls' events, and the trigger component that keeps such
 * listeners by kind of pointer event. Most of it concerns changes made while an event is being
 * invoked: listeners that remove themselves, remove others, add new ones or clear the list.
 * Handlers of the trigger are called directly, so no event system or canvas is involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/controls/EventTrigger.h"
#include "engine/ui/controls/UIEvent.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// Invoke(1) reaches both listeners in the order they were added. With the first removed, Invoke(2)
// reaches only b, and after clearing, Invoke(3) adds nothing to the three calls.
TEST(UIEventTest, ListenersRunInOrderAndRemoveById) {
    UIEvent<int> event;
    std::vector<std::string> calls;
    const ListenerId a = event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const ListenerId b = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_TRUE(event.RemoveListener(a));
    EXPECT_FALSE(event.RemoveListener(a)) << "an id removes its listener once";
    EXPECT_FALSE(event.RemoveListener(ListenerId{})) << "the empty id names nothing";
    event.Invoke(2);
    EXPECT_NE(a, b);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    event.RemoveAllListeners();
    event.Invoke(3);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(event.AddListener(nullptr)) << "an empty function is not added";
}

TEST(UIEventTest, RemovalDuringInvokeIsSafe) {
    UIEvent<> event;
    std::vector<std::string> calls;
    // Both ids live outside the listener and are captured by reference, because they get their
    // values only when AddListener returns, before the first Invoke.
    ListenerId self, later;
    self = event.AddListener([&] {
        calls.push_back("self");
        event.RemoveListener(self);  // removes itself while it runs
        event.RemoveListener(later);
        event.AddListener([&] { calls.push_back("added"); });
    });
    later = event.AddListener([&] { calls.push_back("later"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self"})) << "removed listeners do not run; added ones wait";
    // The listener that adds is gone by now, so "added" was registered once and runs once.
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

// Clearing must also stop the second listener in the same round. One run in total after two
// invocations shows that neither came back.
TEST(UIEventTest, ListenerMayClearTheEventItRunsFrom) {
    UIEvent<> event;
    int runs = 0;
    event.AddListener([&] {
        ++runs;
        event.RemoveAllListeners();
    });
    event.AddListener([&] { ++runs; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(runs, 1);
}

TEST(EventTriggerTest, EntriesReceiveTheirKindOfEvent) {
    testing_support::TestRuntime rt;
    auto* trigger = SceneObject::Create("Trigger")->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& d) {
        // The cast drops the decimals that to_string would write for a float, giving down@42.
        seen.push_back("down@" + std::to_string(static_cast<int>(d.position.x)));
    });
    const ListenerId drag =
        trigger->AddListener(EventTriggerType::Drag, [&](PointerEventData&) { seen.push_back("drag"); });
    trigger->AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { seen.push_back("end"); });
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { seen.push_back("down2"); });
    // Four callbacks make three entries, because both for the press share one.
    EXPECT_EQ(trigger->triggers.size(), 3u) << "a second callback of a kind joins its entry";

    PointerEventData data;
    data.position = {42, 7};
    trigger->OnPointerDown(data);
    trigger->OnDrag(data);
    trigger->OnPointerClick(data);  // no entry: nothing happens
    // Takes away the only drag callback, so the next OnDrag leaves no mark between "drag" and
    // "end".
    EXPECT_TRUE(trigger->RemoveListener(EventTriggerType::Drag, drag));
    trigger->OnDrag(data);
    trigger->OnEndDrag(data);
    EXPECT_EQ(seen, (std::vector<std::string>{"down@42", "down2", "drag", "end"}));

    trigger->SetEnabled(false);
    trigger->OnEndDrag(data);
    EXPECT_EQ(seen.size(), 4u) << "a disabled trigger passes nothing on";
}

}  // namespace
