#include "engine/render/MemoryBlend.h"

#include <cstddef>
#include <cstring>

namespace engine {
namespace {

// Two pixels at a time: their 8 bytes widened to 16-bit lanes, where a product of two bytes
// fits. The compiler maps these onto the machine's vector registers.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes = uint16_t __attribute__((vector_size(16)));

inline Lanes Div255(Lanes x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline Lanes Load2(const uint8_t* p) {
    Bytes8 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Lanes);
}

inline void Store2(uint8_t* p, Lanes lanes) {
    const Bytes8 v = __builtin_convertvector(lanes, Bytes8);
    std::memcpy(p, &v, sizeof v);
}

// The four channels of one pixel repeated for two pixels.
inline Lanes Repeat(const uint16_t (&c)[4]) {
    return Lanes{c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]};
}

// One pixel of src over dst, its colour and alpha already modulated: the reference the two-pixel
// steps below compute the same way.
inline void Over(uint8_t* d, const uint32_t (&s)[4]) {
    const uint32_t a = s[3], rest = 255 - a;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(engine::Div255(s[c] * a) + engine::Div255(rest * d[c]));
    d[3] = static_cast<uint8_t>(a + engine::Div255(rest * d[3]));
}

}  // namespace

void BlendFill(uint8_t* dst, int dstPitch, int w, int h, Rgba8 color) {
    if (color.a == 0) return;
    const uint32_t a = color.a;
    // A premultiplied by an alpha of 255 is itself, so the fill's colour is premultiplied once.
    const uint16_t add[4] = {static_cast<uint16_t>(engine::Div255(color.r * a)),
                             static_cast<uint16_t>(engine::Div255(color.g * a)),
                             static_cast<uint16_t>(engine::Div255(color.b * a)), static_cast<uint16_t>(a)};
    const Lanes add2 = Repeat(add);
    const uint16_t rest = static_cast<uint16_t>(255 - a);
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        int x = 0;
        for (; x + 2 <= w; x += 2, d += 8) Store2(d, add2 + Div255(Load2(d) * rest));
        for (; x < w; ++x, d += 4)
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(add[c] + engine::Div255(rest * d[c]));
    }
}

void BlendModulated(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
                    Rgba8 modulation) {
    const uint16_t mod[4] = {modulation.r, modulation.g, modulation.b, modulation.a};
    const Lanes mod2 = Repeat(mod);
    const Lanes alphaLanes = Repeat({0, 0, 0, 0xFFFF});
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
        int x = 0;
        for (; x + 2 <= w; x += 2, d += 8, s += 8) {
            // Modulated (a channel times 255 / 255 is itself), then each pixel's alpha in all
            // four of its lanes.
            const Lanes t = Div255(Load2(s) * mod2);
            const Lanes a = __builtin_shufflevector(t, t, 3, 3, 3, 3, 7, 7, 7, 7);
            const Lanes premultiplied = (Div255(t * a) & ~alphaLanes) | (t & alphaLanes);
            Store2(d, premultiplied + Div255(Load2(d) * (255 - a)));
        }
        for (; x < w; ++x, d += 4, s += 4) {
            uint32_t t[4];
            for (int c = 0; c < 4; ++c) t[c] = engine::Div255(s[c] * uint32_t{mod[c]});
            Over(d, t);
        }
    }
}

void Tint(uint8_t* pixels, int pitch, int w, int h, Rgba8 tint) {
    const uint16_t mod[4] = {tint.r, tint.g, tint.b, 255};
    const Lanes mod2 = Repeat(mod);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * pitch;
        int x = 0;
        for (; x + 2 <= w; x += 2, p += 8) Store2(p, Div255(Load2(p) * mod2));
        for (; x < w; ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(engine::Div255(p[c] * uint32_t{mod[c]}));
    }
}

}  // namespace engine
