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
};

#ifdef __EMSCRIPTEN__
// The browser loads no library at run time: SDL_mixer is linked into the game.
const MixerApi* Mixer(std::string&) {
    static const MixerApi linked{
        &Mix_OpenAudio,  &Mix_CloseAudio,       &Mix_AllocateChannels, &Mix_HaltChannel, &Mix_FreeChunk,
        &Mix_LoadWAV_RW, &Mix_PlayChannelTimed, &Mix_Playing,          &Mix_Volume,      &Mix_Pause,
        &Mix_Resume};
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
        if (Bind(library, loaded.OpenAudio, "Mix_OpenAudio") &&
            Bind(library, loaded.CloseAudio, "Mix_CloseAudio") &&
            Bind(library, loaded.AllocateChannels, "Mix_AllocateChannels") &&
            Bind(library, loaded.HaltChannel, "Mix_HaltChannel") &&
            Bind(library, loaded.FreeChunk, "Mix_FreeChunk") &&
            Bind(library, loaded.LoadWAV_RW, "Mix_LoadWAV_RW") &&
            Bind(library, loaded.PlayChannelTimed, "Mix_PlayChannelTimed") &&
            Bind(library, loaded.Playing, "Mix_Playing") && Bind(library, loaded.Volume, "Mix_Volume") &&
            Bind(library, loaded.Pause, "Mix_Pause") && Bind(library, loaded.Resume, "Mix_Resume"))
            return &loaded;
        failure = SDL_GetError();
        SDL_UnloadObject(library);
        return nullptr;
    }();
    if (!api) error = std::string(kMixerLibrary) + " could not be loaded: " + failure;
    return api;
}
#endif

const MixerApi& Mix() {
    std::string ignored;
    return *Mixer(ignored);  // only asked once a device is open, which needed the library
}

}  // namespace

struct SdlMixerBackend::Chunk {
    Mix_Chunk* mix = nullptr;
};

void SdlMixerBackend::ChunkDeleter::operator()(Chunk* chunk) const {
    if (chunk->mix) Mix().FreeChunk(chunk->mix);
    delete chunk;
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
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix().HaltChannel(-1);
    voices_.clear();  // frees the chunks while the mixer is still open
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::StartChannel(Chunk& chunk, bool loop, float volume) {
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
    return Mix().PlayChannelTimed(channel, chunk.mix, loop ? -1 : 0, -1);
}

VoiceId SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    if (!clip) return 0;
    const std::string& wav = clip->wavData();
    if (wav.empty()) {
        Log::Warning("[Audio] {0} has no sound data loaded; it does not play", clip->name);
        return 0;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    std::unique_ptr<Chunk, ChunkDeleter> chunk(new Chunk{rw ? Mix().LoadWAV_RW(rw, 1) : nullptr});
    if (!chunk->mix) {
        Log::Warning("[Audio] {0} cannot be played: {1}", clip->name, Mix_GetError());
        return 0;
    }
    const int channel = StartChannel(*chunk, loop, volume);
    if (channel < 0) {
        Log::Warning("[Audio] no mixer channel for {0}: {1}", clip->name, Mix_GetError());
        return 0;
    }

    const VoiceId id = nextId_++;
    // A voice that ended on this channel earlier no longer owns it.
    channelOwner_[static_cast<size_t>(channel)] = id;
    Voice voice;
    voice.chunk = std::move(chunk);
    voice.channel = channel;
    voice.length = clip->length;
    voice.loop = loop;
    voice.startedAt = SDL_GetTicks64();
    if (held_) Mix().Pause(voice.channel);  // starts where it is when the sound goes on
    voices_.emplace(id, std::move(voice));
    return id;
}

const SdlMixerBackend::Voice* SdlMixerBackend::Live(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (v.channel < 0 || channelOwner_[static_cast<size_t>(v.channel)] != voice) return nullptr;
    if (!Mix().Playing(v.channel)) return nullptr;
    return &v;
}

SdlMixerBackend::Voice* SdlMixerBackend::Live(VoiceId voice) {
    return const_cast<Voice*>(static_cast<const SdlMixerBackend*>(this)->Live(voice));
}

void SdlMixerBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int channel = it->second.channel;
    if (channel >= 0 && channelOwner_[static_cast<size_t>(channel)] == voice) {
        Mix().HaltChannel(channel);
        channelOwner_[static_cast<size_t>(channel)] = 0;
    }
    voices_.erase(it);
}

void SdlMixerBackend::Pause(VoiceId voice) {
    Voice* v = Live(voice);
    if (!v || v->paused) return;
    Mix().Pause(v->channel);
    v->paused = true;
    v->pausedAt = SDL_GetTicks64();
}

void SdlMixerBackend::Resume(VoiceId voice) {
    Voice* v = Live(voice);
    if (!v || !v->paused) return;
    if (!held_) Mix().Resume(v->channel);
    v->paused = false;
    v->pausedFor += SDL_GetTicks64() - v->pausedAt;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (const Voice* v = Live(voice)) Mix().Volume(v->channel, MixerVolume(volume));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v && !v->paused;
}

bool SdlMixerBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v && v->paused;
}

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
            Mix().Pause(v.channel);
        } else {
            Mix().Resume(v.channel);
            v.pausedFor += now - std::max(heldAt_, v.startedAt);
        }
    }
}

void SdlMixerBackend::Advance(float /*seconds*/) {
    // The device keeps its own time; here the voices that have ended give their sound data back.
    for (auto& [id, v] : voices_) {
        if (v.channel < 0 || Live(id)) continue;
        if (channelOwner_[static_cast<size_t>(v.channel)] == id)
            channelOwner_[static_cast<size_t>(v.channel)] = 0;
        v.channel = -1;
        v.chunk.reset();
    }
}

}  // namespace engine
