/*
 * Builds tiny PNG files in memory with libpng itself and checks that engine::DecodePng turns them
 * into the expected straight RGBA bytes. A Kind describes a picture, Encode sets up libpng and
 * WriteKind emits the chunks, which Append gathers into a string for the decoder. The second test
 * needs no libpng: it feeds the output of engine::EncodePng back to the decoder, then damages that
 * output and expects a refusal with a message.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/PngCodec.h"

namespace {

// A PNG of any kind, written by libpng from rows as the file stores them.
struct Kind {
    const char* name;
    int colour;
    int depth;
    int interlace;
    // Packed as libpng takes them, two pixels to a row: 8 bytes for RGBA at 8 bits, 16 bytes at 16
    // bits, a single byte at 1 or 2 bits. The height comes from the number of rows; a row shorter
    // than its format needs would be read past its end.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
    std::optional<png_color_16> transparent;
    std::vector<uint8_t> expected;  // RGBA of the 2x2 picture, rows top-down
};

// libpng hands over the file in several pieces, so each call must append. The target string is the
// io pointer given to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The caller builds and owns the row pointers because a libpng error jumps out of the calls below:
// with no local here that has a destructor, the jump skips no cleanup.
bool WriteKind(png_structp png, png_infop info, const Kind& kind, std::vector<png_bytep>& rows) {
    // Must come before the first call that can fail. libpng reports an error by jumping back here,
    // where setjmp then returns non-zero.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, 2, static_cast<png_uint_32>(kind.rows.size()), kind.depth, kind.colour,
                 kind.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!kind.palette.empty())
        png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
    if (!kind.paletteAlpha.empty())
        png_set_tRNS(png, info, kind.paletteAlpha.data(), static_cast<int>(kind.paletteAlpha.size()),
                     nullptr);
    if (kind.transparent) {
        png_color_16 colour = *kind.transparent;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Takes full rows for interlaced pictures too; libpng runs the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

// Gives an empty string when libpng fails, which the test checks before decoding.
std::string Encode(const Kind& kind) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, Append, nullptr);
    std::vector<png_bytep> rows;
    // libpng's row type is not const, though writing only reads the rows.
    for (const auto& row : kind.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    const bool ok = WriteKind(png, info, kind, rows);
    png_destroy_write_struct(&png, &info);
    return ok ? bytes : std::string();
}

// Every kind of PNG decodes to the same RGBA: palettes and grey expanded, 16 bits cut to their
// high byte, a transparent colour or palette entry clear with its colour kept, no alpha opaque.
TEST(PngCodec, EveryKindOfPngDecodesToStraightRgba) {
    // Packed pixels start at the high bits: in "grey 1", 0x40 is 01 and gives black, white. With 2
    // bits, 0x20 is 00 10 and gives entries 0 and 2; entry 2 has no alpha listed, so it is opaque.
    // In "rgba 16", the sample 0x00FF must become 0, where rounding would give 1.
    const Kind kinds[] = {
        {"rgba 8",
         PNG_COLOR_TYPE_RGB_ALPHA,
         8,
         PNG_INTERLACE_NONE,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 255}},
         {},
         {},
         {},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255}},
        {"rgba 16",
         PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         PNG_INTERLACE_NONE,
         {{0x12, 0x34, 0, 0xFF, 0xAB, 0, 0xFF, 0xFF, 0, 1, 0, 2, 0, 3, 0x80, 0},
          {1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0, 0xFE, 0, 0xFD, 0, 0xFC, 0}},
         {},
         {},
         {},
         {0x12, 0, 0xAB, 0xFF, 0, 0, 0, 0x80, 1, 2, 3, 4, 0xFF, 0xFE, 0xFD, 0xFC}},
        {"rgb with a clear colour",
         PNG_COLOR_TYPE_RGB,
         8,
         PNG_INTERLACE_NONE,
         {{10, 20, 30, 40, 50, 60}, {40, 50, 60, 70, 80, 90}},
         {},
         {},
         png_color_16{0, 40, 50, 60, 0},
         {10, 20, 30, 255, 40, 50, 60, 0, 40, 50, 60, 0, 70, 80, 90, 255}},
        {"grey 8",
         PNG_COLOR_TYPE_GRAY,
         8,
         PNG_INTERLACE_NONE,
         {{7, 200}, {0, 255}},
         {},
         {},
         {},
         {7, 7, 7, 255, 200, 200, 200, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 1",
         PNG_COLOR_TYPE_GRAY,
         1,
         PNG_INTERLACE_NONE,
         {{0x40}, {0x80}},
         {},
         {},
         {},
         {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey and alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         PNG_INTERLACE_NONE,
         {{9, 100, 250, 0}, {1, 2, 3, 4}},
         {},
         {},
         {},
         {9, 9, 9, 100, 250, 250, 250, 0, 1, 1, 1, 2, 3, 3, 3, 4}},
        {"palette with a clear entry",
         PNG_COLOR_TYPE_PALETTE,
         8,
         PNG_INTERLACE_NONE,
         {{0, 1}, {1, 0}},
         {{10, 0, 0}, {0, 20, 0}},
         {255, 0},
         {},
         {10, 0, 0, 255, 0, 20, 0, 0, 0, 20, 0, 0, 10, 0, 0, 255}},
        {"palette 2 bits, half clear",
         PNG_COLOR_TYPE_PALETTE,
         2,
         PNG_INTERLACE_NONE,
         {{0x10}, {0x20}},
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
         {255, 128},
         {},
         {1, 2, 3, 255, 4, 5, 6, 128, 1, 2, 3, 255, 7, 8, 9, 255}},
        {"interlaced rgb",
         PNG_COLOR_TYPE_RGB,
         8,
         PNG_INTERLACE_ADAM7,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}},
         {},
         {},
         {},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string bytes = Encode(kind);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        const auto picture = engine::DecodePng(bytes, error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(2, picture->width);
        EXPECT_EQ(2, picture->height);
        EXPECT_EQ(kind.expected, picture->rgba);
    }
}

TEST(PngCodec, EncodedPicturesDecodeToTheSamePixelsAndBrokenFilesAreRefused) {
    std::vector<uint8_t> rgba;
    // The cast wraps modulo 256, so the 60 bytes all differ, and alpha varies from pixel to pixel.
    for (int i = 0; i < 5 * 3 * 4; ++i) rgba.push_back(static_cast<uint8_t>(i * 37));
    for (const auto rows : {engine::PngRows::Adaptive, engine::PngRows::Sub}) {
        const std::string bytes = engine::EncodePng(rgba.data(), 5, 3, rows);
        std::string error;
        const auto picture = engine::DecodePng(bytes, error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(rgba, picture->rgba);

        // A changed byte inside the compressed pixels: the chunk's CRC no longer matches.
        std::string flipped = bytes;
        // The chunk name takes four bytes, so offset 8 is the fifth byte of the chunk's data.
        flipped[bytes.find("IDAT") + 8] ^= 0x10;
        // The 30-byte piece ends inside the header chunk: 8 bytes of signature, 8 of length and
        // name, 13 of data, then one byte of its CRC.
        const std::string cases[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 30), "not a picture",
                                     flipped};
        for (const std::string& broken : cases) {
            // Without this, a message left by the case before would hide a refusal that gives
            // none.
            error.clear();
            EXPECT_FALSE(engine::DecodePng(broken, error));
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
