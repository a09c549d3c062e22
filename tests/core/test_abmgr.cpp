/*
 * Runs the bundle manager against real bundle files packed afresh for each test. SetUp writes
 * source files to a temporary folder and packs them; a test then initializes the manager, requests
 * assets and compares what the callbacks got with the manager's own tables. In abDic a null value
 * stands for a bundle that is still opening or failed to open, while a missing key means that no
 * open is on record; assetCache likewise keeps null for an asset that was not found. Requests that
 * are not synchronous finish over later frames, so tests wait for them with StepUntil.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/ABMgr.h"
#include "core/ABResMgr.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "support/LogCapture.h"
#include "support/SilentWav.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// A silent clip of that many frames at 1000 Hz: its length tells clips apart.
std::string Wav(int frames) {
    return testsupport::SilentWav(static_cast<uint32_t>(frames), 1000);
}

// The packaged assets of a small game: "ui" needs "uisprites", which needs "base".
class ABMgrTest : public testsupport::IsolatedDataTest {
  protected:
    void SetUp() override {
        IsolatedDataTest::SetUp();
        // Assets are requested by file name without the extension: this one is "GamePanel" in
        // bundle "ui", cached as "ui/GamePanel".
        Source("ui/GamePanel.json", "{\"panel\": \"game\"}");
        Source("ui/WinPanel.json", "{\"panel\": \"win\"}");
        Source("uisprites/icon.txt", "icon");
        Source("base/font.txt", "font");
        // 3000 frames at 1000 Hz last 3 s; the clip of the same name in "sound" has 500 frames and
        // lasts 0.5 s.
        Source("music/bgm1.wav", Wav(3000));
        Source("sound/bgm1.wav", Wav(500));
        Source("sound/btn_click.wav", Wav(100));
        Pack();
    }

    void Source(const std::string& file, const std::string& bytes) {
        std::filesystem::create_directories((sources / file).parent_path());
        File::WriteAllTextAtomic(sources / file, bytes);
    }

    // Each entry gives the bundle name, its source folder and its direct dependencies. "ui" does
    // not list "base", so opening "base" for a "ui" request proves that dependencies are followed
    // through "uisprites". A failed ASSERT here counts as a fatal failure in SetUp, and the test
    // body is then not run.
    void Pack() {
        std::string error;
        ASSERT_TRUE(PackBundles(Paths::PackagedAssets(),
                                {{"ui", sources / "ui", {"uisprites"}},
                                 {"uisprites", sources / "uisprites", {"base"}},
                                 {"base", sources / "base", {}},
                                 {"music", sources / "music", {}},
                                 {"sound", sources / "sound", {}}},
                                error))
            << error;
    }

    ABMgr& Manager() { return *ABMgr::Instance(); }

    // Allows five frames. Called from a test body, a failed ASSERT leaves this helper only, and
    // the test itself goes on.
    void Initialize() {
        Manager().StartRoutine(Manager().Initialize());
        for (int i = 0; i < 5 && !Manager().IsInitialized(); ++i) runtime.Step();
        ASSERT_TRUE(Manager().IsInitialized());
    }

    // Steps frames until `done` holds (the loader thread works meanwhile).
    bool StepUntil(const std::function<bool()>& done, int frames = 200) {
        // `done` is checked before the first step, so a condition that already holds costs no
        // frame. It runs several times per round and must have no side effects. The 1 ms sleep
        // gives the loader thread real time, which stepping frames alone would not; after 200
        // rounds the last answer is returned, so callers must check it.
        for (int i = 0; i < frames && !done(); ++i) {
            runtime.Step();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // A callback that records what it got.
    struct Received {
        // Counted apart from `text`, because a null text alone cannot tell "called with nothing"
        // from "not called yet".
        int calls = 0;
        std::shared_ptr<TextAsset> text;
    };
    // The callback shares ownership of the record, so a late call still has somewhere to write
    // after the test's own pointer is gone.
    std::function<void(std::shared_ptr<TextAsset>)> Into(const std::shared_ptr<Received>& received) {
        return [received](std::shared_ptr<TextAsset> text) {
            ++received->calls;
            received->text = std::move(text);
        };
    }

    testsupport::TempDir sources;
    testing_support::TestRuntime runtime;
};

TEST_F(ABMgrTest, InitializeOpensTheMainBundleAndUiOnly) {
    Initialize();
    EXPECT_TRUE(Manager().mainAB);
    ASSERT_TRUE(Manager().manifest);
    // The main bundle is held in mainAB and does not count as an entry here.
    EXPECT_EQ(Manager().abDic.size(), 1u);
    EXPECT_TRUE(Manager().abDic.at("ui"));
    // The trailing slash is relied on: later tests append the main bundle's file name straight to
    // this string.
    EXPECT_EQ(ABMgr::PathUrl(), Paths::PackagedAssets().string() + "/");

    bool endedAtOnce = false;
    struct Host : Component {
        Routine Again(bool& flag) {
            co_await ABMgr::Instance()->Initialize();
            flag = true;
        }
    };
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    // No frame is stepped between this call and the check, so the flag can be true only if the
    // awaited Initialize finished without waiting for a frame.
    host->StartRoutine(host->Again(endedAtOnce));
    EXPECT_TRUE(endedAtOnce) << "a second Initialize ends at once";
}

TEST_F(ABMgrTest, ASynchronousRequestOpensEveryDependencyAndCallsBackInsideTheCall) {
    Initialize();
    auto received = std::make_shared<Received>();
    // The checks follow with no step between, so the callback must have run before this call
    // returned.
    ABResMgr::Instance()->LoadResAsync<TextAsset>("ui", "GamePanel", Into(received), true);
    ASSERT_EQ(received->calls, 1);
    ASSERT_TRUE(received->text);
    EXPECT_EQ(received->text->text, "{\"panel\": \"game\"}");
    for (const char* name : {"ui", "uisprites", "base"}) EXPECT_TRUE(Manager().abDic.at(name)) << name;
    EXPECT_FALSE(Manager().abDic.contains("music"));
    EXPECT_TRUE(Manager().assetCache.at("ui/GamePanel"));

    auto again = std::make_shared<Received>();
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(again), false);
    EXPECT_EQ(again->calls, 1) << "a cached asset calls back at once, even when not synchronous";
    // Compares pointers: the cache hands out the same object, not a second one with equal text.
    EXPECT_EQ(again->text, received->text);
}

TEST_F(ABMgrTest, AnAsynchronousRequestOpensDependenciesOverLaterFrames) {
    Initialize();
    auto received = std::make_shared<Received>();
    Manager().LoadResAsync<TextAsset>("ui", "WinPanel", Into(received), false);
    EXPECT_EQ(received->calls, 0);
    // The key is entered as soon as the request starts, with a null value until the bundle is
    // open. That is how a later request can tell an open under way from a bundle nobody asked for.
    ASSERT_TRUE(Manager().abDic.contains("base"));
    EXPECT_FALSE(Manager().abDic.at("base")) << "an open under way";
    ASSERT_TRUE(StepUntil([&] { return received->calls > 0; }));
    EXPECT_EQ(received->calls, 1);
    ASSERT_TRUE(received->text);
    EXPECT_EQ(received->text->text, "{\"panel\": \"win\"}");
    for (const char* name : {"ui", "uisprites", "base"}) EXPECT_TRUE(Manager().abDic.at(name)) << name;
}

TEST_F(ABMgrTest, RequestsThatFindAnOpenUnderWayWaitForIt) {
    Initialize();
    // Initialize has already opened "ui". Without this unload the requests below would find it
    // open and have nothing to wait for.
    Manager().UnLoadAB("ui");
    auto first = std::make_shared<Received>();
    auto second = std::make_shared<Received>();
    auto icon = std::make_shared<Received>();
    // All three requests start before any frame is stepped. The first begins opening "ui" and its
    // dependencies, the second meets "ui" half open, and the third asks directly for a bundle that
    // the first is opening only as a dependency.
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(first), false);
    Manager().LoadResAsync<TextAsset>("ui", "WinPanel", Into(second), false);
    Manager().LoadResAsync<TextAsset>("uisprites", "icon", Into(icon), false);
    ASSERT_TRUE(StepUntil([&] { return first->calls && second->calls && icon->calls; }));
    ASSERT_TRUE(first->text);
    ASSERT_TRUE(second->text) << "the second request waited for the bundle the first was opening";
    ASSERT_TRUE(icon->text) << "a dependency under way is waited for too";
    EXPECT_EQ(second->text->text, "{\"panel\": \"win\"}");
    EXPECT_EQ(icon->text->text, "icon");

    // A synchronous request finishes an open under way on the spot.
    Manager().UnLoadAB("ui");
    // The dependencies have to go as well, or the next request would find them open and only "ui"
    // would be under way.
    Manager().UnLoadAB("uisprites");
    Manager().UnLoadAB("base");
    auto slow = std::make_shared<Received>();
    auto now = std::make_shared<Received>();
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(slow), false);
    Manager().LoadResAsync<TextAsset>("ui", "WinPanel", Into(now), true);
    EXPECT_EQ(now->calls, 1);
    ASSERT_TRUE(now->text);
    // The slower request must still be answered, although the synchronous one finished the opens
    // it had started.
    ASSERT_TRUE(StepUntil([&] { return slow->calls > 0; }));
    ASSERT_TRUE(slow->text);
}

TEST_F(ABMgrTest, AMissingAssetIsCachedAsNone) {
    Initialize();
    auto received = std::make_shared<Received>();
    // Filled in beforehand, so that a null text afterwards proves the callback was really handed
    // null.
    received->text = std::make_shared<TextAsset>();
    Manager().LoadResAsync<TextAsset>("ui", "NoSuchPanel", Into(received), false);
    ASSERT_TRUE(StepUntil([&] { return received->calls > 0; }));
    EXPECT_FALSE(received->text);
    // The key is present with a null value: the miss itself is remembered.
    ASSERT_TRUE(Manager().assetCache.contains("ui/NoSuchPanel"));
    EXPECT_FALSE(Manager().assetCache.at("ui/NoSuchPanel"));

    // Three states: 0 for not called, 1 for called with null, 2 for called with a clip.
    auto wrongKind = std::make_shared<int>(0);
    Manager().LoadResAsync<AudioClip>(
        "ui", "GamePanel", [wrongKind](std::shared_ptr<AudioClip> clip) { *wrongKind = clip ? 2 : 1; });
    EXPECT_TRUE(StepUntil([&] { return *wrongKind != 0; }));
    EXPECT_EQ(*wrongKind, 1) << "a text entry asked for as a clip is none";

    // Answered from the cache at once; the bundle is not touched (it is closed, even).
    Manager().abDic.at("ui")->Unload(false);
    auto again = std::make_shared<Received>();
    LogCapture log;
    Manager().LoadResAsync<TextAsset>("ui", "NoSuchPanel", Into(again), false);
    EXPECT_EQ(again->calls, 1);
    EXPECT_FALSE(again->text);
    // The capture began just before the second request, so an error here would mean that the
    // closed bundle had been read again.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ABMgrTest, UnloadingUiLeavesABundleWhoseNameOnlyStartsWithUi) {
    Initialize();
    // No callback is needed; both requests serve only to fill the cache, and being synchronous
    // they are done before the unload.
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", nullptr, true);
    Manager().LoadResAsync<TextAsset>("uisprites", "icon", nullptr, true);
    // Keeps a handle of its own, because UnLoadAB removes the entry and the bundle's state could
    // not be checked afterwards.
    auto ui = Manager().abDic.at("ui");
    Manager().UnLoadAB("ui");
    // Cache keys have the form "bundle/asset". Matching on "ui" alone would also drop
    // "uisprites/icon"; the slash must be part of the match. The bundle "uisprites" stays open
    // too, although "ui" depends on it.
    EXPECT_FALSE(Manager().assetCache.contains("ui/GamePanel"));
    EXPECT_TRUE(Manager().assetCache.contains("uisprites/icon"));
    EXPECT_FALSE(Manager().abDic.contains("ui"));
    ASSERT_TRUE(Manager().abDic.contains("uisprites"));
    EXPECT_FALSE(Manager().abDic.at("uisprites")->unloaded());
    EXPECT_TRUE(ui->unloaded());
    Manager().UnLoadAB("never-opened");  // nothing to do

    auto reloaded = std::make_shared<Received>();
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(reloaded), true);
    EXPECT_TRUE(reloaded->text) << "an unloaded bundle opens again on the next request";
}

TEST_F(ABMgrTest, TheSameAssetNameInTwoBundlesHasTwoCacheKeys) {
    Initialize();
    std::shared_ptr<AudioClip> music;
    std::shared_ptr<AudioClip> sound;
    // Capturing locals by reference works here because a synchronous request calls back before it
    // returns.
    Manager().LoadResAsync<AudioClip>(
        "music", "bgm1", [&](std::shared_ptr<AudioClip> c) { music = c; }, true);
    Manager().LoadResAsync<AudioClip>(
        "sound", "bgm1", [&](std::shared_ptr<AudioClip> c) { sound = c; }, true);
    ASSERT_TRUE(music);
    ASSERT_TRUE(sound);
    // Under a single shared key the second request would be answered with the first clip, and both
    // lengths would be equal.
    EXPECT_FLOAT_EQ(music->length, 3.0f);
    EXPECT_FLOAT_EQ(sound->length, 0.5f);
    EXPECT_TRUE(Manager().assetCache.contains("music/bgm1"));
    EXPECT_TRUE(Manager().assetCache.contains("sound/bgm1"));
}

TEST_F(ABMgrTest, ARequestBeforeInitializeWaitsThenCompletes) {
    auto received = std::make_shared<Received>();
    // Synchronous, yet it cannot answer inside the call: without the manifest the dependencies are
    // unknown, so the request waits like any other.
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(received), true);
    runtime.Step(10);
    EXPECT_EQ(received->calls, 0) << "no manifest yet";
    Manager().StartRoutine(Manager().Initialize());
    ASSERT_TRUE(StepUntil([&] { return received->calls > 0; }));
    ASSERT_TRUE(received->text);
    EXPECT_EQ(received->text->text, "{\"panel\": \"game\"}");
}

// Start-up with a broken main bundle: nothing arrives, and after 5 s one error says which file.
void ExpectReportedOnceAfterFiveSeconds(testing_support::TestRuntime& runtime, const std::string& expected) {
    ABMgr* manager = ABMgr::Instance();
    int calls = 0;
    LogCapture log;
    manager->StartRoutine(manager->Initialize());
    manager->LoadResAsync<TextAsset>(
        "ui", "GamePanel", [&calls](std::shared_ptr<TextAsset>) { ++calls; }, true);
    // Counts anew on each call. Text and level must both match exactly, so other log lines do not
    // disturb the count.
    auto reports = [&] {
        size_t n = 0;
        for (const auto& line : log.Lines()) n += line.text == expected && line.level == LogLevel::Error;
        return n;
    };
    runtime.Step(295);  // frames of 1/60 s: not yet 5 s
    EXPECT_EQ(reports(), 0u);
    // 305 frames in all, about 5.08 s, so the report has to fall within these ten frames.
    runtime.Step(10);
    EXPECT_EQ(reports(), 1u) << ::testing::PrintToString(log.Described());
    // Ten more seconds, enough for two further reports if the message repeated every five.
    runtime.Step(600);
    EXPECT_EQ(reports(), 1u) << "once";
    EXPECT_FALSE(manager->IsInitialized()) << "still waiting";
    EXPECT_EQ(calls, 0);
}

TEST_F(ABMgrTest, AMissingMainBundleIsReportedOnceAfterFiveSeconds) {
    const std::string mainPath = ABMgr::PathUrl() + "Android";
    // Must happen before Initialize, which would otherwise find the file and succeed.
    std::filesystem::remove(mainPath);
    ExpectReportedOnceAfterFiveSeconds(runtime, "[ABMgr] 主包 " + mainPath + " 打不开，资源加载会一直等待它");
}

TEST_F(ABMgrTest, AMissingManifestIsReportedOnceAfterFiveSeconds) {
    const std::string mainPath = ABMgr::PathUrl() + "Android";
    // A valid archive with an unrelated entry: the main bundle opens but holds no manifest, which
    // leads to a different message than a file that cannot be opened.
    ZipWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add("other.json", "{}", error));
    File::WriteAllTextAtomic(mainPath, writer.Finish(error).value());
    ExpectReportedOnceAfterFiveSeconds(
        runtime, "[ABMgr] 主包 " + mainPath + " 中没有清单 AssetBundleManifest，资源加载会一直等待它");
}

TEST_F(ABMgrTest, ABrokenBundleIsRecordedAsNoneAndNotTriedAgain) {
    Initialize();
    // Initialize does not open "music", so overwriting it now is early enough for the first
    // request to meet the broken bytes.
    File::WriteAllTextAtomic(Paths::PackagedAssets() / "music", "not a zip at all");
    for (bool isSync : {true, false}) {
        SCOPED_TRACE(isSync);
        // Does nothing in the first round. In the second it removes the null entry left by the
        // first; otherwise the asynchronous round would reuse that failure and never open the
        // file.
        Manager().UnLoadAB("music");
        LogCapture log;
        int calls = 0;
        auto callBack = [&calls](std::shared_ptr<AudioClip>) { ++calls; };
        Manager().LoadResAsync<AudioClip>("music", "bgm1", callBack, isSync);
        // Each request ends in a warning, but only the open itself logs an error. Waiting for the
        // first warning makes sure the failure is on record before the second request, so two
        // requests give two warnings and one error.
        ASSERT_TRUE(StepUntil([&] { return log.Count(LogLevel::Warning) >= 1; }));
        Manager().LoadResAsync<AudioClip>("music", "bgm1", callBack, isSync);
        ASSERT_TRUE(StepUntil([&] { return log.Count(LogLevel::Warning) >= 2; }));
        // Extra frames, so that a callback that merely came late would still be counted.
        runtime.Step(3);
        EXPECT_EQ(calls, 0) << "a request for an asset of a broken bundle ends without calling back";
        EXPECT_FALSE(Manager().abDic.at("music"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u)
            << "opened once: " << ::testing::PrintToString(log.Described());
    }
}

TEST_F(ABMgrTest, ClearABDropsEverythingAndPendingRequestsEndSilently) {
    Initialize();
    auto pending = std::make_shared<Received>();
    // No frame is stepped before ClearAB, so this request is still waiting for its dependencies
    // when everything is dropped.
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(pending), false);
    auto ui = Manager().abDic.at("ui");
    Manager().ClearAB();
    EXPECT_TRUE(Manager().abDic.empty());
    EXPECT_TRUE(Manager().assetCache.empty());
    EXPECT_FALSE(Manager().mainAB);
    EXPECT_FALSE(Manager().manifest);
    EXPECT_TRUE(ui->unloaded());
    // The flag survives the clearing, so it does not prove that a manifest is loaded.
    EXPECT_TRUE(Manager().IsInitialized());
    runtime.Step(20);
    EXPECT_EQ(pending->calls, 0);

    auto later = std::make_shared<Received>();
    Manager().LoadResAsync<TextAsset>("ui", "GamePanel", Into(later), true);
    runtime.Step(3);
    EXPECT_EQ(later->calls, 0) << "waits for the main bundle again";
    // Initialize would not help here: as the first test shows, it ends at once on an initialized
    // manager. LoadMainAB brings the manifest back and so releases the waiting request.
    Manager().LoadMainAB();
    ASSERT_TRUE(StepUntil([&] { return later->calls > 0; }));
    EXPECT_TRUE(later->text);
}

}  // namespace
