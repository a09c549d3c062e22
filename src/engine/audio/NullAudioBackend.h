#pragma once

#include <map>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing but keeps time as a device would: a clip stops after its length, a paused voice
// holds its place, a looping voice goes round. Headless runs and tests hear through it.
class NullAudioBackend final : public IAudioBackend {
  public:
    std::string_view name() const override { return "null"; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;

    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    float Time(VoiceId voice) const override;

    void Advance(float seconds) override;

    // The volume a voice was last given; 0 for an unknown one.
    float VolumeOf(VoiceId voice) const;
    size_t voiceCount() const { return voices_.size(); }

  private:
    struct Voice {
        float length = 0;
        float time = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    const Voice* Find(VoiceId voice) const;

    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
};

}  // namespace engine
