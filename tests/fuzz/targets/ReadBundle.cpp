#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/TextAsset.h"
#include "engine/template/Template.h"
#include "targets/FuzzTargets.h"

namespace fuzz {

// A bundle as the bundle manager opens it, then every entry loaded as each kind of asset the game
// keeps in bundles.
void ReadBundle(std::string_view input) {
    auto bundle = engine::AssetBundle::LoadFromMemory(std::string(input), "fuzz");
    if (!bundle) return;
    for (const std::string& entry : bundle->GetAllAssetNames()) {
        const std::string name = entry.substr(0, entry.rfind('.'));
        bundle->LoadAsset<engine::TextAsset>(name);
        bundle->LoadAsset<engine::AssetBundleManifest>(name);
        bundle->LoadAsset<const engine::Template>(name);
        if (auto clip = bundle->LoadAsset<engine::AudioClip>(name)) clip->LoadAudioData();
    }
    bundle->Unload(true);
}

}  // namespace fuzz
