/*
 * Plays one clip through the installed audio backend and holds at most one voice at a time. Play
 * stores the voice id with the backend generation it came from, and the other calls reach the
 * backend through LiveVoice, which hides an id from an earlier backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/audio/Audio.h"
#include "engine/template/ComponentRegistry.h"

namespace engine {

AudioSource::~AudioSource() {
    ReleaseVoice();
}

VoiceId AudioSource::LiveVoice() const {
    // HasBackend is asked because Audio::Backend() would install a null backend just to answer,
    // for instance from the destructor.
    return voice_ != 0 && generation_ == Audio::Generation() && Audio::HasBackend() ? voice_ : 0;
}

void AudioSource::ReleaseVoice() {
    if (const VoiceId voice = LiveVoice()) Audio::Backend().Stop(voice);
    voice_ = 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves its voice sounding.
    if (clip == clip_) return;
    ReleaseVoice();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (const VoiceId voice = LiveVoice()) Audio::Backend().SetVolume(voice, volume_);
}

void AudioSource::Play() {
    ReleaseVoice();
    if (!clip_) return;
    if (clip_->loadState() != AudioDataLoadState::Loaded) clip_->LoadAudioData();
    IAudioBackend& backend = Audio::Backend();
    voice_ = backend.Play(clip_, loop, volume_);
    // Read after Backend(), which may install the null backend and raise the generation, say from
    // 1 to 2; a 1 stored here would make the new voice look stale.
    generation_ = Audio::Generation();
}

void AudioSource::Stop() {
    ReleaseVoice();
}

void AudioSource::Pause() {
    if (const VoiceId voice = LiveVoice()) Audio::Backend().Pause(voice);
}

void AudioSource::UnPause() {
    if (const VoiceId voice = LiveVoice()) Audio::Backend().Resume(voice);
}

bool AudioSource::isPlaying() const {
    const VoiceId voice = LiveVoice();
    return voice && Audio::Backend().IsPlaying(voice);
}

bool AudioSource::isPaused() const {
    const VoiceId voice = LiveVoice();
    return voice && Audio::Backend().IsPaused(voice);
}

float AudioSource::time() const {
    const VoiceId voice = LiveVoice();
    return voice ? Audio::Backend().Time(voice) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    ReleaseVoice();
}

void AudioSource::RegisterType() {
    // Volume goes through SetVolume, so template values are clamped too.
    ComponentRegistry::Register<AudioSource>(
        "AudioSource", Field("loop", &AudioSource::loop), Field("priority", &AudioSource::priority),
        Field("playOnAwake", &AudioSource::playOnAwake), Field("volume", &AudioSource::SetVolume));
}

}  // namespace engine
