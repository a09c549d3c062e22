#pragma once

#include "board/TileType.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The item pictures the build draws, by chapter and footprint: the ids a level may use.
class PictureCatalogue {
  public:
    // Reads the picture list of the item atlases (content/items/pictures.json). Nothing, with `error`
    // set, when it cannot be read or an id does not read as "{chapter}-{size code}-{number}" of its
    // chapter.
    static std::optional<PictureCatalogue> Read(const std::filesystem::path& file, std::string& error);

    // In the list's order; empty when the chapter has none of that footprint.
    const std::vector<std::string>& Pictures(std::int32_t chapter, TileType type) const;

  private:
    std::map<std::int32_t, std::array<std::vector<std::string>, 4>> pictures_;
};

// "11", "12", "21" or "22".
std::string SizeCode(TileType type);
