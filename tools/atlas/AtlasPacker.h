#pragma once

#include <optional>
#include <string>
#include <vector>

namespace atlas {

struct PackItem {
    std::string name;
    int width = 0;
    int height = 0;
};

struct Placement {
    std::string name;
    int x = 0;  // top-left corner, rows counted from the top
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PackResult {
    int width = 0;
    int height = 0;
    std::vector<Placement> placements;  // in the order of the items
};

// Packs the items into the smallest texture (sides multiples of 256, up to maxSide) with
// `padding` transparent pixels between neighbours, so that filtering never mixes two sprites.
// Nothing when they do not fit into maxSide x maxSide.
std::optional<PackResult> Pack(const std::vector<PackItem>& items, int padding, int maxSide);

}  // namespace atlas
