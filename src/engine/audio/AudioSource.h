#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

// An audio player on a scene object: plays its clip once or looping at its volume through the
// installed audio backend. Switching it or its object off stops it.
class AudioSource : public Component {
  public:
    ~AudioSource() override;

    bool loop = false;
    // 0 is the most important, 256 the least; kept for the backends that have to choose.
    int priority = 128;
    // Plays the clip as soon as the player is switched on.
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // Clamped to 0..1; reaches a clip already playing.
    void SetVolume(float volume);

    // Starts the clip from its beginning (loading its data when it was let go).
    void Play();
    void Stop();
    void Pause();
    // Goes on from where Pause left it; nothing when it is not paused.
    void UnPause();

    // Sounding now: false once stopped, paused or run to the end.
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip.
    float time() const;

    // Lets templates name the component "AudioSource" with its fields.
    static void RegisterType();

    void OnEnable() override;
    void OnDisable() override;

  private:
    // The voice, when it belongs to the backend now installed.
    VoiceId LiveVoice() const;
    void ReleaseVoice();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    VoiceId voice_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace engine
