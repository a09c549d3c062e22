/*
 * Merges progress kept in a pending copy into the record just loaded, for the player record and
 * for the level states. Both public entry points run through the TakeIn template, which loads the
 * copy, calls the matching merge function, saves the result and only then replaces the caller's
 * record. The merge functions change neither argument, so a failed save can leave the caller with
 * what it had.
 */
#include "progress/PendingProgress.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <unordered_map>

#include "core/JsonMgr.h"
#include "engine/log/Log.h"

PlayerData MergePendingPlayer(const PlayerData& saved, const PlayerData& pending) {
    const PlayerData fresh;
    PlayerData merged = saved;
    // The sum is taken in 64 bits and then clamped: 2147483000 saved plus 1000 pending gives
    // 2147483647 instead of overflowing. Negative pending gold counts as 0.
    merged.totalGold = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{saved.totalGold} + std::max(pending.totalGold, 0), 0,
                                 std::numeric_limits<std::int32_t>::max()));
    for (const std::int32_t skin : pending.ownedSkinIds) merged.AddSkin(skin);
    merged.currentSkinId = pending.currentSkinId;
    merged.lastChapterIndex = pending.lastChapterIndex;
    merged.lastPlayedChapter = pending.lastPlayedChapter;
    merged.lastPlayedLevel = pending.lastPlayedLevel;
    merged.GuideShown = saved.GuideShown || pending.GuideShown;
    merged.GuildTest = saved.GuildTest || pending.GuildTest;
    // A pending setting equal to the default counts as untouched: with music saved at 0.4, a
    // pending 1.0 leaves 0.4, while a pending 0.7 replaces it.
    auto changedMeanwhile = [](auto& into, const auto& later, const auto& unchanged) {
        if (later != unchanged) into = later;
    };
    changedMeanwhile(merged.musicVolume, pending.musicVolume, fresh.musicVolume);
    changedMeanwhile(merged.soundVolume, pending.soundVolume, fresh.soundVolume);
    changedMeanwhile(merged.shakeEnabled, pending.shakeEnabled, fresh.shakeEnabled);
    changedMeanwhile(merged.lastBGMIndex, pending.lastBGMIndex, fresh.lastBGMIndex);
    return merged;
}

LevelStateData MergePendingLevelStates(const LevelStateData& saved, const LevelStateData& pending) {
    LevelStateData merged;
    // The merged list exists even when the saved record has none, so a pending copy alone is
    // enough to give a usable table.
    merged.states = saved.states.value_or(std::vector<LevelStateEntry>{});
    std::unordered_map<std::string, std::size_t> at;
    // emplace keeps the first index for a repeated key, so later merges go to the first entry with
    // that key.
    for (std::size_t i = 0; i < merged.states->size(); ++i) at.emplace((*merged.states)[i].levelKey, i);
    for (const LevelStateEntry& later : pending.states.value_or(std::vector<LevelStateEntry>{})) {
        auto found = at.find(later.levelKey);
        if (found == at.end()) {
            // The size before push_back is the index the new entry will have. Recording it lets a
            // repeat of the key in the pending list merge into that entry.
            at.emplace(later.levelKey, merged.states->size());
            merged.states->push_back(later);
            continue;
        }
        LevelStateEntry& entry = (*merged.states)[found->second];
        // Relies on the numeric order of LevelState ranking progress; reordering the enum would
        // change which state wins.
        entry.state = std::max(entry.state, later.state);
        // Zero or less means no best step. Saved -1 with pending 14 gives 14, and saved 10 with
        // pending 14 stays 10.
        if (later.bestStep > 0 && (entry.bestStep <= 0 || later.bestStep < entry.bestStep))
            entry.bestStep = later.bestStep;
    }
    return merged;
}

namespace {

template <typename T, typename Merge>
void TakeIn(T& saved, const char* fileName, Merge merge) {
    JsonMgr& store = JsonMgr::Instance();
    auto pending = store.LoadPendingCopy<T>(fileName, JsonType::EngineSerializer);
    if (!pending) return;
    T merged = merge(saved, *pending);
    try {
        // May throw. The catch then returns with `saved` unchanged, unless the store reports a
        // merge under way for this file, in which case the merged record is taken on as after a
        // normal save.
        store.SaveMerged(merged, fileName, JsonType::EngineSerializer);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[LevelManager] 无法保存并入的进度，下次启动再试: ") + e.what());
        // Once the merge is on record the next start finishes it: the run goes on with it.
        if (!JsonMgr::HasMergeUnderWay(fileName)) return;
    }
    engine::Log::Warning(std::string("[LevelManager] 已并入存档无法写入时另存的进度: ") + fileName);
    saved = std::move(merged);
}

}  // namespace

void TakeInPendingProgress(PlayerData& saved, const char* fileName) {
    TakeIn(saved, fileName, MergePendingPlayer);
}

void TakeInPendingProgress(LevelStateData& saved, const char* fileName) {
    TakeIn(saved, fileName, MergePendingLevelStates);
}
