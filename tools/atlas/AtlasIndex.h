#pragma once

#include <array>
#include <map>
#include <string>

#include "atlas/AtlasPacker.h"

namespace atlas {

// Nine-slice borders in pixels: left, bottom, right, top.
using Border = std::array<int, 4>;

// The index that sits beside an atlas texture:
//   {"texture": "Item1.png", "width": W, "height": H,
//    "sprites": {"1-11-1": {"x": 0, "y": 0, "w": 256, "h": 256, "border": [l, b, r, t]}, ...}}
// x and y are the sprite's top-left corner with y counted from the top of the PNG; "border" is
// there only for sprites that have one. Sprites keep the order of the packed items. With a
// `spriteFolder`, each sprite also names its own picture, "<folder>/<name>.png", which the game
// decodes alone when it first shows that sprite.
std::string WriteIndexJson(const std::string& textureFile, const PackResult& packed,
                           const std::map<std::string, Border>& borders,
                           const std::string& spriteFolder = {});

}  // namespace atlas
