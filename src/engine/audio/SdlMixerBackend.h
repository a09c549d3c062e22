#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through SDL_mixer: each playing voice has a mixer channel of its own, with the clip's
// samples decoded whole into the device's format at Play. The channel count grows when every
// channel is busy. A long compressed clip (the music) is not decoded at Play, which would hold
// the frame for as long as decoding the whole track takes: it plays on the mixer's one music
// stream, decoded as it sounds by the device's callback. Only when another long one holds that
// stream is it decoded whole on a channel.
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

    // Compressed clips of at least this length play on the music stream.
    static constexpr float kStreamedFrom = 10;
    // The voice sounds from the music stream (its samples decoded as they play).
    bool IsStreamed(VoiceId voice) const;
    // How long the device goes on after the last sound ended before it rests: the samples mixed
    // last are out of SDL's buffers by then.
    static constexpr uint64_t kRestAfterMs = 250;
    // The device's thread stands still (nothing sounds): it neither mixes nor wakes.
    bool resting() const { return resting_; }

  private:
    struct Sound;
    struct SoundDeleter {
        void operator()(Sound* sound) const;
    };
    static constexpr int kStream = -2;  // the channel of a voice on the music stream
    static constexpr int kEnded = -1;
    struct Voice {
        std::unique_ptr<Sound, SoundDeleter> sound;
        int channel = kEnded;  // a mixer channel, or kStream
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
    // The voice that holds the channel (or the stream) now, 0 for none.
    VoiceId& Owner(int channel);
    VoiceId Owner(int channel) const;
    bool Sounding(int channel) const;
    void PauseChannel(int channel);
    void ResumeChannel(int channel);
    // The clip started on the music stream or on a channel: the channel, or kEnded (logged).
    int Start(const AudioClip& clip, Sound& sound, bool loop, float volume);
    int StartChannel(Sound& sound, bool loop, float volume);
    // Some voice sounds now (started, not paused, the sound not held).
    bool AnySounding() const;
    // SDL's device thread keeps waking every mixing period even while the device is paused; it
    // rests while the device's lock is held, waiting on it. Rest takes the lock, Wake gives it
    // back once what must sound is started, so its first samples are mixed at once.
    void Rest();
    void Wake();

    std::map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;
    VoiceId streamOwner_ = 0;
    VoiceId nextId_ = 1;
    bool held_ = false;
    uint64_t heldAt_ = 0;
    uint32_t device_ = 0;  // the SDL audio device SDL_mixer opened, 0 when not found
    bool resting_ = false;
    uint64_t quietSince_ = 0;  // milliseconds; 0 while something sounds
};

}  // namespace engine
