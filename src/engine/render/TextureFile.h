#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/PngCodec.h"

namespace engine {

// The game's own stored form of a picture, which the art build writes beside each PNG it makes
// for the desktop ("skin1_board.tpx" beside "skin1_board.png"): the same RGBA pixels in bands of
// rows, each band compressed with LZ4 and checked by its CRC-32. It decodes many times faster
// than PNG (the first frame waits for its pictures); the browser's data keeps the PNGs alone.
//
// Layout, little-endian: the 8 bytes "\x89TPX\r\n\x1A\n"; u32 version (1); u32 width; u32 height;
// u32 rows a band; u32 CRC-32 of the 24 bytes before it and the band table; the band table, for
// each band its compressed size and the CRC-32 of its compressed bytes (u32 each); the bands.
constexpr std::string_view kTextureFileExtension = ".tpx";
// The bytes a reader needs to know a file's size: the fixed part of the header.
constexpr size_t kTextureFileHeaderBytes = 28;

// Whether this build reads and writes the stored form (the browser's does not).
bool TextureFilesSupported();
// The size the header gives; false, with the reason, when the bytes do not start like a stored
// picture of this version.
bool TextureFileSize(std::string_view header, int& width, int& height, std::string& error);
// The pixels of a whole stored picture; null, with the reason, for anything damaged, cut short
// or longer than its bands.
std::optional<DecodedPicture> DecodeTextureFile(std::string_view bytes, std::string& error);
// RGBA rows in the stored form; empty when the build cannot write it or the picture is empty.
std::string EncodeTextureFile(const uint8_t* rgba, int width, int height);

}  // namespace engine
