/*
 * Checks the stored picture format, which keeps pixels in bands behind a header, and how textures
 * choose between that form and a PNG. Generated noise is encoded and decoded back, then good bytes
 * are damaged one way at a time and the decoder must refuse them with a matching reason. The last
 * tests put a stored file beside a PNG with other pixels, so the pixels that come back tell which
 * file was read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Pixels that compress poorly and differ row by row, so that a band put back in the wrong
// place would show.
std::vector<uint8_t> Noise(int width, int height, uint32_t seed) {
    // Four bytes a pixel. The sizes are widened before multiplying so that the product is not
    // computed in int.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint32_t x = seed;
    for (auto& byte : rgba) {
        // Unsigned arithmetic wraps modulo 2^32, which makes the sequence the same on every run.
        // Seed 1 gives x = 1015568748, whose top byte is 60. The top byte is used because the low
        // bits of such a generator repeat after very few steps.
        x = x * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(x >> 24);
    }
    return rgba;
}

// Overwrites four bytes in place, lowest byte first: 1001 becomes E9 03 00 00. The string must
// already reach at + 4, since indexing does not grow it.
void Put32(std::string& bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A row of 1000 pixels is 4000 bytes, so 300 rows split into bands of 131, 131 and 38.
TEST(TextureFile, StoredPicturesDecodeToTheirPixelsBandByBand) {
    // 1000 pixels wide: 131 rows a band, so three bands, the last one short.
    for (const auto& [width, height] : {std::pair{1000, 300}, std::pair{1, 1}, std::pair{3, 2000}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::vector<uint8_t> rgba = Noise(width, height, static_cast<uint32_t>(width * 7 + height));
        const std::string bytes = engine::EncodeTextureFile(rgba.data(), width, height);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        int w = 0, h = 0;
        // Only the header's bytes are passed, so the size must be readable without any band
        // present.
        ASSERT_TRUE(engine::TextureFileSize(bytes.substr(0, engine::kTextureFileHeaderBytes), w, h, error))
            << error;
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        const auto picture = engine::DecodeTextureFile(bytes, error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(width, picture->width);
        EXPECT_EQ(height, picture->height);
        EXPECT_TRUE(picture->rgba == rgba);
    }
}

TEST(TextureFile, DamagedStoredPicturesAreRefusedWithTheReason) {
    const std::vector<uint8_t> rgba = Noise(1000, 300, 5);
    const std::string good = engine::EncodeTextureFile(rgba.data(), 1000, 300);
    ASSERT_FALSE(good.empty());
    std::string newer = good;
    // The version sits at offset 8, and the refusal has to name the number found there.
    Put32(newer, 8, 2);
    std::string wider = good;
    Put32(wider, 12, 1001);  // the header's CRC no longer matches
    std::string huge = good;
    // The width sits at offset 12. The CRC is stale here as well, yet the expected reason is the
    // size, so the limit has to be judged before the CRC.
    Put32(huge, 12, 20000);
    std::string flippedBand = good;
    // Ten bytes from the end lies in the last of three bands. Flipping one bit always changes the
    // byte, and the reason counts bands from 1.
    flippedBand[good.size() - 10] ^= 0x20;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a stored picture"},
        {"a PNG", engine::EncodePng(rgba.data(), 10, 10), "not a stored picture"},
        {"a later version", newer, "version 2"},
        {"a changed size", wider, "header is damaged"},
        {"a size past the limit", huge, "size is damaged"},
        {"the header alone", good.substr(0, engine::kTextureFileHeaderBytes), "cut short"},
        {"cut in a band", good.substr(0, good.size() - 100), "cut short"},
        {"bytes after the end", good + "x", "bytes after its end"},
        {"a changed byte in the last band", flippedBand, "band 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::DecodeTextureFile(c.bytes, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

class StoredTwin : public ::testing::Test {
  protected:
    // A 4x3 PNG, and beside it a stored form with other pixels, so that which one was read shows.
    void SetUp() override {
        engine::File::WriteAllTextAtomic(png, engine::EncodePng(pngPixels.data(), 4, 3));
        engine::File::WriteAllTextAtomic(stored, engine::EncodeTextureFile(storedPixels.data(), 4, 3));
    }
    // Must stay the first member: both paths below are built from it, and it is destroyed after
    // them.
    testsupport::TempDir dir;
    std::filesystem::path png = dir / "picture.png";
    std::filesystem::path stored = dir / "picture.tpx";
    std::vector<uint8_t> pngPixels = Noise(4, 3, 1);
    std::vector<uint8_t> storedPixels = Noise(4, 3, 2);
};

TEST_F(StoredTwin, APictureIsDecodedFromItsStoredFormWhereThereIsOne) {
    std::string error;
    auto texture = engine::Texture::DeferPng(png, error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(storedPixels, texture->pixels());
    EXPECT_EQ("picture", texture->name());

    // The same path is then asked for again and must give the PNG's pixels, so the first answer
    // may not be remembered for that path.
    std::filesystem::remove(stored);
    texture = engine::Texture::DeferPng(png, error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(pngPixels, texture->pixels());
}

// One copy loses its last three bytes and keeps its header, the other has its second byte changed.
// Either way the picture still loads, with a warning and no error.
TEST_F(StoredTwin, ADamagedStoredFormIsPassedOverForThePng) {
    std::string bytes = *engine::File::ReadAllText(stored);
    std::string cut = bytes.substr(0, bytes.size() - 3);
    std::string badHeader = bytes;
    badHeader[1] = 'Q';
    for (const std::string& damaged : {cut, badHeader}) {
        engine::File::WriteAllTextAtomic(stored, damaged);
        testsupport::LogCapture log;
        std::string error;
        auto texture = engine::Texture::DeferPng(png, error);
        ASSERT_TRUE(texture) << error;
        // The pixels are asked for before the log is looked at, so a warning given while decoding
        // them counts too.
        EXPECT_EQ(pngPixels, texture->pixels());
        EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "its PNG is read instead"));
        EXPECT_EQ(0u, log.Count(engine::LogLevel::Error));
    }
}

}  // namespace
