/*
 * Runs the object pool against small JSON templates that each test finds under its own data root.
 * Scene objects are taken with GetObj by template name and returned with PushObj, which finds the
 * pool again through the object's name. The tests then look into poolDic to see which objects are
 * in use and which are idle. The limit on each pool comes from the PoolObj component of the
 * template, so the two templates differ just in that. The last test covers the separate queues for
 * plain C++ objects, kept in poolObjectDic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/PoolMgr.h"
#include "core/PoolObj.h"
#include "engine/io/FileSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// Compared for equality with the logged line, so a change to the pool's wording has to be repeated
// here. The message asks for a PoolObj on the template to set the upper limit.
const char* const kNoPoolObj = "请为使用缓存池功能的预设体对象挂载PoolObj脚本 用于设置数量上限";

class PoolMgrTest : public testsupport::IsolatedDataTest {
  protected:
    void SetUp() override {
        IsolatedDataTest::SetUp();
        // The cache is static and outlives a fixture. Clearing it before and after each test keeps
        // a template of the same name, read from another test's folder, from being served here.
        TemplateCache::Clear();
        PoolMgr::Instance();  // registers PoolObj for templates
        // With a limit of 2, the third request without a return has to reuse an object.
        WriteTemplate(
            "Sound/soundObj",
            R"({"name": "soundObj", "components": [{"type": "PoolObj", "fields": {"maxNum": 2}}]})");
        WriteTemplate("Effects/spark", R"({"name": "spark"})");
    }
    void TearDown() override {
        TemplateCache::Clear();
        IsolatedDataTest::TearDown();
    }

    void WriteTemplate(const std::string& name, const std::string& json) {
        const auto path = dataRoot / "Resources" / (name + ".json");
        // Template names contain a folder, so "Sound/soundObj" becomes
        // Resources/Sound/soundObj.json and the Sound folder must exist before the file is
        // written.
        std::filesystem::create_directories(path.parent_path());
        File::WriteAllTextAtomic(path, json);
    }

    testing_support::TestRuntime runtime;
};

// With maxNum 2 the used list goes from [a, b] to [b, a] on the third request and back to [a, b]
// on the fourth. Reuse therefore rotates through the objects instead of handing out the same one
// each time.
TEST_F(PoolMgrTest, AtTheLimitTheOldestObjectInUseIsHandedOutAgain) {
    PoolMgr& pool = *PoolMgr::Instance();
    SceneObject* a = pool.GetObj("Sound/soundObj");
    SceneObject* b = pool.GetObj("Sound/soundObj");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "Sound/soundObj") << "named after the template so that PushObj finds its pool";
    ASSERT_TRUE(a->GetComponent<PoolObj>());
    EXPECT_EQ(a->GetComponent<PoolObj>()->maxNum, 2);

    EXPECT_EQ(pool.GetObj("Sound/soundObj"), a);
    const PoolData& data = *pool.poolDic.at("Sound/soundObj");
    ASSERT_EQ(data.UsedCount(), 2);
    EXPECT_EQ(data.usedList[0], b);
    EXPECT_EQ(data.usedList[1], a) << "a moved to the end";
    EXPECT_EQ(pool.GetObj("Sound/soundObj"), b);
}

TEST_F(PoolMgrTest, AnObjectGivenBackIsReusedAndReactivated) {
    PoolMgr& pool = *PoolMgr::Instance();
    SceneObject* a = pool.GetObj("Sound/soundObj");
    pool.PushObj(a);
    EXPECT_FALSE(a->activeSelf());
    // If this second return were queued as well, Count() would be 2 and the next two requests
    // would both receive a.
    pool.PushObj(a);  // given back twice by mistake
    const PoolData& data = *pool.poolDic.at("Sound/soundObj");
    EXPECT_EQ(data.Count(), 1);
    EXPECT_EQ(data.UsedCount(), 0);

    EXPECT_EQ(pool.GetObj("Sound/soundObj"), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_NE(pool.GetObj("Sound/soundObj"), a) << "given back twice, it still goes to one user only";
}

TEST_F(PoolMgrTest, ATemplateWithoutPoolObjHasNoRoomForASecondObject) {
    PoolMgr& pool = *PoolMgr::Instance();
    // Capturing starts after SetUp, so the single line expected below comes from GetObj alone.
    LogCapture log;
    SceneObject* first = pool.GetObj("Effects/spark");
    ASSERT_TRUE(first);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, kNoPoolObj);
    // A limit of 0 still lets the first object be made. From then on the pool counts as full, so
    // later requests get that same object.
    EXPECT_EQ(pool.poolDic.at("Effects/spark")->maxNum, 0);
    EXPECT_EQ(pool.GetObj("Effects/spark"), first);
    EXPECT_EQ(pool.GetObj("Effects/spark"), first);
}

TEST_F(PoolMgrTest, MissingTemplatesAndStrangersAreErrorsNotCrashes) {
    PoolMgr& pool = *PoolMgr::Instance();
    LogCapture log;
    EXPECT_EQ(pool.GetObj("Sound/nothing"), nullptr);
    EXPECT_FALSE(pool.poolDic.contains("Sound/nothing"));
    SceneObject* stranger = SceneObject::Create("stranger");
    pool.PushObj(stranger);
    pool.PushObj(nullptr);
    // The stranger stays active, which shows that PushObj turns it away before switching anything
    // off.
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << ::testing::PrintToString(log.Described());
}

TEST_F(PoolMgrTest, ObjectsDestroyedWithTheirSceneLeaveThePool) {
    PoolMgr& pool = *PoolMgr::Instance();
    SceneObject* a = pool.GetObj("Sound/soundObj");
    SceneObject* b = pool.GetObj("Sound/soundObj");
    pool.PushObj(b);
    // One object is destroyed while in use and the other while idle, so both lists hold an entry
    // that must be dropped. Afterwards only the fresh object counts: 1 used, 0 idle.
    Destroy(a);
    Destroy(b);
    runtime.Step();
    SceneObject* fresh = pool.GetObj("Sound/soundObj");
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(pool.poolDic.at("Sound/soundObj")->UsedCount(), 1);
    EXPECT_EQ(pool.poolDic.at("Sound/soundObj")->Count(), 0);
}

TEST_F(PoolMgrTest, TheInstantiateStepCanBeReplaced) {
    PoolMgr& pool = *PoolMgr::Instance();
    int made = 0;
    pool.SetFactory([&made](const std::string& name) {
        ++made;
        SceneObject* obj = SceneObject::Create("made " + name);
        obj->AddComponent<PoolObj>()->maxNum = 1;
        return obj;
    });
    SceneObject* one = pool.GetObj("anything");
    // The factory named it "made anything". The pool renames it to the requested name, which
    // PushObj needs to find the pool.
    EXPECT_EQ(one->name, "anything");
    EXPECT_EQ(pool.GetObj("anything"), one);
    EXPECT_EQ(made, 1);
    pool.ClearPool();
    EXPECT_TRUE(pool.poolDic.empty());
    // ClearPool forgets the object, so the same name runs the factory a second time.
    EXPECT_NE(pool.GetObj("anything"), one);
    EXPECT_EQ(made, 2);
}

// A new Timer has the owner "fresh", while ResetInfo clears it and counts the call, so a test can
// tell a new object from a reused one.
struct Timer : IPoolObject {
    std::string owner = "fresh";
    int resets = 0;
    void ResetInfo() override {
        owner.clear();
        ++resets;
    }
};
struct OtherTimer : IPoolObject {
    void ResetInfo() override {}
};

TEST_F(PoolMgrTest, PlainObjectsAreQueuedByNameSpaceAndType) {
    PoolMgr& pool = *PoolMgr::Instance();
    auto first = pool.GetObj<Timer>();
    EXPECT_EQ(first->owner, "fresh");
    EXPECT_NE(pool.GetObj<Timer>(), first) << "nothing idle: a new one";
    first->owner = "music";
    pool.PushObj(first);
    // The key joins name space and type with an underscore; no name space was given, so nothing
    // stands before it.
    EXPECT_TRUE(pool.poolObjectDic.contains("_Timer"));
    EXPECT_NE(pool.GetObj<Timer>("ui"), first) << "another name space has its own queue";
    EXPECT_TRUE(pool.GetObj<OtherTimer>() != nullptr);
    auto again = pool.GetObj<Timer>();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->owner, "") << "reset before it was queued";
    EXPECT_EQ(again->resets, 1);
    // The default queue is empty at this point, so a queued null would come straight back from the
    // next GetObj.
    pool.PushObj<Timer>(nullptr);
    EXPECT_NE(pool.GetObj<Timer>(), nullptr);
}

}  // namespace
