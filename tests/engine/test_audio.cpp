#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/LateDeviceBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/io/FileSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "support/LogCapture.h"
#include "support/SilentWav.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// A silent mono 16-bit clip of that many seconds at 8000 Hz.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    // 0.1 s gives 800 samples and 0 s gives none; the cast drops any fraction of a sample.
    const std::string wav = testsupport::SilentWav(static_cast<uint32_t>(seconds * 8000), 8000);
    std::string error;
    auto clip = AudioClip::FromWav(name, wav, error);
    // EXPECT does not leave the helper, so a clip that cannot be read is reported and null is
    // returned to the test.
    EXPECT_TRUE(clip) << error;
    return clip;
}

// One Ogg page holding one packet (CRC left zero: the header reader does not check it).
std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string page = "OggS";
    page += '\0';
    page += '\0';
    for (int i = 0; i < 8; ++i) page += static_cast<char>((granule >> (8 * i)) & 0xFF);
    page += std::string(12, '\0');  // serial, sequence, CRC
    page += '\1';
    page += static_cast<char>(packet.size());
    return page + packet;
}

// An Ogg Vorbis stream's identification page, then a last page at `samples`.
std::string OggVorbis(int channels, uint32_t rate, uint64_t samples) {
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');  // version
    id += static_cast<char>(channels);
    for (int i = 0; i < 4; ++i) id += static_cast<char>((rate >> (8 * i)) & 0xFF);
    id += std::string(14, '\0');  // bitrates, block sizes, framing
    return OggPage(0, id) + OggPage(0, "\x03vorbis") + OggPage(samples, "audio");
}

// Frames of 1/50 s, so that time in the null backend moves in round steps.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<NullAudioBackend>();
        // Audio owns the backend after the move. This plain pointer is good only until another
        // backend is installed, so tests that replace it must not use it afterwards.
        null = backend.get();
        Audio::Use(std::move(backend));
    }

    AudioSource* Player(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
        auto* source = SceneObject::Create("player")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->loop = loop;
        return source;
    }

    testing_support::TestRuntime runtime{0.02};
    NullAudioBackend* null = nullptr;
};

TEST_F(AudioTest, AClipStopsPlayingAfterItsLength) {
    AudioSource* source = Player(Clip("pop", 0.1));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    // 4 x 0.02 = 0.08 s is still inside the 0.1 s clip; two more frames make 0.12 s and end it.
    // The time then reads 0 again, not the clip's length.
    runtime.Step(4);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.08, 1e-4);
    runtime.Step(2);
    EXPECT_FALSE(source->isPlaying()) << "0.12 s have passed";
    EXPECT_FLOAT_EQ(source->time(), 0);

    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "playing again starts from the beginning";
}

TEST_F(AudioTest, PausingHoldsTheTimeAndUnPausingGoesOn) {
    AudioSource* source = Player(Clip("tune", 0.5));
    source->Play();
    runtime.Step(10);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    const float heldAt = source->time();
    EXPECT_NEAR(heldAt, 0.2, 1e-4);
    // Two seconds pass, four times the clip's length, and the held time must not move.
    runtime.Step(100);
    EXPECT_FLOAT_EQ(source->time(), heldAt);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // 0.2 s before the pause plus 14 x 0.02 gives 0.48 s. If paused time counted, the clip would
    // be long over.
    runtime.Step(14);
    EXPECT_TRUE(source->isPlaying()) << "0.48 s of 0.5 played";
    runtime.Step(2);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_FALSE(source->isPlaying()) << "a clip that ended does not come back";
}

TEST_F(AudioTest, ALoopingClipGoesRoundUntilStopped) {
    AudioSource* source = Player(Clip("hum", 0.1), true);
    source->Play();
    // 57 x 0.02 = 1.14 s: eleven full rounds take 1.1 s and 0.04 s remain.
    runtime.Step(57);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.04, 1e-3) << "1.14 s into a 0.1 s loop";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stopping has to give the voice back to the backend, not just silence it.
    EXPECT_EQ(null->voiceCount(), 0u);
}

TEST_F(AudioTest, VolumeIsClampedAndReachesAClipAlreadyPlaying) {
    AudioSource* source = Player(Clip("tune", 1));
    source->SetVolume(0.5f);
    source->Play();
    // Changed after Play, so the new value has to be passed on to the running voice as well as
    // stored in the source.
    source->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_EQ(null->voiceCount(), 1u);
    // The only voice is this player's.
    EXPECT_FLOAT_EQ(null->VolumeOf(1), 0.25f);
    // The range is 0 to 1; values outside it are moved to the nearer end, not refused.
    source->SetVolume(2.5f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    source->SetVolume(-1);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}

TEST_F(AudioTest, SwitchingOffChangingTheClipOrDestroyingEndsTheSound) {
    AudioSource* source = Player(Clip("a", 1));
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake starts it again when switched on";

    // A new clip ends the old sound and does not start by itself; Play has to be called again.
    source->SetClip(Clip("b", 1));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->SetClip(nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "nothing to play";

    source->SetClip(Clip("c", 1));
    source->Play();
    EXPECT_EQ(null->voiceCount(), 1u);
    // The source goes with its object, so from here on only the backend may be asked.
    DestroyImmediate(source->gameObject());
    EXPECT_EQ(null->voiceCount(), 0u);
}

TEST(AudioClipFile, OggVorbisClipsTakeTheirFormatAndLengthFromTheStream) {
    std::string error;
    auto clip = AudioClip::FromFile("bgm_1", OggVorbis(2, 44100, 44100 * 3 / 2), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_EQ(clip->samples, 44100 * 3 / 2);
    EXPECT_FLOAT_EQ(clip->length, 1.5f);
    EXPECT_EQ(clip->wavData().substr(0, 4), "OggS") << "the mixer gets the file as it is";

    auto wav = AudioClip::FromFile("pop", testsupport::SilentWav(800, 8000), error);
    ASSERT_TRUE(wav) << error;
    EXPECT_FLOAT_EQ(wav->length, 0.1f);

    const struct {
        const char* what;
        std::string bytes;
    } broken[] = {
        {"cut short", "OggS"},
        {"no Vorbis header", OggPage(0, std::string("\x01opus") + std::string(30, '\0'))},
        {"no channels", OggVorbis(0, 44100, 100)},
        {"no rate", OggVorbis(1, 0, 100)},
        {"no length", OggVorbis(1, 44100, ~uint64_t{0})},
        {"neither Ogg nor WAV", "ID3 and then some mp3 frames"},
    };
    for (const auto& c : broken) {
        error.clear();
        EXPECT_FALSE(AudioClip::FromFile("x", c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(AudioTest, AnEmptyClipIsOverAtOnce) {
    AudioSource* source = Player(Clip("nothing", 0));
    // The clip has no samples, so it has ended before a single frame passes.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VoicesOfAReplacedBackendDoNotCarryOver) {
    AudioSource* source = Player(Clip("a", 1));
    source->Play();
    // The voice belonged to the backend that goes away here. The source must report silence until
    // Play asks the new backend for a voice.
    Audio::UseNull();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, PlayersMadeBeforeAnyBackendSoundThroughTheNullOne) {
    // Removes the backend that SetUp installed. The next use has to create a null one by itself,
    // and that one must be driven by the frames too: 3 x 0.02 = 0.06 s outlasts the 0.05 s clip.
    Audio::Reset();
    EXPECT_FALSE(Audio::HasBackend());
    AudioSource* source = Player(Clip("a", 0.05));
    source->Play();
    EXPECT_EQ(Audio::Backend().name(), "null");
    EXPECT_TRUE(source->isPlaying());
    runtime.Step(3);
    EXPECT_FALSE(source->isPlaying()) << "the lazily made backend keeps time too";
}

TEST_F(AudioTest, TemplatesSetThePlayerFields) {
    // The template names its component by a string, so the type has to be registered before the
    // template is used.
    AudioSource::RegisterType();
    auto tmpl = Template::Parse("soundObj", R"({"name": "soundObj", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false, "loop": true, "volume": 0.5, "priority": 7}}]})",
                                "test");
    ASSERT_TRUE(tmpl);
    auto* source = Instantiate(tmpl)->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(source->priority, 7);
}

// The window build asks SDL_mixer for a device after its first frame; without one the game goes
// on silent.
TEST(AudioDevice, WithoutADeviceTheNullBackendTakesOverWithAWarning) {
    testing_support::TestRuntime runtime;
    testsupport::LogCapture log;
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string saved = previous ? previous : "";
    // A driver name unknown to SDL makes the opening fail on machines with a sound card too.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::UseDeviceLater();
    EXPECT_FALSE(Audio::OpenLateDevice());
    // Put back before the checks, so a failing one cannot leave the variable changed for later
    // tests. A variable that was not set is removed again, which is not the same as setting it
    // empty.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_EQ(Audio::Backend().name(), "null");
    // ASSERT, because the next line reads the last log entry and needs one to exist.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_NE(log.Lines().back().text.find("No audio device could be opened"), std::string::npos);
}

// SDL's "dummy" driver is a real device to SDL_mixer that throws the samples away in real time.
TEST(AudioDevice, SdlMixerPlaysPausesAndEndsAClip) {
    testing_support::TestRuntime runtime;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    const bool opened = Audio::UseDevice(error);
    // Removed before the possible skip, so later tests do not inherit the dummy driver.
    unsetenv("SDL_AUDIODRIVER");
    if (!opened) GTEST_SKIP() << "no SDL dummy audio driver: " << error;
    EXPECT_EQ(Audio::Backend().name(), "SDL_mixer");

    auto* source = SceneObject::Create("player")->AddComponent<AudioSource>();
    source->SetClip(Clip("pop", 0.05));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());

    // Many at once: each gets a channel of its own, more channels are made as needed.
    std::vector<AudioSource*> many;
    // 40 is well above the 8 channels SDL_mixer starts with, so channels have to be added. The
    // clips loop, so none can run out before it is checked.
    for (int i = 0; i < 40; ++i) {
        auto* s = SceneObject::Create("loop")->AddComponent<AudioSource>();
        s->SetClip(Clip("hum", 0.2));
        s->loop = true;
        s->Play();
        many.push_back(s);
    }
    for (auto* s : many) EXPECT_TRUE(s->isPlaying());
    for (auto* s : many) s->Stop();

    // Waits at most 400 x 5 ms = 2 s and stops as soon as the clip is over.
    for (int i = 0; i < 400 && source->isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runtime.Step();
    }
    EXPECT_FALSE(source->isPlaying()) << "a 0.05 s clip has ended within two seconds";
    runtime.Reset();  // closes the device with the run
}

// SDL's "dummy" driver is a real device to SDL_mixer that throws the samples away in real time.
std::unique_ptr<SdlMixerBackend> OpenDummyMixer(std::string& error) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = SdlMixerBackend::Open(error);
    unsetenv("SDL_AUDIODRIVER");
    return mixer;
}

// Nothing sounding, the device's thread rests (SDL's own pause still wakes it every period); a
// sound asked for then is started before it wakes, so it is not late.
TEST(AudioDevice, TheDeviceRestsWhileNothingSoundsAndWakesForTheNextSound) {
    testing_support::TestRuntime runtime;
    std::string error;
    auto mixer = OpenDummyMixer(error);
    if (!mixer) GTEST_SKIP() << "no SDL dummy audio driver: " << error;
    const auto quietFor = [&](uint64_t ms) {
        mixer->Advance(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        mixer->Advance(0);
    };
    quietFor(SdlMixerBackend::kRestAfterMs / 2);
    EXPECT_FALSE(mixer->resting()) << "not straight after the last sound";
    quietFor(SdlMixerBackend::kRestAfterMs);
    ASSERT_TRUE(mixer->resting());

    const VoiceId pop = mixer->Play(Clip("pop", 0.05), false, 1);
    EXPECT_FALSE(mixer->resting());
    EXPECT_TRUE(mixer->IsPlaying(pop));
    for (int i = 0; i < 100 && mixer->IsPlaying(pop); ++i) quietFor(5);
    EXPECT_FALSE(mixer->IsPlaying(pop)) << "the awoken device played the clip to its end";

    const VoiceId hum = mixer->Play(Clip("hum", 0.2), true, 1);
    mixer->Pause(hum);
    quietFor(SdlMixerBackend::kRestAfterMs + 50);
    EXPECT_TRUE(mixer->resting()) << "a paused voice does not sound";
    mixer->Resume(hum);
    EXPECT_FALSE(mixer->resting());
    mixer->Hold(true);
    EXPECT_TRUE(mixer->resting()) << "held, nothing sounds";
    mixer->Hold(false);
    EXPECT_FALSE(mixer->resting());
    mixer->Hold(true);
    mixer.reset();  // closing a resting device does not wait for its thread forever
}

#ifdef TIDY_TEST_LONG_OGG
// The browser's music is Ogg Vorbis: decoding a whole track takes a tenth of a second or more,
// which Play must not spend on the frame. A long compressed clip plays on the mixer's music
// stream, decoded as it sounds; only a second one while the stream is held is decoded whole.
TEST(AudioDevice, ALongOggTrackStartsOnTheMusicStreamWithoutBeingDecoded) {
    testing_support::TestRuntime runtime;
    std::string error;
    auto mixer = OpenDummyMixer(error);
    if (!mixer) GTEST_SKIP() << "no SDL dummy audio driver: " << error;
    std::optional<std::string> bytes = File::ReadAllText(TIDY_TEST_LONG_OGG);
    ASSERT_TRUE(bytes) << TIDY_TEST_LONG_OGG;
    const std::shared_ptr<AudioClip> track = AudioClip::FromFile("bgm_1", std::move(*bytes), error);
    ASSERT_TRUE(track) << error;
    ASSERT_GE(track->length, SdlMixerBackend::kStreamedFrom);

    using Clock = std::chrono::steady_clock;
    const auto timed = [&](VoiceId& voice) {
        const auto start = Clock::now();
        voice = mixer->Play(track, false, 0.5f);
        return Clock::now() - start;
    };
    VoiceId voice = 0;
    timed(voice);  // the first start opens the Ogg decoder's library
    mixer->Stop(voice);
    const auto streamedIn = timed(voice);
    ASSERT_TRUE(mixer->IsStreamed(voice));
    VoiceId decoded = 0;
    const auto decodedIn = timed(decoded);
    ASSERT_TRUE(mixer->IsPlaying(decoded));
    EXPECT_FALSE(mixer->IsStreamed(decoded)) << "the stream is the first voice's";
    EXPECT_LT(streamedIn * 10, decodedIn) << "starting on the stream costs a small part of a decode";

    // The stream is a voice as any other: pause, volume, the whole sound held, stop.
    mixer->Pause(voice);
    EXPECT_TRUE(mixer->IsPaused(voice));
    mixer->Resume(voice);
    mixer->SetVolume(voice, 0.25f);
    mixer->Hold(true);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    mixer->Hold(false);
    // The voice plays from the clip's bytes: letting the clip's data go keeps them for it.
    track->UnloadAudioData();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(mixer->IsPlaying(voice));
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    EXPECT_TRUE(mixer->IsPlaying(decoded)) << "stopping the stream leaves the channels";
    mixer->Stop(decoded);
}
#endif

// Sound asked for before the window's device opens plays once it is open, from the start; what
// was stopped or ran out before does not, pauses and volumes carry over.
TEST(LateDevice, VoicesAskedBeforeTheDeviceOpensPlayOnIt) {
    testing_support::TestRuntime runtime;
    NullAudioBackend* device = nullptr;
    // The function runs when the backend is opened, not when it is built, so device stays null
    // until then.
    auto backend = std::make_unique<LateDeviceBackend>([&](std::string&) -> std::unique_ptr<IAudioBackend> {
        auto made = std::make_unique<NullAudioBackend>();
        device = made.get();
        return made;
    });
    // Moving the unique_ptr leaves the object where it is, so this reference stays good while
    // Audio owns the backend.
    LateDeviceBackend& late = *backend;
    Audio::Use(std::move(backend));
    EXPECT_EQ(late.name(), "pending");

    auto* music = SceneObject::Create("music")->AddComponent<AudioSource>();
    music->SetClip(Clip("bgm", 2.0));
    music->loop = true;
    music->SetVolume(0.3f);
    music->Play();
    // Three voices are asked for directly, beside the one from the source, to cover stopped,
    // paused and run out.
    const VoiceId stopped = late.Play(Clip("stopped", 1.0), false, 1);
    late.Stop(stopped);
    const VoiceId paused = late.Play(Clip("paused", 1.0), false, 1);
    late.Pause(paused);
    const VoiceId shortClick = late.Play(Clip("click", 0.01), false, 1);
    // Advances the backend by hand: 0.05 s is past the 0.01 s click but well within the other
    // clips.
    late.Advance(0.05f);
    EXPECT_TRUE(music->isPlaying()) << "before the device opens, voices keep time as if playing";
    EXPECT_FALSE(late.IsPlaying(shortClick));

    ASSERT_TRUE(late.Open());
    ASSERT_TRUE(device);
    EXPECT_TRUE(late.Open()) << "opened once";
    // Of four voices, the stopped one and the finished click are left out.
    EXPECT_EQ(2u, device->voiceCount()) << "the music and the paused voice";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->time(), 0.01f) << "started on the device from its beginning";
    // Voice numbers given out before the opening must go on working, though the device numbers its
    // voices itself.
    EXPECT_TRUE(late.IsPaused(paused));
    EXPECT_FALSE(late.IsPlaying(stopped));
    // The music was asked for first and so is the device's voice 1; its earlier volume has to
    // arrive with it.
    EXPECT_FLOAT_EQ(0.3f, device->VolumeOf(1));
    music->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(0.6f, device->VolumeOf(1));
    late.Resume(paused);
    EXPECT_TRUE(late.IsPlaying(paused));
    music->Stop();
    EXPECT_EQ(1u, device->voiceCount());
}

TEST(LateDevice, WithoutADeviceTheVoicesGoOnSilentlyWithAWarning) {
    testing_support::TestRuntime runtime;
    testsupport::LogCapture log;
    // Stands for a failed opening: it returns no backend and gives the reason, which must turn up
    // in the warning.
    LateDeviceBackend late([](std::string& error) -> std::unique_ptr<IAudioBackend> {
        error = "no sound card";
        return nullptr;
    });
    const VoiceId voice = late.Play(Clip("bgm", 1.0), true, 1);
    EXPECT_FALSE(late.Open());
    EXPECT_EQ(late.name(), "null");
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_NE(log.Lines().back().text.find("no sound card"), std::string::npos);
    // 1.5 s into a 1 s loop leaves 0.5 s. Without looping, the voice would have ended at 1 s.
    late.Advance(1.5f);
    EXPECT_TRUE(late.IsPlaying(voice));
    EXPECT_NEAR(0.5f, late.Time(voice), 1e-4f) << "the looping voice went round";
}

}  // namespace

// The app in the background, or its window without the focus: every sound holds its place and
// still counts as playing (a track watched for its end does not end), and goes on afterwards.
TEST_F(AudioTest, TheWholeSoundHoldsStillWhileTheAppIsPausedOrTheWindowUnfocused) {
    for (const bool byPause : {true, false}) {
        AudioSource* music = Player(Clip("bgm", 0.3));
        AudioSource* effect = Player(Clip("click", 0.3));
        music->Play();
        effect->Play();
        runtime.Step(5);
        const float at = music->time();
        if (byPause)
            runtime->Pause(true);
        else
            Audio::Hold(Audio::HoldReason::WindowUnfocused, true);
        EXPECT_TRUE(Audio::Held());
        runtime.Step(50);  // a second away
        EXPECT_TRUE(music->isPlaying());
        EXPECT_TRUE(effect->isPlaying());
        EXPECT_FLOAT_EQ(music->time(), at) << (byPause ? "paused app" : "unfocused window");
        if (byPause)
            runtime->Pause(false);
        else
            Audio::Hold(Audio::HoldReason::WindowUnfocused, false);
        EXPECT_FALSE(Audio::Held());
        runtime.Step(5);
        EXPECT_GT(music->time(), at) << "goes on where it was";
        runtime.Step(20);
        EXPECT_FALSE(music->isPlaying()) << "and ends after the rest of its length";
    }
}
