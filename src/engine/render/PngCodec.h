#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded picture in the pictures' own layout: RGBA, 8 bits a channel, straight alpha, rows
// top-down.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// PNG in and out through libpng.
// Any PNG (grey, palette, RGB, with or without alpha or a transparent colour, 1 to 16 bits,
// interlaced or not) as RGBA: 16-bit channels keep their high byte, a transparent colour or
// palette entry gives alpha 0, pictures without alpha are opaque; no gamma is applied. Null with
// the reason in `error` for anything that is not a whole, valid PNG.
std::optional<DecodedPicture> DecodePng(std::string_view bytes, std::string& error);

// How the rows of an encoded picture are filtered before compression.
enum class PngRows {
    Adaptive,  // libpng's choice per row: the smallest files
    Sub,       // "sub" only: the cheapest to decode, for pictures the game reads at start
};

// RGBA rows as PNG bytes; empty when libpng fails.
std::string EncodePng(const uint8_t* rgba, int width, int height, PngRows rows = PngRows::Adaptive);

}  // namespace engine
