#pragma once

#include <memory>
#include <string>

namespace engine {
class Sprite;
}
class TileMap;

// The tile faces of boards that show no shop skin (the development scenes, the level editor):
// skin 1 when the build generated its pictures, else plain faces drawn here.

// A generated skin picture ("skin1_1x1", "skin1_board") from the data folder, or null.
std::shared_ptr<const engine::Sprite> TileSkinSprite(const std::string& name);
// A light face with a darker rim and a thicker bottom edge, 64 pixels a cell.
std::shared_ptr<const engine::Sprite> PlainTileSprite(int cellsWide, int cellsHigh);
// Gives every real tile of the board the default face for its size.
void ApplyDefaultTileSkin(TileMap& tileMap);
