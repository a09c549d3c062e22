/*
 * Simulates voices as a clock position per id, with no sound output. Play records the clip's
 * length, Advance moves each running voice forward, and the queries read the resulting time and
 * flags. Time stands still between calls to Advance.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

#include "engine/assets/AudioClip.h"

namespace engine {

VoiceId NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    if (!clip) return 0;
    Voice voice;
    voice.length = clip->length;
    voice.loop = loop;
    voice.volume = volume;
    // An empty clip is over before it starts, unless it loops: then it "plays" silence forever.
    voice.ended = !loop && voice.length <= 0;
    const VoiceId id = nextId_++;
    voices_.emplace(id, voice);
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    voices_.erase(voice);
}

// An ended voice cannot be paused, so IsPaused never reports one that has run out.
void NullAudioBackend::Pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end() && !it->second.ended) it->second.paused = true;
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused && !v->ended;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

float NullAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && !v->ended ? v->time : 0.0f;
}

float NullAudioBackend::VolumeOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

void NullAudioBackend::Advance(float seconds) {
    // Zero or negative steps leave the voices as they are, so time never runs backwards.
    if (seconds <= 0) return;
    for (auto& [id, v] : voices_) {
        if (v.paused || v.ended) continue;
        v.time += seconds;
        // With a length of 2 and a time of 1.5, a step of 1 gives 2.5: a loop wraps to 0.5, a
        // single play ends and returns to 0.
        if (v.loop) {
            // fmod by zero would give NaN, so an empty loop stays at 0.
            if (v.length > 0)
                v.time = std::fmod(v.time, v.length);
            else
                v.time = 0;
        } else if (v.time >= v.length) {
            v.ended = true;
            v.time = 0;
        }
    }
}

}  // namespace engine
