/*
 * Builds a JSON snapshot of the sound service and registers it under "audio". AudioState reads the
 * live players and volumes from MusicMgr when it is called, so nothing is cached here.
 */
#include "core/AudioDriverState.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "core/MusicMgr.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/driver/DriverState.h"

namespace {

using Json = nlohmann::ordered_json;

// 0.7 as the float holds it is 0.699999988...; the driver shows the value as it was set.
double Shown(float value) {
    // Formatting a float gives the shortest decimal that reads back as the same float, here "0.7",
    // and parsing that text as a double avoids the widened digits.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

Json ClipName(const engine::AudioSource& source) {
    return source.clip() ? Json(source.clip()->name) : Json(nullptr);
}

Json AudioState() {
    MusicMgr* music = MusicMgr::Instance();
    Json state = Json::object();
    if (const engine::AudioSource* player = music->bkMusic.get()) {
        state["music"] = {{"clip", ClipName(*player)},
                          {"playing", player->isPlaying()},
                          {"volume", Shown(player->volume())}};
    } else {
        // The key stays present as null when there is no music player.
        state["music"] = nullptr;
    }
    Json effects = Json::array();
    for (const auto& ref : music->soundList) {
        const engine::AudioSource* source = ref.get();
        // Entries whose player no longer exists are skipped, so "effects" can be shorter than
        // soundList.
        if (!source) continue;
        effects.push_back({{"clip", ClipName(*source)},
                           {"playing", source->isPlaying()},
                           {"loop", source->loop},
                           {"volume", Shown(source->volume())}});
    }
    state["effects"] = std::move(effects);
    state["bkMusicValue"] = Shown(music->bkMusicValue);
    state["soundValue"] = Shown(music->soundValue);
    state["soundIsPlay"] = music->soundIsPlay;
    return state;
}

}  // namespace

void RegisterAudioDriverState() {
    engine::DriverState::Register("audio", AudioState);
}
