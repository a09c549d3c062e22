#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/MemoryBlend.h"

// The headless frame's own blending must give what SDL's software blitter gives: straight alpha,
// each channel rounded down at every step.
namespace {

using engine::Rgba8;

uint8_t Mul(uint32_t a, uint32_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

// A source pixel modulated, then drawn over a destination pixel.
void Reference(uint8_t* d, const uint8_t* s, Rgba8 m) {
    const uint32_t a = Mul(s[3], m.a);
    uint32_t c[3] = {Mul(s[0], m.r), Mul(s[1], m.g), Mul(s[2], m.b)};
    if (a < 255)
        for (uint32_t& v : c) v = Mul(v, a);
    for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(c[k] + Mul(255 - a, d[k]));
    d[3] = static_cast<uint8_t>(a + Mul(255 - a, d[3]));
}

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        const uint32_t r = random();
        // Plenty of the alphas and colours that take their own paths: 0 and 255.
        b = static_cast<uint8_t>(r % 8 == 0 ? 0 : r % 8 == 1 ? 255 : r >> 8);
    }
    return v;
}

TEST(MemoryBlend, DividesBy255RoundingDownForEveryProductOfTwoBytes) {
    for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(x / 255, engine::Div255(x)) << x;
}

TEST(MemoryBlend, FillsAndModulatedCopiesMatchTheBlitterInsideTheirRegionOnly) {
    // Odd widths reach the one-pixel tail of the two-pixel steps; rows are padded.
    constexpr int kW = 7, kH = 5, kPitch = 40;
    const Rgba8 cases[] = {{255, 255, 255, 255}, {255, 255, 255, 192}, {200, 100, 50, 255},
                           {10, 200, 255, 77},   {0, 0, 0, 153},       {255, 255, 255, 0}};
    uint32_t seed = 1;
    for (const Rgba8 m : cases) {
        SCOPED_TRACE(testing::Message() << int(m.r) << "," << int(m.g) << "," << int(m.b) << "," << int(m.a));
        std::vector<uint8_t> src = Noise(kPitch * kH, seed++);
        for (int x = 0; x < 4; ++x) src[x * 4 + 3] = 0;  // four transparent pixels in a row
        const std::vector<uint8_t> before = Noise(kPitch * kH, seed++);

        std::vector<uint8_t> copied = before, expected = before;
        engine::BlendModulated(copied.data(), kPitch, src.data(), kPitch, kW, kH, m);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                Reference(&expected[y * kPitch + x * 4], &src[y * kPitch + x * 4], m);
        EXPECT_EQ(expected, copied);

        // A fill is the copy of a picture of one colour.
        std::vector<uint8_t> filled = before;
        expected = before;
        const uint8_t colour[4] = {m.r, m.g, m.b, m.a};
        engine::BlendFill(filled.data(), kPitch, kW, kH, m);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) Reference(&expected[y * kPitch + x * 4], colour, {});
        EXPECT_EQ(expected, filled);

        // A tint scales the colour as SDL's modulation does, and keeps the alpha and the padding.
        std::vector<uint8_t> tinted = src;
        expected = src;
        engine::Tint(tinted.data(), kPitch, kW, kH, m);
        const uint8_t tint[3] = {m.r, m.g, m.b};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < 3; ++c) {
                    uint8_t& v = expected[y * kPitch + x * 4 + c];
                    v = Mul(v, tint[c]);
                }
        EXPECT_EQ(expected, tinted);
    }
}

// A plain blended copy is SDL's own blitter's, to the byte: SDL_BlitSurface of one RGBA surface
// over another, as its software renderer draws one, against ours over the same region.
TEST(MemoryBlend, PlainCopiesMatchSdlsBlitterInsideTheirRegionOnly) {
    constexpr int kW = 23, kH = 6;  // four pixels at a time and a tail of three
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, kW + 4, kH + 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(src && sdl);
    ASSERT_EQ(src->pitch, kW * 4);
    const std::vector<uint8_t> pixels = Noise(static_cast<size_t>(src->pitch) * kH, 7);
    const std::vector<uint8_t> under = Noise(static_cast<size_t>(sdl->pitch) * sdl->h, 8);
    std::memcpy(src->pixels, pixels.data(), pixels.size());
    std::memcpy(sdl->pixels, under.data(), under.size());
    // Whole runs of four transparent or four opaque pixels take their own paths.
    auto* first = static_cast<uint8_t*>(src->pixels);
    for (int x = 0; x < 4; ++x) first[x * 4 + 3] = 0;
    for (int x = 4; x < 8; ++x) first[x * 4 + 3] = 255;
    std::vector<uint8_t> ours(under);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect at{2, 1, kW, kH};
    ASSERT_EQ(0, SDL_BlitSurface(src, nullptr, sdl, &at));
    if (!engine::BlendCopy(ours.data() + 1 * sdl->pitch + 2 * 4, sdl->pitch, first, src->pitch, kW, kH))
        GTEST_SKIP() << "SDL blends plain copies another way here: SDL draws them";
    const auto* expected = static_cast<const uint8_t*>(sdl->pixels);
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + ours.size()), ours);
    SDL_FreeSurface(src);
    SDL_FreeSurface(sdl);
}

// A window drawn in software puts its frame on the window's surface as SDL's blitter converts it,
// to the byte, into either order a window surface has here.
TEST(MemoryBlend, FramesGoOntoAWindowSurfaceAsSdlConvertsThem) {
    constexpr int kW = 11, kH = 3;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(frame);
    const std::vector<uint8_t> pixels = Noise(static_cast<size_t>(frame->pitch) * kH, 11);
    std::memcpy(frame->pixels, pixels.data(), pixels.size());
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        ASSERT_TRUE(shown);
        const std::vector<uint8_t> before = Noise(static_cast<size_t>(shown->pitch) * kH, 12);
        std::memcpy(shown->pixels, before.data(), before.size());
        std::vector<uint8_t> ours(before);
        ASSERT_EQ(0, SDL_BlitSurface(frame, nullptr, shown, nullptr));
        engine::CopyToBgra(ours.data(), shown->pitch, pixels.data(), frame->pitch, kW, kH,
                           format == SDL_PIXELFORMAT_RGB888);
        const auto* expected = static_cast<const uint8_t*>(shown->pixels);
        EXPECT_EQ(std::vector<uint8_t>(expected, expected + ours.size()), ours);
        SDL_FreeSurface(shown);
    }
    SDL_FreeSurface(frame);
}

// Pictures are scaled the way SDL scales them with its linear filter, to the byte: growing and
// shrinking, by a little (a tween) and by much, from regions inside a larger picture.
TEST(MemoryBlend, ScalesAsSdlsLinearStretchDoes) {
    const int sizes[][4] = {{960, 960, 994, 994},  {256, 256, 207, 209}, {1080, 1920, 495, 880},
                            {208, 208, 768, 1228}, {96, 208, 96, 1228},  {2, 2, 1, 1},
                            {3, 7, 300, 2},        {120, 120, 121, 122}, {56, 28, 408, 28},
                            {13, 2, 5, 40}};
    uint32_t seed = 100;
    for (const auto& [sw, sh, dw, dh] : sizes) {
        SCOPED_TRACE(testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh);
        constexpr int kMargin = 3;  // the region sits inside a larger picture, as a slice does
        const int pitch = (sw + 2 * kMargin) * 4;
        std::vector<uint8_t> picture = Noise(static_cast<size_t>(pitch) * (sh + 2 * kMargin), seed++);
        uint8_t* region = picture.data() + kMargin * pitch + kMargin * 4;
        std::vector<uint8_t> ours(static_cast<size_t>(dw) * dh * 4), sdls(ours.size());
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(region, sw, sh, 32, pitch, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* to =
            SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), dw, dh, 32, dw * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(from && to);
        ASSERT_EQ(0, SDL_SoftStretchLinear(from, nullptr, to, nullptr));
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
        if (!engine::StretchLinear(region, pitch, sw, sh, ours.data(), dw * 4, dw, dh))
            GTEST_SKIP() << "no SSE2: SDL scales";
        EXPECT_EQ(sdls, ours);
        // Made in bands of rows (side by side for a large picture), it is the same.
        std::vector<uint8_t> banded(ours.size());
        const int rows = std::max(1, dh / 3 + 1);
        for (int first = 0; first < dh; first += rows)
            ASSERT_TRUE(
                engine::StretchLinear(region, pitch, sw, sh, banded.data(), dw * 4, dw, dh, first, rows));
        EXPECT_EQ(sdls, banded);
    }
}

}  // namespace
