/*
 * Tests the three singleton bases and what each does about creation, duplicates and the end of a
 * run. BaseManager builds a plain object on first use, SingletonAutoMono also builds its own scene
 * object, and SingletonMono only finds a component that was placed. Each test owns a TestRuntime,
 * because instances belong to a run and must not carry over to the next.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/BaseManager.h"
#include "core/SingletonAutoMono.h"
#include "core/SingletonMono.h"
#include "engine/log/Log.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// The private constructor and the friend line leave BaseManager as the only outside creator. The
// static count outlives a run, so the test sets it to 0 before using it.
class Counter : public BaseManager<Counter> {
  public:
    int value = 0;
    static inline int constructed = 0;

  private:
    friend class BaseManager<Counter>;
    Counter() { ++constructed; }
};

// Has no parameterless constructor but still has to compile as a manager; the failure shows at run
// time as a null instance.
class NoDefault : public BaseManager<NoDefault> {
  public:
    explicit NoDefault(int) {}
};

class AutoManager : public SingletonAutoMono<AutoManager> {};
class PlacedManager : public SingletonMono<PlacedManager> {};

TEST(BaseManagerTest, CreatedOnFirstUseOncePerRun) {
    testing_support::TestRuntime rt;
    Counter::constructed = 0;
    EXPECT_TRUE(Counter::InstanceisNull());
    EXPECT_TRUE(Counter::InstanceisNull()) << "asking does not create";
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes its own slot without a lock or a
    // reallocation. The slots are read only after all the joins.
    std::vector<Counter*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = Counter::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Counter::constructed, 1);
    for (Counter* c : seen) EXPECT_EQ(c, seen[0]);
    EXPECT_FALSE(Counter::InstanceisNull());
}

TEST(BaseManagerTest, MissingParameterlessConstructorLogsAndYieldsNothing) {
    testing_support::TestRuntime rt;
    // Only lines logged after this mark are counted.
    const size_t mark = Log::Mark();
    EXPECT_EQ(NoDefault::Instance(), nullptr);
    EXPECT_EQ(NoDefault::Instance(), nullptr);
    auto lines = Log::LinesSince(mark);
    ASSERT_EQ(lines.size(), 2u) << "each access tries again";
    EXPECT_EQ(lines[0].text, "没有得到对应的无参构造函数");
    EXPECT_EQ(lines[0].level, LogLevel::Error);
}

TEST(SingletonAutoMonoTest, MakesItsOwnPersistentObjectNamedAfterTheClass) {
    testing_support::TestRuntime rt;
    AutoManager* m = AutoManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name, "AutoManager");
    EXPECT_EQ(m->gameObject()->scene(), &rt->persistentScene());
    EXPECT_EQ(AutoManager::Instance(), m);
}

TEST(SingletonAutoMonoTest, SecondComponentDestroysItsWholeObject) {
    testing_support::TestRuntime rt;
    auto* first = SceneObject::Create("First");
    first->AddComponent<AutoManager>();
    auto* second = SceneObject::Create("Second");
    SceneObject::Create("Child", second);
    second->AddComponent<AutoManager>();
    // A Ref turns empty once its object is destroyed, so it can still be tested after the step,
    // where a raw pointer could not.
    Ref<SceneObject> secondRef = second;
    rt.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AutoManager::Instance()->gameObject()->name, "First");
}

TEST(SingletonAutoMonoTest, NothingIsMadeOnceTheAppQuits) {
    testing_support::TestRuntime rt;
    AutoManager::Instance();
    rt->Quit();
    EXPECT_EQ(AutoManager::Instance(), nullptr);
    // The first run has to end before the next runtime is made; the quit state goes with it and
    // Instance() works again.
    rt.Reset();
    testing_support::TestRuntime next;
    EXPECT_NE(AutoManager::Instance(), nullptr) << "a new run starts fresh";
}

TEST(SingletonMonoTest, SecondComponentGoesButItsObjectStays) {
    testing_support::TestRuntime rt;
    // Unlike AutoManager, nothing is made on demand: without a placed component the instance is
    // null.
    EXPECT_EQ(PlacedManager::Instance(), nullptr);
    auto* a = SceneObject::Create("A");
    auto* first = a->AddComponent<PlacedManager>();
    auto* b = SceneObject::Create("B");
    b->AddComponent<PlacedManager>();
    Ref<SceneObject> bRef = b;
    rt.Step();
    // The first component stays the instance. Of the duplicate only the component is removed,
    // since its object may carry other things.
    EXPECT_EQ(PlacedManager::Instance(), first);
    EXPECT_TRUE(bRef);
    EXPECT_EQ(b->GetComponent<PlacedManager>(), nullptr);
}

}  // namespace
