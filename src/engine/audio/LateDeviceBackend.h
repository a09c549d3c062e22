#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A window's sound while its device is not open yet: the device opens when Open is called (once
// the first frame is on screen, so that the window shows without waiting for it). Until then the
// voices keep time through the null backend; those still sounding or paused when the device
// opens start on it from their beginning, so nothing asked for before is lost. When no device
// opens, the voices stay with the null backend and the game runs silent.
class LateDeviceBackend final : public IAudioBackend {
  public:
    using Opener = std::function<std::unique_ptr<IAudioBackend>(std::string& error)>;
    explicit LateDeviceBackend(Opener open);

    // Opens the device, the first time only; true when one is open.
    bool Open();
    bool deviceOpen() const { return deviceOpen_; }

    // "pending" until the device is tried, then the name of what plays.
    std::string_view name() const override;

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
    struct Voice {
        VoiceId inner = 0;                      // the id the backend that plays it gave
        std::shared_ptr<const AudioClip> clip;  // until the device is tried: what to start on it
        bool loop = false;
        float volume = 1;
    };
    VoiceId Inner(VoiceId voice) const;

    Opener open_;
    std::unique_ptr<IAudioBackend> playing_;
    bool held_ = false;
    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    bool tried_ = false;
    bool deviceOpen_ = false;
};

}  // namespace engine
