/*
 * Checks how resources are cached, counted and delivered. ResMgr keeps one entry per path and type
 * in resDic, and both kinds of load raise its reference count while UnloadAsset lowers it.
 * Asynchronous results arrive only when the runtime is stepped, so those tests first wait for the
 * loader and then run a few frames. UWQResMgr is tested separately, with requests by file path
 * that answer through a success or a fail callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ResInfo.h"
#include "core/ResMgr.h"
#include "core/UWQResMgr.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AsyncOperation.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"
#include "engine/template/Template.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// The tests compare against this exact text, which reports a negative reference count and asks
// whether uses and unloads are paired.
const char* const kNegativeCount = "引用计数小于0了，请检查使用和卸载是否配对执行";

class ResMgrTest : public testsupport::IsolatedDataTest {
  protected:
    // Writes a file where ResMgr looks for it. Loads name it without the extension, so
    // "UI/Canvas.json" is loaded as "UI/Canvas".
    void Packaged(const std::string& file, const std::string& text) {
        const auto path = dataRoot / "Resources" / file;
        std::filesystem::create_directories(path.parent_path());
        File::WriteAllTextAtomic(path, text);
    }

    // Waits up to 2000 naps of 1 ms for the pending operations, then steps the runtime so that
    // finished loads can call back. Running out of time is not reported here; the expectations
    // that follow would fail instead.
    void StepUntilLoaderIdle(int frames = 3) {
        for (int i = 0; i < 2000 && PendingAsyncOperations() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runtime.Step(frames);
    }

    void TearDown() override {
        TemplateCache::Clear();
        IsolatedDataTest::TearDown();
    }

    testing_support::TestRuntime runtime;
};

// The same path loaded as two types gives two entries, and the type name in the key carries no
// const. Two text loads share one entry with count 2, while the template has its own with count 1.
TEST_F(ResMgrTest, OneEntryPerPathAndTypeWithOneReferencePerLoad) {
    Packaged("UI/Canvas.json", R"({"name": "Canvas"})");
    ResMgr& res = *ResMgr::Instance();
    auto text = res.Load<TextAsset>("UI/Canvas");
    ASSERT_TRUE(text);
    EXPECT_EQ(res.Load<TextAsset>("UI/Canvas"), text);
    auto tmpl = res.Load<const Template>("UI/Canvas");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->root().name, "Canvas");

    EXPECT_EQ(res.resDic.size(), 2u);
    EXPECT_EQ(res.GetRefCount("UI/Canvas_TextAsset"), 2);
    EXPECT_EQ(res.GetRefCount("UI/Canvas_Template"), 1);
}

TEST_F(ResMgrTest, AMissingResourceKeepsAnEmptyEntryAndIsTriedAgain) {
    ResMgr& res = *ResMgr::Instance();
    EXPECT_FALSE(res.Load<TextAsset>("UI/EventSystem"));
    ASSERT_TRUE(res.resDic.contains("UI/EventSystem_TextAsset"));
    Packaged("UI/EventSystem.json", "{}");
    auto found = res.Load<TextAsset>("UI/EventSystem");
    ASSERT_TRUE(found);
    // The failed load was counted too, so the retry brings the count to 2 and not to 1.
    EXPECT_EQ(res.GetRefCount("UI/EventSystem_TextAsset"), 2);
}

TEST_F(ResMgrTest, ACountBelowZeroIsReportedAndLeftNegative) {
    // First the counter alone, without a manager: 1, 0, then -1. Reaching 0 is normal and logs
    // nothing; only the step below it is an error.
    ResInfo<TextAsset> info;
    LogCapture log;
    info.AddRefCount();
    info.SubRefCount();
    EXPECT_TRUE(log.Lines().empty());
    info.SubRefCount();
    EXPECT_EQ(info.refCount, -1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, kNegativeCount);

    Packaged("a.txt", "a");
    ResMgr& res = *ResMgr::Instance();
    res.Load<TextAsset>("a");
    // The count goes from 1 to 0 here, but without the delete flag the entry stays, which is why a
    // second unload can take it to -1.
    res.UnloadAsset<TextAsset>("a");
    EXPECT_TRUE(res.resDic.contains("a_TextAsset")) << "kept: not marked for deletion";
    res.UnloadAsset<TextAsset>("a");
    EXPECT_EQ(res.GetRefCount("a_TextAsset"), -1);
    EXPECT_TRUE(log.Has(LogLevel::Error, kNegativeCount));

    // A load that finds nothing still leaves an entry with count 1, and that count is what keeps b
    // through UnloadUnusedAssets below.
    res.Load<TextAsset>("b");  // nothing there
    Packaged("c.txt", "c");
    res.Load<TextAsset>("c");
    // The second argument marks the entry for deletion, so it is removed as soon as its count
    // falls from 1 to 0.
    res.UnloadAsset<TextAsset>("c", true);
    EXPECT_FALSE(res.resDic.contains("c_TextAsset")) << "count 0 and marked: gone";
    res.UnloadUnusedAssets();
    EXPECT_TRUE(res.resDic.contains("b_TextAsset")) << "still referenced once";
    res.ClearDic();
    EXPECT_TRUE(res.resDic.empty());
}

TEST_F(ResMgrTest, ALoadDuringAnAsynchronousLoadFinishesItAtOnce) {
    Packaged("UI/Canvas.json", "canvas");
    ResMgr& res = *ResMgr::Instance();
    std::vector<std::shared_ptr<TextAsset>> arrived;
    res.LoadAsync<TextAsset>("UI/Canvas", [&](std::shared_ptr<TextAsset> t) { arrived.push_back(t); });
    EXPECT_TRUE(arrived.empty());
    // The waiting callback runs inside this call, before Load returns. The asynchronous load
    // counted once and this one counts again, giving the 2 checked below.
    auto now = res.Load<TextAsset>("UI/Canvas");
    ASSERT_TRUE(now);
    ASSERT_EQ(arrived.size(), 1u) << "the waiting callback got the asset loaded now";
    EXPECT_EQ(arrived[0], now);
    // Gives the stopped load every chance to finish, since a second callback would only show up in
    // a later frame.
    StepUntilLoaderIdle();
    EXPECT_EQ(arrived.size(), 1u) << "the stopped load does not call back again";
    EXPECT_EQ(res.GetRefCount("UI/Canvas_TextAsset"), 2);

    std::vector<std::shared_ptr<TextAsset>> later;
    Packaged("UI/Camera.json", "camera");
    // LoadAsync returns a number for this one callback. Passing it to UnloadAsset withdraws that
    // callback, while the other one waiting on the same entry is still served.
    const uint64_t withdrawn =
        res.LoadAsync<TextAsset>("UI/Camera", [&](std::shared_ptr<TextAsset> t) { later.push_back(t); });
    res.LoadAsync<TextAsset>("UI/Camera", [&](std::shared_ptr<TextAsset> t) { later.push_back(t); });
    res.UnloadAsset<TextAsset>("UI/Camera", false, withdrawn, false);
    StepUntilLoaderIdle();
    ASSERT_EQ(later.size(), 1u) << "the withdrawn callback is not called";
    EXPECT_EQ(later[0]->text, "camera");
}

TEST_F(ResMgrTest, WebRequestsCallBackForTheirFourKindsAndFailOtherwise) {
    Packaged("Json/PlayerData.json", "{\"gold\": 3}");
    ZipWriter zip;
    std::string error;
    ASSERT_TRUE(zip.Add("x.txt", "x", error));
    // A bundle is read as a zip archive. Its entry x.txt is later loaded as "x", again without the
    // extension.
    Packaged("bundle", zip.Finish(error).value());
    const std::string folder = (dataRoot / "Resources").string();
    UWQResMgr& uwq = *UWQResMgr::Instance();

    std::string text;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<AssetBundle> bundle;
    int failures = 0;
    auto fail = [&failures] { ++failures; };
    uwq.LoadRes<std::string>(
        "file://" + folder + "/Json/PlayerData.json", [&](std::string t) { text = t; }, fail);
    uwq.LoadRes<std::vector<std::uint8_t>>(
        folder + "/Json/PlayerData.json", [&](std::vector<std::uint8_t> b) { bytes = b; }, fail);
    uwq.LoadRes<std::shared_ptr<AssetBundle>>(
        folder + "/bundle", [&](std::shared_ptr<AssetBundle> b) { bundle = b; }, fail);
    EXPECT_TRUE(text.empty()) << "requests finish in later frames";
    StepUntilLoaderIdle();
    EXPECT_EQ(text, "{\"gold\": 3}");
    // Bytes and text come from the same file, so both have 11 elements.
    EXPECT_EQ(bytes.size(), text.size());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("x")->text, "x");
    EXPECT_EQ(failures, 0);

    bool called = false;
    // Two different failures: a file that does not exist, and one that exists but is not a bundle.
    // Each calls fail once, taking the count from 0 to 2.
    uwq.LoadRes<std::string>(
        folder + "/missing.json", [&](std::string) { called = true; }, fail);
    uwq.LoadRes<std::shared_ptr<AssetBundle>>(
        folder + "/Json/PlayerData.json", [&](std::shared_ptr<AssetBundle>) { called = true; }, fail);
    StepUntilLoaderIdle();
    EXPECT_FALSE(called);
    EXPECT_EQ(failures, 2);

    // int is not one of the supported kinds. The request is refused before any file is read, so
    // fail runs without a frame being stepped.
    uwq.LoadRes<int>(
        folder + "/Json/PlayerData.json", [&](int) { called = true; }, fail);
    EXPECT_EQ(failures, 3) << "another kind fails at once, inside the call";
    EXPECT_EQ(PendingAsyncOperations(), 0u) << "and makes no request";
    runtime.Step(3);
    EXPECT_FALSE(called);
    uwq.LoadRes<float>(folder + "/Json/PlayerData.json",
                       [&](float) { called = true; });  // no fail callback: nothing
    runtime.Step();
    EXPECT_FALSE(called);
}

}  // namespace
