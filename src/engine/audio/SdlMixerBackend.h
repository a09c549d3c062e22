#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through SDL_mixer: each playing voice has a mixer channel of its own, with the clip's
// WAV converted to the device's format. The channel count grows when every channel is busy.
class SdlMixerBackend final : public IAudioBackend {
  public:
    // Opens the default audio device; null with the reason in `error` when it cannot.
    static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
    ~SdlMixerBackend() override;

    std::string_view name() const override { return "SDL_mixer"; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;

    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    float Time(VoiceId voice) const override;

    void Advance(float seconds) override;
    void Hold(bool held) override;

  private:
    struct Chunk;
    struct ChunkDeleter {
        void operator()(Chunk* chunk) const;
    };
    struct Voice {
        std::unique_ptr<Chunk, ChunkDeleter> chunk;
        int channel = -1;  // -1 once it has ended
        float length = 0;
        bool loop = false;
        bool paused = false;
        uint64_t startedAt = 0;  // milliseconds
        uint64_t pausedAt = 0;
        uint64_t pausedFor = 0;
    };

    SdlMixerBackend() = default;
    // The voice while its channel is still its own and still sounding (paused counts).
    const Voice* Live(VoiceId voice) const;
    Voice* Live(VoiceId voice);
    int StartChannel(Chunk& chunk, bool loop, float volume);

    std::map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;
    VoiceId nextId_ = 1;
    bool held_ = false;
    uint64_t heldAt_ = 0;
};

}  // namespace engine
