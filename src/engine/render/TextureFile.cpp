/*
 * Packs RGBA pixels into bands of rows, each compressed by itself, and unpacks them again. The
 * encoder builds the band table and the compressed bands side by side, then puts the header in
 * front, once its checksum can cover the table. Reading goes from cheap checks to costly ones:
 * fixed header, table length, header checksum, total length, and only then the pixels, band by
 * band. The size query stops after the first of these. In an Emscripten build encoding gives an
 * empty string and decoding an error, while the size query still works.
 */
#include "engine/render/TextureFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>
#endif

namespace engine {
namespace {

// The line endings in it change when a transfer treats the file as text, so such a copy already
// fails the first comparison.
constexpr unsigned char kMagic[8] = {0x89, 'T', 'P', 'X', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kVersion = 1;
// Holds for reading and writing. Even one band covering the largest picture is 16384 * 16384 * 4
// bytes, 1 GiB, which still fits the int that LZ4 takes.
constexpr uint32_t kMaxSide = 16384;

// Puts the bytes together lowest first, whatever the machine's own order: 00 01 00 00 gives 256.
// The range is not checked here, so callers compare the length first. Without the cast to unsigned
// char, a byte above 0x7F could be sign-extended and spoil the higher bits.
uint32_t Read32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bandRows = 0;
    uint32_t bands = 0;
};

// The fixed part of the header, checked; the band table is checked by the decoder.
bool ReadHeader(std::string_view bytes, Header& header, std::string& error) {
    if (bytes.size() < kTextureFileHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a stored picture";
        return false;
    }
    // Judged before the other fields are read, so that another version's layout is not taken for
    // this one.
    if (const uint32_t version = Read32(bytes, 8); version != kVersion) {
        error = "a stored picture of version " + std::to_string(version) + ", this game reads version " +
                std::to_string(kVersion);
        return false;
    }
    header.width = Read32(bytes, 12);
    header.height = Read32(bytes, 16);
    header.bandRows = Read32(bytes, 20);
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide) {
        error = "the stored picture's size is damaged";
        return false;
    }
    if (header.bandRows == 0 || header.bandRows > header.height) {
        error = "the stored picture's bands are damaged";
        return false;
    }
    // Rounded up, so a shorter last band counts too: 1000 rows in bands of 256 give 1255 / 256 =
    // 4. The check above has ruled out a division by zero.
    header.bands = (header.height + header.bandRows - 1) / header.bandRows;
    return true;
}

#ifndef __EMSCRIPTEN__
// Bands of about 512 KB of pixels: small enough to be decoded side by side one day, large enough
// that LZ4 loses nothing to the cuts.
constexpr uint32_t kBandPixels = 128 * 1024;

void Append32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Takes the checksum so far, so that separate ranges can be summed as if they were one.
uint32_t Crc(std::string_view bytes, uint32_t crc = 0) {
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}
#endif

}  // namespace

bool TextureFilesSupported() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

// Needs only the fixed header bytes and does not compare the checksum, so a size given here is no
// promise that the picture decodes. On failure width and height stay as they were.
bool TextureFileSize(std::string_view header, int& width, int& height, std::string& error) {
    Header h;
    if (!ReadHeader(header, h, error)) return false;
    width = static_cast<int>(h.width);
    height = static_cast<int>(h.height);
    return true;
}

std::optional<DecodedPicture> DecodeTextureFile(std::string_view bytes, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)bytes;
    error = "stored pictures are not read in this build";
    return std::nullopt;
#else
    Header h;
    if (!ReadHeader(bytes, h, error)) return std::nullopt;
    const size_t tableEnd = kTextureFileHeaderBytes + size_t{h.bands} * 8;
    if (bytes.size() < tableEnd) {
        error = "the stored picture is cut short";
        return std::nullopt;
    }
    // The inner call runs over the first 24 bytes and the outer one goes on with the table,
    // stepping over the stored checksum between them. The encoder sums in the same order.
    if (Crc(bytes.substr(kTextureFileHeaderBytes, tableEnd - kTextureFileHeaderBytes),
            Crc(bytes.substr(0, 24))) != Read32(bytes, 24)) {
        error = "the stored picture's header is damaged";
        return std::nullopt;
    }
    // Compared before the pixels are allocated, so a file of the wrong length costs no
    // picture-sized block.
    size_t total = tableEnd;
    for (uint32_t b = 0; b < h.bands; ++b) total += Read32(bytes, kTextureFileHeaderBytes + size_t{b} * 8);
    if (bytes.size() != total) {
        error = bytes.size() < total ? "the stored picture is cut short"
                                     : "the stored picture has bytes after its end";
        return std::nullopt;
    }
    DecodedPicture picture;
    picture.width = static_cast<int>(h.width);
    picture.height = static_cast<int>(h.height);
    const size_t rowBytes = size_t{h.width} * 4;
    picture.rgba.resize(rowBytes * h.height);
    size_t at = tableEnd;
    for (uint32_t b = 0; b < h.bands; ++b) {
        const uint32_t size = Read32(bytes, kTextureFileHeaderBytes + size_t{b} * 8);
        const std::string_view band = bytes.substr(at, size);
        at += size;
        if (Crc(band) != Read32(bytes, kTextureFileHeaderBytes + size_t{b} * 8 + 4)) {
            error = "band " + std::to_string(b + 1) + " of the stored picture is damaged";
            return std::nullopt;
        }
        const uint32_t firstRow = b * h.bandRows;
        // The last band takes what is left: with 1000 rows in bands of 256, band 3 starts at row
        // 768 and has 232.
        const uint32_t rows = std::min(h.bandRows, h.height - firstRow);
        const size_t want = rowBytes * rows;
        char* out = reinterpret_cast<char*>(picture.rgba.data() + rowBytes * firstRow);
        // The size is compared first because LZ4 takes an int. LZ4 returns a negative number for
        // malformed input and the bytes written otherwise, so one comparison with `want` also
        // catches a band that unpacks to too few rows.
        if (band.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE) ||
            LZ4_decompress_safe(band.data(), out, static_cast<int>(band.size()), static_cast<int>(want)) !=
                static_cast<int>(want)) {
            error = "band " + std::to_string(b + 1) + " of the stored picture does not decode";
            return std::nullopt;
        }
    }
    return picture;
#endif
}

std::string EncodeTextureFile(const uint8_t* rgba, int width, int height) {
#ifdef __EMSCRIPTEN__
    (void)rgba;
    (void)width;
    (void)height;
    return {};
#else
    if (!rgba || width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxSide ||
        static_cast<uint32_t>(height) > kMaxSide)
        return {};
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    // A width of 512 gives 131072 / 512 = 256 rows a band. A picture of fewer rows becomes a
    // single band of its own height, since the reader refuses bands taller than the picture.
    const uint32_t bandRows = std::min(h, std::max<uint32_t>(1, kBandPixels / w));
    const uint32_t bands = (h + bandRows - 1) / bandRows;
    const size_t rowBytes = size_t{w} * 4;
    std::string table, payload;
    std::vector<char> packed;
    for (uint32_t b = 0; b < bands; ++b) {
        const uint32_t rows = std::min(bandRows, h - b * bandRows);
        const int size = static_cast<int>(rowBytes * rows);
        // LZ4's worst case, which is larger than the input, so pixels that do not compress still
        // fit.
        packed.resize(static_cast<size_t>(LZ4_compressBound(size)));
        const int made =
            LZ4_compress_HC(reinterpret_cast<const char*>(rgba + rowBytes * b * bandRows), packed.data(),
                            size, static_cast<int>(packed.size()), LZ4HC_CLEVEL_DEFAULT);
        if (made <= 0) return {};
        const std::string_view band(packed.data(), static_cast<size_t>(made));
        Append32(table, static_cast<uint32_t>(made));
        Append32(table, Crc(band));
        payload.append(band);
    }
    std::string out(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    Append32(out, kVersion);
    Append32(out, w);
    Append32(out, h);
    Append32(out, bandRows);
    // At this point `out` holds exactly the 24 bytes the checksum covers, so the fields must be
    // appended before this line and the table after it.
    Append32(out, Crc(table, Crc(out)));
    out += table;
    out += payload;
    return out;
#endif
}

}  // namespace engine
