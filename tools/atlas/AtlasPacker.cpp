/*
 * Finds a texture for a set of rectangles by trying candidate sizes in order of area and returning
 * the first into which stb_rect_pack places them all. Each try starts afresh with its own
 * rectangles and packing state.
 */
#include "atlas/AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace atlas {

namespace {

constexpr int kSideStep = 256;

std::optional<PackResult> TryPack(const std::vector<PackItem>& items, int padding, int width, int height) {
    // Every rectangle carries its padding on the right and bottom; the texture gets the same
    // margin so the last column and row fit exactly.
    std::vector<stbrp_rect> rects(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // The id carries the item's index, so placements return in item order however the packer
        // arranges the rectangles.
        rects[i].id = static_cast<int>(i);
        rects[i].w = items[i].width + padding;
        rects[i].h = items[i].height + padding;
    }
    // With at least one node per column, stb_rect_pack can place at single-pixel precision without
    // running out of nodes.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width + padding));
    stbrp_context context;
    // With padding 2, a 256 wide item needs 258, and a 256 wide texture offers exactly 258.
    stbrp_init_target(&context, width + padding, height + padding, nodes.data(),
                      static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return std::nullopt;

    PackResult result{width, height, {}};
    result.placements.resize(items.size());
    for (const auto& rect : rects) {
        const PackItem& item = items[static_cast<size_t>(rect.id)];
        result.placements[static_cast<size_t>(rect.id)] = {item.name, rect.x, rect.y, item.width,
                                                           item.height};
    }
    return result;
}

}  // namespace

std::optional<PackResult> Pack(const std::vector<PackItem>& items, int padding, int maxSide) {
    std::vector<std::pair<int, int>> sizes;
    for (int w = kSideStep; w <= maxSide; w += kSideStep)
        for (int h = kSideStep; h <= maxSide; h += kSideStep) sizes.emplace_back(w, h);
    // Smallest area first; among equal areas the squarer texture.
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        // 256x1024 and 512x512 have the same area; their side differences are 768 and 0, so
        // 512x512 is tried first.
        const long areaA = static_cast<long>(a.first) * a.second;
        const long areaB = static_cast<long>(b.first) * b.second;
        if (areaA != areaB) return areaA < areaB;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    long itemArea = 0;
    for (const auto& item : items) itemArea += static_cast<long>(item.width) * item.height;
    for (const auto& [w, h] : sizes) {
        // A cheap lower bound that leaves padding out: it drops sizes that cannot work, and
        // TryPack decides about the rest.
        if (static_cast<long>(w) * h < itemArea) continue;
        if (auto result = TryPack(items, padding, w, h)) return result;
    }
    return std::nullopt;
}

}  // namespace atlas
