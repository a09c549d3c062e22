#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class AudioClip;

// One sounding of a clip, as a backend knows it; 0 names none.
using VoiceId = uint64_t;

// What plays the sound of audio players: a real device, or nothing at all while keeping time.
// Every call comes from the main thread.
class IAudioBackend {
  public:
    virtual ~IAudioBackend() = default;

    // "null", "SDL_mixer": for logs and the driver.
    virtual std::string_view name() const = 0;

    // Starts the clip from its beginning; 0 when it cannot be played (the backend logs why).
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    // Ends the voice and forgets it; unknown ids are ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;

    // Sounding now: started, not paused, not run to its end.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    // Seconds into the clip; 0 once the voice has ended.
    virtual float Time(VoiceId voice) const = 0;

    // Once per frame, before the game's code runs, with the frame's unscaled time.
    virtual void Advance(float seconds) = 0;

    // The whole sound holds still (the app is in the background or its window lost the focus):
    // nothing sounds, voices keep their places and still count as playing, and go on afterwards.
    // Time stands still for them meanwhile: Advance is not called.
    virtual void Hold(bool held) { (void)held; }
};

}  // namespace engine
