/*
 * Describes a packed atlas as indented JSON text, one entry per placement. The ordered JSON type
 * keeps keys in insertion order, so the output follows the packing order and not the alphabet.
 */
#include "atlas/AtlasIndex.h"

#include <nlohmann/json.hpp>

namespace atlas {

std::string WriteIndexJson(const std::string& textureFile, const PackResult& packed,
                           const std::map<std::string, Border>& borders, const std::string& spriteFolder) {
    nlohmann::ordered_json root;
    root["texture"] = textureFile;
    root["width"] = packed.width;
    root["height"] = packed.height;
    // Starting from an explicit object makes an atlas without sprites write {} and not null.
    nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
    for (const auto& p : packed.placements) {
        nlohmann::ordered_json sprite{{"x", p.x}, {"y", p.y}, {"w", p.width}, {"h", p.height}};
        if (const auto border = borders.find(p.name); border != borders.end())
            sprite["border"] = border->second;
        if (!spriteFolder.empty()) sprite["file"] = spriteFolder + "/" + p.name + ".png";
        // The name is the key, so a repeated name would overwrite the earlier entry.
        sprites[p.name] = std::move(sprite);
    }
    root["sprites"] = std::move(sprites);
    return root.dump(2) + "\n";
}

}  // namespace atlas
