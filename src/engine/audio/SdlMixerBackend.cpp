#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kFirstChannelCount = 16;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct MixerApi {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
};

#ifdef __EMSCRIPTEN__
// The browser loads no library at run time: SDL_mixer is linked into the game.
const MixerApi* Mixer(std::string&) {
    static const MixerApi linked{&Mix_OpenAudio,   &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_HaltChannel,
                                 &Mix_FreeChunk,   &Mix_LoadWAV_RW, &Mix_PlayChannelTimed, &Mix_Playing,
                                 &Mix_Volume,      &Mix_Pause,      &Mix_Resume,           &Mix_LoadMUS_RW,
                                 &Mix_FreeMusic,   &Mix_PlayMusic,  &Mix_HaltMusic,        &Mix_PlayingMusic,
                                 &Mix_VolumeMusic, &Mix_PauseMusic, &Mix_ResumeMusic};
    return &linked;
}
#else
// SDL_mixer is loaded with the device rather than linked: with the codec libraries it brings it
// would be loaded, relocated and held in memory before the first frame otherwise.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <typename F>
bool Bind(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return function != nullptr;
}

// Loaded once and kept for the life of the process; null with the reason when it cannot be.
const MixerApi* Mixer(std::string& error) {
    static std::string failure;
    static const MixerApi* api = []() -> const MixerApi* {
        void* library = SDL_LoadObject(kMixerLibrary);
        if (!library) {
            failure = SDL_GetError();
            return nullptr;
        }
        static MixerApi loaded;
        // Each function by its name: Mix_ and the field.
#define TIDY_BIND(f) Bind(library, loaded.f, "Mix_" #f)
        const bool bound = TIDY_BIND(OpenAudio) && TIDY_BIND(CloseAudio) && TIDY_BIND(AllocateChannels) &&
                           TIDY_BIND(HaltChannel) && TIDY_BIND(FreeChunk) && TIDY_BIND(LoadWAV_RW) &&
                           TIDY_BIND(PlayChannelTimed) && TIDY_BIND(Playing) && TIDY_BIND(Volume) &&
                           TIDY_BIND(Pause) && TIDY_BIND(Resume) && TIDY_BIND(LoadMUS_RW) &&
                           TIDY_BIND(FreeMusic) && TIDY_BIND(PlayMusic) && TIDY_BIND(HaltMusic) &&
                           TIDY_BIND(PlayingMusic) && TIDY_BIND(VolumeMusic) && TIDY_BIND(PauseMusic) &&
                           TIDY_BIND(ResumeMusic);
#undef TIDY_BIND
        if (bound) return &loaded;
        failure = SDL_GetError();
        SDL_UnloadObject(library);
        return nullptr;
    }();
    if (!api) error = std::string(kMixerLibrary) + " could not be loaded: " + failure;
    return api;
}
#endif

// SDL_mixer does not say which device it opened; it is the one device of the game that is open
// (ids from 2: 1 is SDL's legacy device). 0 when none is found.
SDL_AudioDeviceID MixerDevice() {
#ifdef __EMSCRIPTEN__
    return 0;  // the browser's audio has no thread of its own to rest
#else
    for (SDL_AudioDeviceID id = 2; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
#endif
}

const MixerApi& Mix() {
    std::string ignored;
    return *Mixer(ignored);  // only asked once a device is open, which needed the library
}

}  // namespace

struct SdlMixerBackend::Sound {
    Mix_Chunk* chunk = nullptr;  // decoded whole
    Mix_Music* music = nullptr;  // or decoded as it plays, from these bytes
    std::shared_ptr<const std::string> bytes;
};

void SdlMixerBackend::SoundDeleter::operator()(Sound* sound) const {
    if (sound->chunk) Mix().FreeChunk(sound->chunk);
    if (sound->music) Mix().FreeMusic(sound->music);  // halts it first when it still sounds
    delete sound;
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
    if (!Mixer(error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix().OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto backend = std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
    backend->channelOwner_.assign(static_cast<size_t>(Mix().AllocateChannels(kFirstChannelCount)), 0);
    backend->device_ = MixerDevice();
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Wake();  // closing waits for the device's thread
    Mix().HaltChannel(-1);
    Mix().HaltMusic();
    voices_.clear();  // frees the sounds while the mixer is still open
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

VoiceId& SdlMixerBackend::Owner(int channel) {
    return channel == kStream ? streamOwner_ : channelOwner_[static_cast<size_t>(channel)];
}

VoiceId SdlMixerBackend::Owner(int channel) const {
    return channel == kStream ? streamOwner_ : channelOwner_[static_cast<size_t>(channel)];
}

bool SdlMixerBackend::Sounding(int channel) const {
    return channel == kStream ? Mix().PlayingMusic() != 0 : Mix().Playing(channel) != 0;
}

int SdlMixerBackend::Start(const AudioClip& clip, Sound& sound, bool loop, float volume) {
    const bool streamFree = streamOwner_ == 0 || !Live(streamOwner_);
    if (clip.compressed() && clip.length >= kStreamedFrom && streamFree) {
        // Opening reads the stream's headers only; the samples are decoded as the device asks.
        sound.bytes = clip.sharedData();
        SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes->data(), static_cast<int>(sound.bytes->size()));
        sound.music = rw ? Mix().LoadMUS_RW(rw, 1) : nullptr;
        if (sound.music) Mix().VolumeMusic(MixerVolume(volume));
        if (sound.music && Mix().PlayMusic(sound.music, loop ? -1 : 1) == 0) return kStream;
        Log::Warning("[Audio] {0} cannot be played: {1}", clip.name, Mix_GetError());
        return kEnded;
    }
    const std::string& bytes = clip.wavData();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    sound.chunk = rw ? Mix().LoadWAV_RW(rw, 1) : nullptr;
    if (!sound.chunk) {
        Log::Warning("[Audio] {0} cannot be played: {1}", clip.name, Mix_GetError());
        return kEnded;
    }
    const int channel = StartChannel(sound, loop, volume);
    if (channel < 0) Log::Warning("[Audio] no mixer channel for {0}: {1}", clip.name, Mix_GetError());
    return channel < 0 ? kEnded : channel;
}

int SdlMixerBackend::StartChannel(Sound& sound, bool loop, float volume) {
    int channel = -1;
    const int count = Mix().AllocateChannels(-1);
    for (int i = 0; i < count && channel < 0; ++i)
        if (!Mix().Playing(i)) channel = i;
    if (channel < 0) {
        // Every channel is busy: one channel per playing voice, so make room.
        const int more = Mix().AllocateChannels(std::max(kFirstChannelCount, count * 2));
        channelOwner_.resize(static_cast<size_t>(more), 0);
        channel = count < more ? count : -1;
        if (channel < 0) return -1;
    }
    // The level is set before the first samples are mixed.
    Mix().Volume(channel, MixerVolume(volume));
    return Mix().PlayChannelTimed(channel, sound.chunk, loop ? -1 : 0, -1);
}

VoiceId SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    if (!clip) return 0;
    const std::string& wav = clip->wavData();
    if (wav.empty()) {
        Log::Warning("[Audio] {0} has no sound data loaded; it does not play", clip->name);
        return 0;
    }
    std::unique_ptr<Sound, SoundDeleter> sound(new Sound);
    const int channel = Start(*clip, *sound, loop, volume);  // logs why it does not
    if (channel == kEnded) return 0;

    const VoiceId id = nextId_++;
    // A voice that ended on this channel (or the stream) earlier no longer owns it.
    Owner(channel) = id;
    Voice voice;
    voice.sound = std::move(sound);
    voice.channel = channel;
    voice.length = clip->length;
    voice.loop = loop;
    voice.startedAt = SDL_GetTicks64();
    if (held_) PauseChannel(voice.channel);  // starts where it is when the sound goes on
    voices_.emplace(id, std::move(voice));
    if (!held_) Wake();
    return id;
}

void SdlMixerBackend::PauseChannel(int channel) {
    if (channel == kStream)
        Mix().PauseMusic();
    else
        Mix().Pause(channel);
}

void SdlMixerBackend::ResumeChannel(int channel) {
    if (channel == kStream)
        Mix().ResumeMusic();
    else
        Mix().Resume(channel);
}

bool SdlMixerBackend::IsStreamed(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v && v->channel == kStream;
}

const SdlMixerBackend::Voice* SdlMixerBackend::Live(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (v.channel == kEnded || Owner(v.channel) != voice) return nullptr;
    if (!Sounding(v.channel)) return nullptr;
    return &v;
}

SdlMixerBackend::Voice* SdlMixerBackend::Live(VoiceId voice) {
    return const_cast<Voice*>(static_cast<const SdlMixerBackend*>(this)->Live(voice));
}

void SdlMixerBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int channel = it->second.channel;
    if (channel != kEnded && Owner(channel) == voice) {
        if (channel == kStream)
            Mix().HaltMusic();
        else
            Mix().HaltChannel(channel);
        Owner(channel) = 0;
    }
    voices_.erase(it);
}

void SdlMixerBackend::Pause(VoiceId voice) {
    Voice* v = Live(voice);
    if (!v || v->paused) return;
    PauseChannel(v->channel);
    v->paused = true;
    v->pausedAt = SDL_GetTicks64();
}

void SdlMixerBackend::Resume(VoiceId voice) {
    Voice* v = Live(voice);
    if (!v || !v->paused) return;
    if (!held_) ResumeChannel(v->channel);
    v->paused = false;
    v->pausedFor += SDL_GetTicks64() - v->pausedAt;
    if (!held_) Wake();
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    const Voice* v = Live(voice);
    if (!v) return;
    if (v->channel == kStream)
        Mix().VolumeMusic(MixerVolume(volume));
    else
        Mix().Volume(v->channel, MixerVolume(volume));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v && !v->paused;
}

bool SdlMixerBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v && v->paused;
}

// Computed from the clock, not from the device. A voice started at 1000 ms, paused at 3000 and
// resumed at 5000 has pausedFor 2000, so at 6000 it has played 3 s; a loop of length 2 then
// reports 1. While paused, pausedAt stands in for the present, which freezes the result.
float SdlMixerBackend::Time(VoiceId voice) const {
    const Voice* v = Live(voice);
    if (!v) return 0;
    const uint64_t now = v->paused ? v->pausedAt : SDL_GetTicks64();
    const double seconds = static_cast<double>(now - v->startedAt - v->pausedFor) / 1000.0;
    if (v->length <= 0) return 0;
    if (v->loop) return static_cast<float>(std::fmod(seconds, static_cast<double>(v->length)));
    return static_cast<float>(std::min(seconds, static_cast<double>(v->length)));
}

void SdlMixerBackend::Hold(bool held) {
    if (held == held_) return;
    held_ = held;
    const uint64_t now = SDL_GetTicks64();
    if (held) heldAt_ = now;
    for (auto& [id, v] : voices_) {
        if (!Live(id) || v.paused) continue;
        if (held) {
            PauseChannel(v.channel);
        } else {
            ResumeChannel(v.channel);
            v.pausedFor += now - std::max(heldAt_, v.startedAt);
        }
    }
    // Held, nothing sounds and time stands still for the voices (Advance is not called).
    if (held)
        Rest();
    else if (AnySounding())
        Wake();
}

bool SdlMixerBackend::AnySounding() const {
    if (held_) return false;
    for (const auto& [id, v] : voices_)
        if (!v.paused && Live(id)) return true;
    return false;
}

void SdlMixerBackend::Rest() {
    if (resting_ || device_ == 0) return;
    SDL_LockAudioDevice(device_);
    resting_ = true;
}

void SdlMixerBackend::Wake() {
    quietSince_ = 0;
    if (!resting_) return;
    resting_ = false;
    SDL_UnlockAudioDevice(device_);
}

void SdlMixerBackend::Advance(float /*seconds*/) {
    // The device keeps its own time; here the voices that have ended give their sound data back.
    for (auto& [id, v] : voices_) {
        if (v.channel == kEnded || Live(id)) continue;
        if (Owner(v.channel) == id) Owner(v.channel) = 0;
        v.channel = kEnded;
        v.sound.reset();
    }
    if (resting_) return;
    if (AnySounding()) {
        quietSince_ = 0;
        return;
    }
    const uint64_t now = SDL_GetTicks64();
    if (quietSince_ == 0) quietSince_ = now;
    if (now - quietSince_ >= kRestAfterMs) Rest();
}

}  // namespace engine
