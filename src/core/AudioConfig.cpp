/*
 * Maps each effect call to a name for MusicMgr and keeps background music running without an
 * immediate repeat. PlayRandomBGM reads the last index, draws a different one, records it, starts
 * that track and installs OnBGMComplete, which calls PlayRandomBGM again when the track ends. The
 * last index comes from the player record when that exists, otherwise from currentBGMIndex.
 */
#include "core/AudioConfig.h"

#include "core/IMusicSettings.h"
#include "core/MusicMgr.h"
#include "core/SoundName.h"
#include "engine/math/Random.h"
#include "engine/scene/Runtime.h"

namespace {

void Play(const char* name) {
    MusicMgr::Instance()->PlaySound(name, false, false, nullptr);
}

// The choice of this run is forgotten with the run, as the music player is.
void RegisterReset() {
    // PlayRandomBGM comes here for every track, so the flag keeps the reset from being added more
    // than once per process.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Runtime::AddStaticReset([] { AudioConfig::currentBGMIndex = -1; });
}

}  // namespace

void AudioConfig::PlayButtonClick() {
    Play(SoundName::BTN_CLICK);
}
void AudioConfig::PlayWinSound() {
    Play(SoundName::WIN);
}
void AudioConfig::PlayWinImgMoveSound() {
    Play(SoundName::WIN_IMGMOVE);
}
void AudioConfig::PlayFailSound() {
    Play(SoundName::FAIL);
}
void AudioConfig::PlayTileAlignSound() {
    Play(SoundName::TILE_ALIGN);
}
void AudioConfig::PlayPASSLEVELANIMATION() {
    Play(SoundName::PASSLEVELANIMATION);
}
void AudioConfig::PlayBounceSound() {
    Play(SoundName::BOUNCE);
}
void AudioConfig::PlayNumberChangeSound() {
    Play(SoundName::NUMBER_CHANGE);
}

void AudioConfig::PreloadAllCommonSounds() {
    MusicMgr::Instance()->PreloadSounds({SoundName::BTN_CLICK, SoundName::WIN, SoundName::WIN_IMGMOVE,
                                         SoundName::FAIL, SoundName::TILE_ALIGN,
                                         SoundName::PASSLEVELANIMATION});
}

void AudioConfig::PlayRandomBGM() {
    if (BGM_LIST.empty()) return;
    RegisterReset();
    MusicMgr* music = MusicMgr::Instance();
    IMusicSettings* settings = music->settingsSource();
    const bool saved = settings && settings->Exists();
    // Without the player record, the choice of this run still keeps a track from repeating.
    const int last = saved ? settings->GetLastBGMIndex() : currentBGMIndex;

    const int count = static_cast<int>(BGM_LIST.size());
    int index = 0;
    // With a single track, index stays 0; drawing would never end once last is 0. With three
    // tracks and last = 1, a draw of 1 is repeated until 0 or 2 comes up, while last = -1 accepts
    // the first draw.
    if (count > 1) {
        do {
            index = engine::Random::Range(0, count);
        } while (index == last);
    }

    currentBGMIndex = index;
    if (saved) settings->SetLastBGMIndex(index);
    music->PlayBKMusic(BGM_LIST[static_cast<size_t>(index)]);
    music->SetBGMCompleteCallback(&AudioConfig::OnBGMComplete);
}

void AudioConfig::OnBGMComplete() {
    PlayRandomBGM();
}
