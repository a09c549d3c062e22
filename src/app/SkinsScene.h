#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}  // namespace engine

// The number of tile skins the build draws.
inline constexpr int kSkinCount = 8;

// One of a skin's pictures from the data folder ("1x1", "1x2", "2x1", "2x2", "board",
// "preview"), or null when the build has not drawn it.
std::shared_ptr<const engine::Sprite> LoadSkinPicture(int skin, std::string_view part);

// Registers the component types the skins scene names: the board's, the item pictures' and the
// scene's own controller. Safe to call more than once.
void RegisterSkinsSceneComponents();
// The scene "skins" (template "Scenes/skins"): every skin on a small sample board, on one screen.
engine::SceneBuilder SkinsSceneBuilder();
