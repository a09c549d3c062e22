#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseManager.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class IMusicSettings;
class MonoMgr;

// The sound service: one background music player, and short effects each played on a pooled
// player from the template "Sound/soundObj", with the effect clips cached once loaded. Music
// comes from the bundle "music", effects from the bundle "sound".
class MusicMgr : public BaseManager<MusicMgr> {
  public:
    static constexpr const char* SoundObjTemplate = "Sound/soundObj";
    using SoundCallback = std::function<void(engine::AudioSource*)>;

    engine::Ref<engine::AudioSource> bkMusic;
    float bkMusicValue = 0.7f;
    std::vector<engine::Ref<engine::AudioSource>> soundList;
    float soundValue = 0.5f;
    bool soundIsPlay = true;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> soundClipCache;
    std::function<void()> onBGMComplete;

    // Loads the track from the bundle "music" and plays it once; the track before keeps playing
    // until the new one arrives.
    void PlayBKMusic(const std::string& name);
    void SetBGMCompleteCallback(std::function<void()> callback);
    void StopBKMusic();
    void PauseBKMusic();
    void ChangeBKMusicValue(float v);

    // Plays an effect, from the cache or loaded from the bundle "sound" (within this call once the
    // bundles are ready). `isSync` changes nothing: effects always load synchronously.
    void PlaySound(const std::string& name, bool isLoop = false, bool isSync = false,
                   SoundCallback callBack = nullptr);
    void PlayCachedSound(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop,
                         SoundCallback callBack = nullptr);
    void StopSound(engine::AudioSource* source);
    void ChangeSoundValue(float v);
    void PlayOrPauseSound(bool isPlay);
    void ClearSound();
    void PreloadSounds(const std::vector<std::string>& soundNames);

    // Where the last chosen track is remembered (the player record); none until its owner
    // installs it.
    void SetSettingsSource(std::shared_ptr<IMusicSettings> source) { settings_ = std::move(source); }
    IMusicSettings* settingsSource() const { return settings_.get(); }

  private:
    friend class BaseManager<MusicMgr>;
    MusicMgr();
    ~MusicMgr() override;

    // Once per fixed step: silent effect players go back to the pool.
    void Update();
    engine::Routine CheckBGMComplete();
    void ReturnToPool(engine::AudioSource& source);

    engine::Ref<MonoMgr> monoMgr_;
    engine::RoutineHandle bgmWatch_;
    std::shared_ptr<IMusicSettings> settings_;
};
