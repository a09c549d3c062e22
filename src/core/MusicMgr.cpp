/*
 * Plays one music track at a time on a player that outlives scene changes, and effects on pooled
 * players. A music request loads its clip, starts it and leaves a routine watching for the end,
 * which then runs the completion callback. An effect takes its clip from the cache or loads it,
 * borrows a player from PoolMgr and enters it in soundList. From there the fixed-step sweep,
 * StopSound or ClearSound hands the player back, so soundList must hold each borrowed player once.
 */
#include "core/MusicMgr.h"

#include <algorithm>

#include "core/ABResMgr.h"
#include "core/MonoMgr.h"
#include "core/PoolMgr.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Log;

MusicMgr::MusicMgr() {
    // The effect template names the player type; it must be known before the template is read.
    AudioSource::RegisterType();
    // Held as a Ref and tested before each use, since this service may outlive the object that
    // drives its updates.
    monoMgr_ = MonoMgr::Instance();
    if (monoMgr_) monoMgr_->AddFixedUpdateListener(this, &MusicMgr::Update);
}

MusicMgr::~MusicMgr() {
    // The same object and member function build the same key as in the constructor, which is how
    // the listener is found.
    if (monoMgr_) monoMgr_->RemoveFixedUpdateListener(this, &MusicMgr::Update);
}

void MusicMgr::PlayBKMusic(const std::string& name) {
    Log::Info("[MusicMgr] 开始加载背景音乐: " + name);
    // The player is made on the first request and reused afterwards; it is made again if the Ref
    // has gone empty.
    if (!bkMusic) {
        engine::SceneObject* player = engine::SceneObject::Create("BKMusic");
        engine::DontDestroyOnLoad(player);
        bkMusic = player->AddComponent<AudioSource>();
        Log::Info("[MusicMgr] 创建背景音乐播放器");
    }
    ABResMgr::Instance()->LoadResAsync<AudioClip>(
        "music", name,
        [this, name](std::shared_ptr<AudioClip> clip) {
            if (!clip) {
                Log::Error("[MusicMgr] 背景音乐加载失败: " + name);
                return;
            }
            Log::Info("[MusicMgr] 背景音乐加载成功: {0}, AudioClip: {1}, 长度: {2}秒", name, clip->name,
                      clip->length);
            if (!bkMusic) return;  // the player went with the run
            bkMusic->SetClip(clip);
            // A looping track would keep isPlaying true, and the watch would never reach the
            // completion callback.
            bkMusic->loop = false;
            bkMusic->SetVolume(bkMusicValue);
            bkMusic->Play();
            Log::Info("[MusicMgr] 开始播放背景音乐: {0}, 音量: {1}, 是否在播放: {2}", name, bkMusicValue,
                      bkMusic->isPlaying());
            if (!monoMgr_) return;
            // The replaced track did not end: its watch must not start yet another track.
            if (bgmWatch_.IsRunning()) monoMgr_->StopRoutine(bgmWatch_);
            // Started after Play, because the routine ends as soon as it finds the player silent
            // and would report completion at once.
            bgmWatch_ = monoMgr_->StartRoutine(CheckBGMComplete());
        },
        false);
}

engine::Routine MusicMgr::CheckBGMComplete() {
    // Without a player or clip nothing was played, so the routine ends without running the
    // callback.
    if (!bkMusic || !bkMusic->clip()) co_return;
    while (bkMusic && bkMusic->isPlaying()) co_await engine::NextFrame();
    Log::Info("[MusicMgr] BGM播放完成");
    // The callback may start the next track, and with it a new watch, inside this call.
    bgmWatch_ = {};
    if (onBGMComplete) onBGMComplete();
}

void MusicMgr::SetBGMCompleteCallback(std::function<void()> callback) {
    onBGMComplete = std::move(callback);
}

void MusicMgr::StopBKMusic() {
    if (bkMusic) bkMusic->Stop();
}

void MusicMgr::PauseBKMusic() {
    if (bkMusic) bkMusic->Pause();
}

void MusicMgr::ChangeBKMusicValue(float v) {
    bkMusicValue = v;
    if (bkMusic) bkMusic->SetVolume(v);
}

// The callback gets the player once it is sounding. It is not called when the clip fails to load
// or the pool yields no usable player.
void MusicMgr::PlaySound(const std::string& name, bool isLoop, bool /*isSync*/, SoundCallback callBack) {
    if (auto cached = soundClipCache.find(name); cached != soundClipCache.end()) {
        PlayCachedSound(cached->second, isLoop, std::move(callBack));
        return;
    }
    ABResMgr::Instance()->LoadResAsync<AudioClip>(
        "sound", name,
        [this, name, isLoop, callBack = std::move(callBack)](std::shared_ptr<AudioClip> clip) {
            if (!clip) {
                Log::Warning("[MusicMgr] 加载音效失败: " + name);
                return;
            }
            clip->LoadAudioData();
            // Later requests for this name skip the bundle and play within the call. Entries stay
            // cached, as nothing here removes them.
            soundClipCache[name] = clip;
            PlayCachedSound(clip, isLoop, callBack);
        },
        true);
}

void MusicMgr::PlayCachedSound(const std::shared_ptr<AudioClip>& clip, bool isLoop, SoundCallback callBack) {
    engine::SceneObject* obj = PoolMgr::Instance()->GetObj(SoundObjTemplate);
    if (!obj) return;  // the pool has said why
    auto* source = obj->GetComponent<AudioSource>();
    if (!source) {
        Log::Error("[MusicMgr] 音效对象 {0} 上没有音频播放器", SoundObjTemplate);
        // The object already counts as in use in its pool, so it goes back before giving up.
        PoolMgr::Instance()->PushObj(obj);
        return;
    }
    // At its limit the pool hands out the oldest player in use, which may still be sounding
    // another effect. Clip, loop and volume are all set anew because a reused player keeps its
    // former settings.
    source->Stop();
    source->SetClip(clip);
    source->loop = isLoop;
    source->SetVolume(soundValue);
    source->priority = 128;
    source->playOnAwake = false;
    source->Play();
    // A player taken over at the limit is already listed. With a limit of 2, a third effect reuses
    // the first one's player and the list stays at two entries; a second entry would return the
    // same player twice.
    if (std::find(soundList.begin(), soundList.end(), source) == soundList.end())
        soundList.emplace_back(source);
    if (callBack) callBack(source);
}

void MusicMgr::ReturnToPool(AudioSource& source) {
    // Drops the player's hold on the clip while it lies idle; the cache keeps its own.
    source.SetClip(nullptr);
    PoolMgr::Instance()->PushObj(source.gameObject());
}

void MusicMgr::StopSound(AudioSource* source) {
    auto it = std::find(soundList.begin(), soundList.end(), source);
    // A player not in the list, such as one the sweep has already returned, is left alone, since
    // it may no longer belong to the caller.
    if (!source || it == soundList.end()) return;
    source->Stop();
    soundList.erase(it);
    ReturnToPool(*source);
}

void MusicMgr::ChangeSoundValue(float v) {
    // Kept for effects started later; the loop brings those already playing to the same volume.
    soundValue = v;
    for (auto& source : soundList)
        if (source) source->SetVolume(v);
}

void MusicMgr::PlayOrPauseSound(bool isPlay) {
    soundIsPlay = isPlay;
    for (auto& source : soundList) {
        if (!source) continue;
        if (isPlay)
            source->UnPause();
        else
            source->Pause();
    }
}

void MusicMgr::ClearSound() {
    for (auto& source : soundList) {
        if (!source) continue;
        source->Stop();
        ReturnToPool(*source);
    }
    // ReturnToPool leaves soundList untouched, so the loop can walk it and the entries, including
    // those of destroyed players, go together here.
    soundList.clear();
}

void MusicMgr::PreloadSounds(const std::vector<std::string>& soundNames) {
    std::vector<std::string> wanted;
    // Cached names are left out, so preloading the same set again costs no further loads.
    for (const auto& name : soundNames)
        if (!soundClipCache.contains(name)) wanted.push_back(name);
    for (const auto& name : wanted) {
        ABResMgr::Instance()->LoadResAsync<AudioClip>(
            "sound", name,
            [this, name](std::shared_ptr<AudioClip> clip) {
                if (!clip) {
                    Log::Warning("[MusicMgr] 预加载音效失败: " + name);
                    return;
                }
                clip->LoadAudioData();
                soundClipCache[name] = clip;
                Log::Info("[MusicMgr] 预加载音效成功: " + name);
            },
            true);
    }
}

void MusicMgr::Update() {
    // While effects are paused the sweep rests, so that paused players are not taken for finished
    // ones and returned.
    if (!soundIsPlay) return;
    // Walks backwards so that an erase moves only entries already visited. With three entries and
    // the middle one finished, index 1 is erased, the old index 2 slides into its place, and index
    // 0 comes next.
    for (size_t i = soundList.size(); i-- > 0;) {
        AudioSource* source = soundList[i].get();
        // Players that went with their scene simply leave the list.
        if (source && source->isPlaying()) continue;
        soundList.erase(soundList.begin() + static_cast<std::ptrdiff_t>(i));
        if (source) ReturnToPool(*source);
    }
}
