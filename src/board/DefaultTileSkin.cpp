/*
 * Gives a tile map its four sprites, one per tile size. Each is loaded from its skin image when
 * that file exists and otherwise drawn in code, so one missing image does not affect the other
 * three.
 */
#include "board/DefaultTileSkin.h"

#include <algorithm>
#include <cstdint>

#include "board/TileMap.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

std::shared_ptr<const engine::Sprite> TileSkinSprite(const std::string& name) {
    const std::string path = "Generated/Skins/" + name;
    // The extension is added only for this check; the loader gets the path without it. Null tells
    // ApplyDefaultTileSkin to draw the sprite instead.
    if (!engine::File::Exists(engine::Paths::DataRoot() / (path + ".png"))) return nullptr;
    return engine::Sprite::LoadFromDataFolder(path);
}

std::shared_ptr<const engine::Sprite> PlainTileSprite(int cellsWide, int cellsHigh) {
    const int width = 64 * cellsWide;
    const int height = 64 * cellsHigh;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance to the nearest of the left, right and y = 0 sides. The far y side is
            // measured apart because its band is thicker: 9 pixels against 3.
            const int edge = std::min({x, y, width - 1 - x});
            const int bottom = height - 1 - y;
            std::uint8_t rgba[4] = {0xF7, 0xE6, 0xC8, 0xFF};
            // Tested first, so the two-pixel transparent margin also cuts through the ends of the
            // thick band.
            if (edge < 2 || y < 2) {
                rgba[3] = 0;
            } else if (edge < 5 || y < 5 || bottom < 9) {
                rgba[0] = 0xB0;
                rgba[1] = 0x80;
                rgba[2] = 0x52;
            }
            std::copy(rgba, rgba + 4, pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
        }
    }
    auto texture = std::make_shared<engine::Texture>(width, height, std::move(pixels), "plain_tile");
    return engine::Sprite::Create(std::move(texture));
}

void ApplyDefaultTileSkin(TileMap& tileMap) {
    std::shared_ptr<const engine::Sprite> sprites[4] = {
        TileSkinSprite("skin1_1x1"), TileSkinSprite("skin1_1x2"), TileSkinSprite("skin1_2x1"),
        TileSkinSprite("skin1_2x2")};
    // Width and height in cells, in the same order as the sprites above, since both are read by
    // one index.
    const int cells[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (int i = 0; i < 4; ++i)
        if (!sprites[i]) sprites[i] = PlainTileSprite(cells[i][0], cells[i][1]);
    tileMap.UpdateTileSprites(sprites[0], sprites[1], sprites[2], sprites[3]);
}
