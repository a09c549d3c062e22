/*
 * Plays effects and background music through MusicMgr from small bundles of silent clips packed
 * for each test, and checks players, pool, volumes, callbacks and log lines. Clip lengths are
 * exact and a frame is 0.02 s, so frame counts tell when a clip must have ended. Effects use
 * pooled players listed in soundList and start within the call once the bundles are ready; music
 * has a single player and its track arrives in a later frame. Most tests therefore call
 * InitializeBundles first and use StepUntil for music.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ABMgr.h"
#include "core/AudioConfig.h"
#include "core/AudioDriverState.h"
#include "core/IMusicSettings.h"
#include "core/MusicMgr.h"
#include "core/PoolMgr.h"
#include "core/SoundName.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundlePacker.h"
#include "engine/audio/AudioSource.h"
#include "engine/driver/DriverState.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "support/LogCapture.h"
#include "support/SilentWav.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// A silent clip of that many milliseconds (frames at 1000 Hz).
std::string Wav(int milliseconds) {
    // At 1000 frames a second one frame lasts one millisecond, so 300 gives 300 frames, or 0.3 s.
    return testsupport::SilentWav(static_cast<uint32_t>(milliseconds), 1000);
}

// The player record as the level manager will keep it.
struct FakeSettings : IMusicSettings {
    bool exists = true;
    int lastBGMIndex = 0;
    // Keeps every write in order, so tests can count how often the index was saved and not just
    // see the last value.
    std::vector<int> saved;
    bool Exists() const override { return exists; }
    int GetLastBGMIndex() const override { return lastBGMIndex; }
    void SetLastBGMIndex(int index) override {
        lastBGMIndex = index;
        saved.push_back(index);
    }
};

// The bundles "music" (three tracks of 0.3, 0.4 and 0.5 s) and "sound" (the effects, 0.1 s
// each but "win" of 0.2 s), and the game's own effect-player template. One fixed step a frame.
class MusicMgrTest : public testsupport::IsolatedDataTest {
  protected:
    void SetUp() override {
        // The base fixture goes first because the packaged and resource folders filled below
        // belong to its isolated data root.
        IsolatedDataTest::SetUp();
        TemplateCache::Clear();
        Source("music/bgm_1.wav", Wav(300));
        Source("music/bgm_2.wav", Wav(400));
        Source("music/bgm_3.wav", Wav(500));
        // The files are named by the same constants the game asks with, so a changed constant
        // changes the bundle too. The number-change clip is left out; a later test relies on that.
        for (const char* name : {SoundName::BTN_CLICK, SoundName::WIN_IMGMOVE, SoundName::FAIL,
                                 SoundName::TILE_ALIGN, SoundName::PASSLEVELANIMATION, SoundName::BOUNCE})
            Source(std::string("sound/") + name + ".wav", Wav(100));
        Source("sound/win.wav", Wav(200));
        Source("ui/empty.txt", "");  // the bundle the loader opens at start
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test works on
        // half-packed bundles.
        ASSERT_TRUE(PackBundles(
            Paths::PackagedAssets(),
            {{"ui", sources / "ui", {}}, {"music", sources / "music", {}}, {"sound", sources / "sound", {}}},
            error))
            << error;

        const auto soundObj = Paths::Resources() / "Sound" / "soundObj.json";
        std::filesystem::create_directories(soundObj.parent_path());
        std::filesystem::copy_file(
            std::filesystem::path(TIDY_SOURCE_DIR) / "content/Resources/Sound/soundObj.json", soundObj);
        // BGM_LIST is static and outlives the fixture. One test replaces and empties it, so
        // TearDown has to put this copy back.
        bgmList = AudioConfig::BGM_LIST;
    }

    void TearDown() override {
        AudioConfig::BGM_LIST = bgmList;
        // The runtime and the templates go before the base fixture's teardown, the reverse of the
        // order in SetUp.
        runtime.Reset();
        TemplateCache::Clear();
        IsolatedDataTest::TearDown();
    }

    void Source(const std::string& file, const std::string& bytes) {
        std::filesystem::create_directories((sources / file).parent_path());
        File::WriteAllTextAtomic(sources / file, bytes);
    }

    void InitializeBundles() {
        ABMgr& bundles = *ABMgr::Instance();
        // Initialize is a routine and advances only as frames are stepped, so starting it is not
        // enough.
        bundles.StartRoutine(bundles.Initialize());
        ASSERT_TRUE(StepUntil([&] { return bundles.IsInitialized(); }));
    }

    // Steps frames until `done` holds; the bundle loader's thread works meanwhile.
    bool StepUntil(const std::function<bool()>& done, int frames = 300) {
        // The condition is checked before each step, so one that already holds costs no frame. The
        // default of 300 frames is 6 s of game time, after which the result is false.
        for (int i = 0; i < frames && !done(); ++i) {
            runtime.Step();
            // Stepped frames take almost no real time. Without this pause all 300 could pass
            // before the loader's thread has finished its work.
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    MusicMgr& Music() { return *MusicMgr::Instance(); }
    // The entry must already exist, so call this only after an effect has been played.
    const PoolData& SoundPool() { return *PoolMgr::Instance()->poolDic.at(MusicMgr::SoundObjTemplate); }
    // The index is the current place in soundList and shifts when an earlier effect leaves. Keep
    // the pointer to follow one player over several frames.
    AudioSource* Effect(size_t i) { return Music().soundList.at(i).get(); }

    testsupport::TempDir sources;
    // 0.02 s a frame: 5 frames make 0.1 s and 50 make 1 s, the basis of the frame counts below.
    testing_support::TestRuntime runtime{0.02};
    std::vector<std::string> bgmList;
};

TEST_F(MusicMgrTest, AnEffectPlaysOnAPooledPlayerAndGoesBackOnceSilent) {
    InitializeBundles();
    AudioSource* given = nullptr;
    Music().PlaySound(SoundName::BTN_CLICK, false, false, [&](AudioSource* source) { given = source; });
    ASSERT_EQ(Music().soundList.size(), 1u) << "the clip arrives within the call once the bundles are ready";
    AudioSource* source = Effect(0);
    EXPECT_EQ(given, source);
    EXPECT_EQ(source->gameObject()->name, "Sound/soundObj");
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name, "btn_click");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->loop);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(source->priority, 128);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_TRUE(Music().soundClipCache.contains("btn_click"));

    // Four frames are 0.08 s of a 0.1 s clip. Two more make 0.12 s, enough for the clip to end and
    // for a fixed step to notice it.
    runtime.Step(4);
    EXPECT_EQ(Music().soundList.size(), 1u) << "still sounding at 0.08 s";
    runtime.Step(2);
    EXPECT_TRUE(Music().soundList.empty()) << "silent at the next fixed step";
    // A returned player has lost its clip and is inactive. In the pool it counts as one idle
    // player and none in use.
    EXPECT_FALSE(source->clip());
    EXPECT_FALSE(source->gameObject()->activeSelf());
    EXPECT_EQ(SoundPool().Count(), 1);
    EXPECT_EQ(SoundPool().UsedCount(), 0);

    Music().PlaySound(SoundName::BTN_CLICK);
    EXPECT_EQ(Effect(0), source) << "the idle player is used again";
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicMgrTest, ALoopingEffectStaysUntilStoppedOrCleared) {
    InitializeBundles();
    Music().PlaySound(SoundName::TILE_ALIGN, true);
    Music().PlaySound(SoundName::FAIL);
    AudioSource* looping = Effect(0);
    // One second is ten times the length of either clip: the one-shot is long gone, while the loop
    // still plays.
    runtime.Step(50);
    ASSERT_EQ(Music().soundList.size(), 1u) << "the one-shot effect went back to the pool";
    EXPECT_EQ(Effect(0), looping);
    EXPECT_TRUE(looping->isPlaying());

    Music().StopSound(looping);
    EXPECT_TRUE(Music().soundList.empty());
    EXPECT_FALSE(looping->isPlaying());
    EXPECT_FALSE(looping->clip());
    // Both players are idle now, the one that fell silent and the one stopped by hand.
    EXPECT_EQ(SoundPool().Count(), 2);

    Music().PlaySound(SoundName::TILE_ALIGN, true);
    Music().PlaySound(SoundName::BOUNCE, true);
    Music().ClearSound();
    EXPECT_TRUE(Music().soundList.empty());
    // The two effects above took the two idle players, so the count is 2 again; new players would
    // have made it 4.
    EXPECT_EQ(SoundPool().Count(), 2);
    EXPECT_EQ(SoundPool().UsedCount(), 0);
}

TEST_F(MusicMgrTest, VolumeChangesReachPlayersAlreadyPlaying) {
    InitializeBundles();
    Music().PlaySound(SoundName::WIN, true);
    Music().PlaySound(SoundName::FAIL, true);
    Music().ChangeSoundValue(0.2f);
    EXPECT_FLOAT_EQ(Effect(0)->volume(), 0.2f);
    EXPECT_FLOAT_EQ(Effect(1)->volume(), 0.2f);
    Music().PlaySound(SoundName::BOUNCE);
    EXPECT_FLOAT_EQ(Effect(2)->volume(), 0.2f) << "later effects take the new value";

    // The value is stored without a player and given to the player that PlayBKMusic makes
    // afterwards.
    Music().ChangeBKMusicValue(0.3f);  // no player yet: only the value
    EXPECT_FLOAT_EQ(Music().bkMusicValue, 0.3f);
    Music().PlayBKMusic("bgm_1");
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
    EXPECT_FLOAT_EQ(Music().bkMusic->volume(), 0.3f);
    Music().ChangeBKMusicValue(0.9f);
    EXPECT_FLOAT_EQ(Music().bkMusic->volume(), 0.9f);
}

TEST_F(MusicMgrTest, PausedEffectsAreNotSweptAndGoOnWhenResumed) {
    InitializeBundles();
    Music().PlaySound(SoundName::WIN);
    // Five frames play 0.1 s of the 0.2 s clip before the pause.
    runtime.Step(5);
    Music().PlayOrPauseSound(false);
    EXPECT_FALSE(Music().soundIsPlay);
    // The pause lasts 1 s, five times the clip's length. A sweep that took the paused player for a
    // silent one would have emptied the list.
    runtime.Step(50);
    ASSERT_EQ(Music().soundList.size(), 1u);
    EXPECT_TRUE(Effect(0)->isPaused());

    Music().PlayOrPauseSound(true);
    EXPECT_TRUE(Effect(0)->isPlaying());
    // Four more frames bring the played time to 0.18 s and the next two to 0.22 s, so the pause
    // did not count.
    runtime.Step(4);
    EXPECT_EQ(Music().soundList.size(), 1u) << "0.18 s of 0.2 s played";
    runtime.Step(2);
    EXPECT_TRUE(Music().soundList.empty());
}

TEST_F(MusicMgrTest, AtThePoolLimitAPlayerHandedOutAgainIsListedOnce) {
    InitializeBundles();
    // All ten loop, so none ends and frees its player before the eleventh effect asks for one.
    for (int i = 0; i < 10; ++i) Music().PlaySound(SoundName::BTN_CLICK, true);
    AudioSource* oldest = Effect(0);
    Music().PlaySound(SoundName::WIN);
    // The player taken over was already listed. Adding it again would give 11 entries and two for
    // one player.
    EXPECT_EQ(Music().soundList.size(), 10u);
    EXPECT_EQ(oldest->clip()->name, "win") << "the oldest player was taken for the new effect";
    // The player was looping in its former use, so the setting must be written anew for each
    // effect.
    EXPECT_FALSE(oldest->loop);
}

TEST_F(MusicMgrTest, PlayersThatGoWithTheirSceneLeaveTheList) {
    InitializeBundles();
    // A looping effect does not fall silent, so only the loss of its object can take it off the
    // list.
    Music().PlaySound(SoundName::BTN_CLICK, true);
    Destroy(Effect(0)->gameObject());
    runtime.Step(2);
    EXPECT_TRUE(Music().soundList.empty());
    // The destroyed player must not be handed out again, which is why the new one is checked for
    // actually playing.
    Music().PlaySound(SoundName::BTN_CLICK);
    ASSERT_EQ(Music().soundList.size(), 1u) << "the pool makes a new player";
    EXPECT_TRUE(Effect(0)->isPlaying());
}

TEST_F(MusicMgrTest, AnEffectAskedForBeforeTheBundlesAreReadyPlaysWhenItArrives) {
    Music().PlaySound(SoundName::BTN_CLICK);
    // Three frames show that the request neither plays nor fails while the bundles are not ready.
    // It is kept and served after InitializeBundles.
    runtime.Step(3);
    EXPECT_TRUE(Music().soundList.empty());
    InitializeBundles();
    ASSERT_TRUE(StepUntil([&] { return !Music().soundList.empty(); }));
    EXPECT_TRUE(Effect(0)->isPlaying());
    EXPECT_TRUE(Music().soundClipCache.contains("btn_click"));
}

TEST_F(MusicMgrTest, MissingEffectsAndPreloadsAreLoggedAndSkipped) {
    InitializeBundles();
    LogCapture log;
    Music().PlaySound("no_such_sound");
    EXPECT_TRUE(Music().soundList.empty());
    // The missing name stands in the middle to show that it does not stop the ones after it.
    Music().PreloadSounds({"win", "no_such_sound", "fail"});
    EXPECT_EQ(log.Described(), (std::vector<std::string>{
                                   "Warning: [MusicMgr] 加载音效失败: no_such_sound",
                                   "Info: [MusicMgr] 预加载音效成功: win",
                                   "Warning: [MusicMgr] 预加载音效失败: no_such_sound",
                                   "Info: [MusicMgr] 预加载音效成功: fail",
                               }));
    EXPECT_TRUE(Music().soundList.empty()) << "preloading plays nothing";

    LogCapture again;
    // Of the six common names win and fail are cached from the call above, so four lines appear.
    AudioConfig::PreloadAllCommonSounds();
    EXPECT_EQ(again.Described(), (std::vector<std::string>{
                                     "Info: [MusicMgr] 预加载音效成功: btn_click",
                                     "Info: [MusicMgr] 预加载音效成功: win_imgmove",
                                     "Info: [MusicMgr] 预加载音效成功: tile_align",
                                     "Info: [MusicMgr] 预加载音效成功: pass_level",
                                 }))
        << "names already cached are skipped";
    for (const char* name : {"btn_click", "win", "win_imgmove", "fail", "tile_align", "pass_level"})
        EXPECT_TRUE(Music().soundClipCache.contains(name)) << name;
    // bounce is in the bundle but not among the common sounds, so its absence shows that only the
    // listed names are preloaded.
    EXPECT_FALSE(Music().soundClipCache.contains("bounce"));
    EXPECT_EQ(Music().soundClipCache.at("win")->loadState(), AudioDataLoadState::Loaded);
}

TEST_F(MusicMgrTest, AudioConfigPlaysEachEffectByItsClipName) {
    InitializeBundles();
    const std::vector<std::pair<void (*)(), std::string>> plays = {
        {&AudioConfig::PlayButtonClick, "btn_click"},
        {&AudioConfig::PlayWinSound, "win"},
        {&AudioConfig::PlayWinImgMoveSound, "win_imgmove"},
        {&AudioConfig::PlayFailSound, "fail"},
        {&AudioConfig::PlayTileAlignSound, "tile_align"},
        {&AudioConfig::PlayPASSLEVELANIMATION, "pass_level"},
        {&AudioConfig::PlayBounceSound, "bounce"},
    };
    for (size_t i = 0; i < plays.size(); ++i) {
        plays[i].first();
        // No frame is stepped in this loop, so no effect ends and the effect played in round i
        // sits at index i. Seven effects also stay below the ten at which players are taken over.
        ASSERT_EQ(Music().soundList.size(), i + 1) << plays[i].second;
        EXPECT_EQ(Effect(i)->clip()->name, plays[i].second);
        EXPECT_FALSE(Effect(i)->loop);
    }
    LogCapture log;
    AudioConfig::PlayNumberChangeSound();  // no clip of that name in this bundle
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[MusicMgr] 加载音效失败: number_change"));
}

TEST_F(MusicMgrTest, MusicLoadsPlaysAndReportsItsEnd) {
    InitializeBundles();
    int ended = 0;
    Music().SetBGMCompleteCallback([&] { ++ended; });
    LogCapture log;
    Music().PlayBKMusic("bgm_2");
    ASSERT_TRUE(Music().bkMusic);
    // Kept to compare with the player of the second track further down.
    SceneObject* player = Music().bkMusic->gameObject();
    EXPECT_EQ(player->name, "BKMusic");
    EXPECT_EQ(player->scene(), &runtime->persistentScene()) << "the player survives scene changes";
    EXPECT_FALSE(Music().bkMusic->isPlaying()) << "the track arrives in a later frame";
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
    EXPECT_FALSE(Music().bkMusic->loop);
    EXPECT_FLOAT_EQ(Music().bkMusic->volume(), 0.7f);
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    // The whole log is compared, so the order counts: the player is created between the start of
    // loading and the arrival of the clip.
    EXPECT_EQ(log.Described(), (std::vector<std::string>{
                                   "Info: [MusicMgr] 开始加载背景音乐: bgm_2",
                                   "Info: [MusicMgr] 创建背景音乐播放器",
                                   "Info: [MusicMgr] 背景音乐加载成功: bgm_2, AudioClip: bgm_2, 长度: 0.4秒",
                                   "Info: [MusicMgr] 开始播放背景音乐: bgm_2, 音量: 0.7, 是否在播放: true",
                                   "Info: [MusicMgr] BGM播放完成",
                               }));
    // Another 0.6 s, longer than the 0.4 s track, shows that the end is reported once and not at
    // every check.
    runtime.Step(30);
    EXPECT_EQ(ended, 1);

    // A second track replaces the first; the player is made once.
    LogCapture second;
    Music().PlayBKMusic("bgm_1");
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
    EXPECT_EQ(Music().bkMusic->gameObject(), player);
    // The player exists already, so there is no line about creating it and the loaded message is
    // second, at index 1, where the first track had it third.
    EXPECT_EQ(second.Described().at(1),
              "Info: [MusicMgr] 背景音乐加载成功: bgm_1, AudioClip: bgm_1, 长度: 0.3秒");
}

TEST_F(MusicMgrTest, StoppingOrPausingTheMusicCountsAsItsEnd) {
    InitializeBundles();
    for (bool pause : {false, true}) {
        int ended = 0;
        Music().SetBGMCompleteCallback([&] { ++ended; });
        Music().PlayBKMusic("bgm_3");
        ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
        if (pause)
            Music().PauseBKMusic();
        else
            Music().StopBKMusic();
        // Two frames are 0.04 s, far short of the 0.5 s track, so the reported end can only come
        // from the stop or the pause.
        runtime.Step(2);
        EXPECT_EQ(ended, 1) << (pause ? "paused" : "stopped");
        // The callback refers to the counter of this round, so it is dropped before that counter
        // goes out of scope.
        Music().SetBGMCompleteCallback(nullptr);
    }
}

TEST_F(MusicMgrTest, AReplacedTrackDoesNotReportAnEnd) {
    InitializeBundles();
    int ended = 0;
    Music().SetBGMCompleteCallback([&] { ++ended; });
    Music().PlayBKMusic("bgm_3");
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
    Music().PlayBKMusic("bgm_1");
    // The old clip may still be on the player while the new one loads, so the test waits for the
    // clip's name and not just for playing.
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->clip()->name == "bgm_1"; }));
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    // 0.8 s is longer than all of bgm_3, so a late report from the replaced track would show up as
    // a second end.
    runtime.Step(40);
    EXPECT_EQ(ended, 1) << "one end for the track that was heard to its end";
}

TEST_F(MusicMgrTest, AMissingTrackIsAnErrorAndStartsNoWatch) {
    InitializeBundles();
    int ended = 0;
    Music().SetBGMCompleteCallback([&] { ++ended; });
    LogCapture log;
    Music().PlayBKMusic("bgm_9");
    ASSERT_TRUE(StepUntil([&] { return log.Count(LogLevel::Error) > 0; }));
    EXPECT_TRUE(log.Has(LogLevel::Error, "[MusicMgr] 背景音乐加载失败: bgm_9"));
    // 0.6 s is longer than the longest track, so a watch started by mistake would have reported by
    // now.
    runtime.Step(30);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(log.Has(LogLevel::Info, "[MusicMgr] BGM播放完成"));
}

TEST_F(MusicMgrTest, TheNextTrackIsNeverTheSavedLastOne) {
    InitializeBundles();
    auto settings = std::make_shared<FakeSettings>();
    Music().SetSettingsSource(settings);
    // A fixed seed makes the counts below the same in every run.
    Random::Seed(7);
    std::map<int, int> picked;
    for (int i = 0; i < 300; ++i) {
        // PlayRandomBGM stores its choice in the record, so the saved index is set back to 1
        // before each round to keep the same track excluded.
        settings->lastBGMIndex = 1;
        AudioConfig::PlayRandomBGM();
        ++picked[AudioConfig::currentBGMIndex];
        EXPECT_EQ(settings->lastBGMIndex, AudioConfig::currentBGMIndex) << "saved in the player record";
    }
    EXPECT_EQ(picked.count(1), 0u);
    // With 1 excluded, 300 rounds split between 0 and 2 at about 150 each. The bound of 120 leaves
    // room for chance but catches a choice that favours one side.
    EXPECT_GT(picked[0], 120);
    EXPECT_GT(picked[2], 120);
    EXPECT_EQ(settings->saved.size(), 300u);
}

TEST_F(MusicMgrTest, AFreshPlayerRecordNeverStartsWithTheFirstTrack) {
    InitializeBundles();
    auto settings = std::make_shared<FakeSettings>();  // lastBGMIndex 0, as in a new record
    Music().SetSettingsSource(settings);
    // The choice is random, so a single seed could miss index 0 by luck. If all three tracks were
    // open, twenty seeds would very likely hit it.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random::Seed(seed);
        settings->lastBGMIndex = 0;
        AudioConfig::PlayRandomBGM();
        EXPECT_NE(AudioConfig::currentBGMIndex, 0) << "seed " << seed;
    }
}

TEST_F(MusicMgrTest, OneTrackIsChosenEveryTime) {
    InitializeBundles();
    auto settings = std::make_shared<FakeSettings>();
    Music().SetSettingsSource(settings);
    // With one track, excluding the last one would leave nothing to choose, so index 0 is taken
    // although the record also says 0.
    AudioConfig::BGM_LIST = {"bgm_2"};
    for (int i = 0; i < 3; ++i) {
        AudioConfig::PlayRandomBGM();
        EXPECT_EQ(AudioConfig::currentBGMIndex, 0);
    }
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
    EXPECT_EQ(Music().bkMusic->clip()->name, "bgm_2");

    AudioConfig::BGM_LIST.clear();
    LogCapture log;
    AudioConfig::PlayRandomBGM();
    EXPECT_TRUE(log.Lines().empty()) << "an empty list does nothing";
}

TEST_F(MusicMgrTest, WithoutThePlayerRecordTheRunStillNeverRepeatsATrack) {
    InitializeBundles();
    auto settings = std::make_shared<FakeSettings>();
    // The settings object is there but reports no record, so the last index has to come from
    // AudioConfig itself.
    settings->exists = false;
    Music().SetSettingsSource(settings);
    Random::Seed(3);
    // -1 matches no track, so the first choice is free and the first comparison below holds for
    // any index.
    EXPECT_EQ(AudioConfig::currentBGMIndex, -1);
    int previous = -1;
    for (int i = 0; i < 50; ++i) {
        AudioConfig::PlayRandomBGM();
        EXPECT_NE(AudioConfig::currentBGMIndex, previous);
        previous = AudioConfig::currentBGMIndex;
    }
    EXPECT_TRUE(settings->saved.empty()) << "nothing is written while the record's owner is absent";
}

TEST_F(MusicMgrTest, TheEndOfATrackStartsAnotherRandomTrack) {
    InitializeBundles();
    auto settings = std::make_shared<FakeSettings>();
    Music().SetSettingsSource(settings);
    Random::Seed(11);
    LogCapture log;
    // The test sets no callback of its own, so the tracks that follow come from what this one call
    // arranges.
    AudioConfig::PlayRandomBGM();
    std::vector<std::string> heard;
    // Gives an empty name while there is no player, while it is silent and while it has no clip,
    // so the gaps between tracks are not taken for music.
    auto current = [&]() -> std::string {
        auto* player = Music().bkMusic.get();
        return player && player->isPlaying() && player->clip() ? player->clip()->name : "";
    };
    for (int i = 0; i < 400 && heard.size() < 5; ++i) {
        runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string now = current();
        // A name is noted when it differs from the last one, so a track playing over many frames
        // counts once. A track played twice running would also count once, and the number of saves
        // below would then exceed five.
        if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
    }
    ASSERT_EQ(heard.size(), 5u) << "each track ends and the next one starts";
    for (size_t i = 1; i < heard.size(); ++i) EXPECT_NE(heard[i], heard[i - 1]);
    EXPECT_EQ(settings->saved.size(), 5u);
    size_t ends = 0;
    for (const auto& line : log.Lines()) ends += line.text == "[MusicMgr] BGM播放完成";
    // The loop stops as soon as the fifth track is heard, so five were chosen and saved but only
    // four have ended.
    EXPECT_EQ(ends, 4u);
}

TEST_F(MusicMgrTest, TheDriverReportsTheMusicTheEffectsAndTheVolumes) {
    InitializeBundles();
    // The "audio" query has an answer only after this registration, and it is taken back at the
    // end so that it does not outlast the runtime.
    RegisterAudioDriverState();
    nlohmann::ordered_json state;
    ASSERT_TRUE(DriverState::Query("audio", state));
    // The ordered JSON type keeps keys in the order they were added, so the state can be compared
    // as text. Before any track is asked for, music is null and not an object.
    EXPECT_EQ(state.dump(),
              R"({"music":null,"effects":[],"bkMusicValue":0.7,"soundValue":0.5,"soundIsPlay":true})");

    Music().PlayBKMusic("bgm_1");
    ASSERT_TRUE(StepUntil([&] { return Music().bkMusic->isPlaying(); }));
    // The effect loops so that it is sure to be listed and playing when the state is queried.
    Music().PlaySound(SoundName::WIN, true);
    Music().ChangeSoundValue(0.25f);
    ASSERT_TRUE(DriverState::Query("audio", state));
    EXPECT_EQ(state.dump(), R"({"music":{"clip":"bgm_1","playing":true,"volume":0.7},)"
                            R"("effects":[{"clip":"win","playing":true,"loop":true,"volume":0.25}],)"
                            R"("bkMusicValue":0.7,"soundValue":0.25,"soundIsPlay":true})");
    DriverState::Unregister("audio");
}

}  // namespace
