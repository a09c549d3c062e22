#pragma once

#include <cstdint>

namespace engine {

// Blending of straight-alpha RGBA pixels in memory, with the arithmetic of SDL's software
// blitter for modulated copies (the result of each channel rounded down at every step), which
// SDL itself runs several times slower for this pixel order.
struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// One colour blended over a w×h region.
void BlendFill(uint8_t* dst, int dstPitch, int w, int h, Rgba8 color);
// A w×h region of pixels blended over another of the same size, each source pixel's colour and
// alpha first scaled by `modulation`.
void BlendModulated(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
                    Rgba8 modulation);

// A w×h region of pixels blended over another of the same size at full alpha, to the byte as
// SDL's blitter blends a plain copy of straight-alpha RGBA where it takes its MMX path (x86-64):
// a transparent pixel leaves the destination, an opaque one replaces it, else each colour channel
// is (s * a >> 8) + (d * (255 - a) >> 8) and the alpha (255 * a >> 8) + (da * (255 - a) >> 8).
// False, with nothing written, where SDL blends otherwise: SDL draws it there.
bool BlendCopy(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h);

// A w×h region of straight RGBA pixels copied into pixels of the order B, G, R, A (SDL's ARGB8888
// and XRGB8888), as SDL's blitter converts them: with `keepFourthByte` (XRGB8888, which has no
// alpha) the destination's fourth byte is left as it was.
void CopyToBgra(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
                bool keepFourthByte);

// Each pixel's colour scaled by `tint` (c * m / 255 rounded down, as SDL modulates), its alpha
// kept.
void Tint(uint8_t* pixels, int pitch, int w, int h, Rgba8 tint);

// Scales a sw×sh picture into dw×dh with the bilinear filter of SDL_SoftStretchLinear on a
// machine with SSE2, the same to the byte, in about half its time; false, with nothing written,
// where it does not (no SSE2, or a source narrower or lower than two pixels), for SDL to do it.
// Only the destination rows from firstRow, rowCount of them (all when negative), are written:
// bands of one picture made side by side are each the same as made whole.
bool StretchLinear(const uint8_t* src, int srcPitch, int sw, int sh, uint8_t* dst, int dstPitch, int dw,
                   int dh, int firstRow = 0, int rowCount = -1);

// x / 255 rounded down, for x up to 255 * 255.
constexpr uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace engine
