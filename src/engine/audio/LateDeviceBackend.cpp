/*
 * Gives callers voice ids of its own and maps each to the id used by the backend now playing, so a
 * caller's id stays good when Open swaps the null backend for the device. Calls on a voice look it
 * up in voices_ and pass to playing_; an unknown id does nothing or reads as false or 0.
 */
#include "engine/audio/LateDeviceBackend.h"

#include <utility>

#include "engine/audio/NullAudioBackend.h"
#include "engine/log/Log.h"

namespace engine {

LateDeviceBackend::LateDeviceBackend(Opener open)
    : open_(std::move(open)), playing_(std::make_unique<NullAudioBackend>()) {}

std::string_view LateDeviceBackend::name() const {
    return tried_ ? playing_->name() : "pending";
}

bool LateDeviceBackend::Open() {
    if (tried_) return deviceOpen_;
    // Set before the opener runs, so a failed opening is not tried again: later calls return
    // false.
    tried_ = true;
    std::string error;
    std::unique_ptr<IAudioBackend> device = open_ ? open_(error) : nullptr;
    if (!device) {
        Log::Warning("No audio device could be opened ({0}); the game runs silent", error);
        for (auto& [id, voice] : voices_) voice.clip.reset();
        return false;
    }
    Log::Info("Audio plays through {0}", device->name());
    // Passed on before any voice starts, so a hold asked for earlier already applies to them.
    device->Hold(held_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        // Asked before inner is overwritten, while it is still an id of the old backend.
        const bool paused = playing_->IsPaused(voice.inner);
        const bool sounding = paused || playing_->IsPlaying(voice.inner);
        voice.inner = sounding ? device->Play(voice.clip, voice.loop, voice.volume) : 0;
        voice.clip.reset();
        // 0 means the voice had ended or the device refused it; either way its id becomes unknown.
        if (voice.inner == 0) {
            it = voices_.erase(it);
            continue;
        }
        if (paused) device->Pause(voice.inner);
        ++it;
    }
    playing_ = std::move(device);
    deviceOpen_ = true;
    return true;
}

// With voices 1 and 2 where 1 ended before Open, the device may number voice 2 as 1; callers still
// pass 2.
VoiceId LateDeviceBackend::Inner(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.inner;
}

VoiceId LateDeviceBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    const VoiceId inner = playing_->Play(clip, loop, volume);
    if (inner == 0) return 0;
    const VoiceId id = nextId_++;
    voices_[id] = {inner, tried_ ? nullptr : clip, loop, volume};
    return id;
}

void LateDeviceBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    playing_->Stop(it->second.inner);
    voices_.erase(it);
}

void LateDeviceBackend::Pause(VoiceId voice) {
    if (const VoiceId inner = Inner(voice)) playing_->Pause(inner);
}

void LateDeviceBackend::Resume(VoiceId voice) {
    if (const VoiceId inner = Inner(voice)) playing_->Resume(inner);
}

void LateDeviceBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Kept so that Open starts the voice at its latest volume, not the one given to Play.
    it->second.volume = volume;
    playing_->SetVolume(it->second.inner, volume);
}

bool LateDeviceBackend::IsPlaying(VoiceId voice) const {
    const VoiceId inner = Inner(voice);
    return inner && playing_->IsPlaying(inner);
}

bool LateDeviceBackend::IsPaused(VoiceId voice) const {
    const VoiceId inner = Inner(voice);
    return inner && playing_->IsPaused(inner);
}

float LateDeviceBackend::Time(VoiceId voice) const {
    const VoiceId inner = Inner(voice);
    return inner ? playing_->Time(inner) : 0.0f;
}

void LateDeviceBackend::Hold(bool held) {
    held_ = held;
    playing_->Hold(held);
}

void LateDeviceBackend::Advance(float seconds) {
    playing_->Advance(seconds);
    // Voices that ran to their end are forgotten, as the backends forget theirs.
    for (auto it = voices_.begin(); it != voices_.end();) {
        const VoiceId inner = it->second.inner;
        // A paused voice must be asked about separately, or it would be dropped here and could not
        // resume.
        if (playing_->IsPlaying(inner) || playing_->IsPaused(inner))
            ++it;
        else
            it = voices_.erase(it);
    }
}

}  // namespace engine
