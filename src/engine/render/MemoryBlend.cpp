/*
 * Each operation walks its region row by row, taking several pixels at once in vector registers
 * where it can and finishing the row with narrower steps. The wide and narrow steps of one
 * operation must give equal bytes, or a seam would show at the column where a row passes from one
 * to the other. The blends widen bytes to 16-bit lanes, multiply, divide and narrow again; fills,
 * modulated copies and tints divide by 255, while BlendCopy shifts by 8, so their roundings are
 * not interchangeable. StretchLinear first has Sample work out the positions and weights for both
 * axes, then blends rows before columns. No state is kept between calls.
 */
#include "engine/render/MemoryBlend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Two pixels at a time: their 8 bytes widened to 16-bit lanes, where a product of two bytes
// fits. The compiler maps these onto the machine's vector registers.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes = uint16_t __attribute__((vector_size(16)));

// Stays within 16 bits for a product of two bytes: the largest, 65025, gives 65025 + 1 + 254 =
// 65280, and 65280 >> 8 is 255. The + 1 lets exact multiples come out whole: 255 gives 256 >> 8 =
// 1, while 254 gives 255 >> 8 = 0.
inline Lanes Div255(Lanes x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Reads exactly 8 bytes, so two whole pixels must be left in the row. The memcpy allows any
// alignment of p.
inline Lanes Load2(const uint8_t* p) {
    Bytes8 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Lanes);
}

// The narrowing keeps the low byte of each lane and does not saturate, so every lane must already
// be 255 or less; 256 would be stored as 0.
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
    // The two parts of a channel cannot exceed a + (255 - a) = 255, so the narrowing to a byte
    // loses nothing. With s = 200, a = 128 and d = 100: 25600 / 255 gives 100, 127 * 100 / 255
    // gives 49, and the result is 149.
    const uint32_t a = s[3], rest = 255 - a;
    // Div255 is qualified because the Lanes overload in this unnamed namespace hides the scalar
    // one from a plain call.
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(engine::Div255(s[c] * a) + engine::Div255(rest * d[c]));
    // The alpha is added as it is, not multiplied by itself as the colours are: 128 over an opaque
    // pixel gives 128 + 127 = 255, so an opaque destination stays opaque.
    d[3] = static_cast<uint8_t>(a + engine::Div255(rest * d[3]));
}

// Calls row(d, s) with the start of each of h rows of two pictures.
template <typename Row>
void ForEachRow(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int h, Row row) {
    // The row number is widened before the multiplication, so the byte offset of a far row is not
    // limited to the range of int. With h of zero or less, row is not called.
    for (int y = 0; y < h; ++y)
        row(dst + static_cast<ptrdiff_t>(y) * dstPitch, src + static_cast<ptrdiff_t>(y) * srcPitch);
}

}  // namespace

// Reduces the blend to d * (255 - a) / 255 plus a constant for each channel, since the source is
// the same for all pixels. Three loops share each row: four pixels at a time with SSE2, then two,
// then one, each going on from the x and d the one before left.
void BlendFill(uint8_t* dst, int dstPitch, int w, int h, Rgba8 color) {
    // Only a shortcut: with alpha 0 the constant is 0 and each byte would become d * 255 / 255,
    // which is d.
    if (color.a == 0) return;
    const uint32_t a = color.a;
    // A premultiplied by an alpha of 255 is itself, so the fill's colour is premultiplied once.
    const uint16_t add[4] = {static_cast<uint16_t>(engine::Div255(color.r * a)),
                             static_cast<uint16_t>(engine::Div255(color.g * a)),
                             static_cast<uint16_t>(engine::Div255(color.b * a)), static_cast<uint16_t>(a)};
    const Lanes add2 = Repeat(add);
    // Each channel's constant is at most a, and the scaled destination at most 255 - a, so their
    // sum stays within a byte in all three loops.
    const uint16_t rest = static_cast<uint16_t>(255 - a);
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic: a dimmed screen is most of a win screen's frame.
    const __m128i add4 = _mm_setr_epi16(static_cast<int16_t>(add[0]), static_cast<int16_t>(add[1]),
                                        static_cast<int16_t>(add[2]), static_cast<int16_t>(add[3]),
                                        static_cast<int16_t>(add[0]), static_cast<int16_t>(add[1]),
                                        static_cast<int16_t>(add[2]), static_cast<int16_t>(add[3]));
    const __m128i rest4 = _mm_set1_epi16(static_cast<int16_t>(rest));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    // Takes two widened pixels. The low 16 bits kept by the multiplication are the whole product,
    // which is at most 65025, and the shifts are logical, so products above 32767 are not taken
    // for negative.
    auto over = [&](__m128i lanes) {
        const __m128i x = _mm_mullo_epi16(lanes, rest4);
        const __m128i divided = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(divided, add4);
    };
#endif
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4, d += 16) {
            // The four pixels are split into two halves of 16-bit lanes, blended apart and packed
            // back in the same order. The unaligned load and store let a row begin at any address.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(d),
                _mm_packus_epi16(over(_mm_unpacklo_epi8(v, zero)), over(_mm_unpackhi_epi8(v, zero))));
        }
#endif
        for (; x + 2 <= w; x += 2, d += 8) Store2(d, add2 + Div255(Load2(d) * rest));
        for (; x < w; ++x, d += 4)
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(add[c] + engine::Div255(rest * d[c]));
    }
}

// Scales the source by the modulation first, then uses the modulated alpha both to premultiply the
// colour and to weigh the destination. Each of these steps rounds down on its own, so merging two
// of them into one division would change the bytes.
void BlendModulated(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
                    Rgba8 modulation) {
    const uint16_t mod[4] = {modulation.r, modulation.g, modulation.b, modulation.a};
    const Lanes mod2 = Repeat(mod);
    // A bit mask here, not a factor: it picks the alpha lane of each pixel, which must keep its
    // plain value while the colour lanes are multiplied by alpha.
    const Lanes alphaLanes = Repeat({0, 0, 0, 0xFFFF});
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic: a faded full-screen picture is a shop frame's
    // largest step.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i byteMax = _mm_set1_epi16(0xFF);
    const __m128i alphaOnly = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i mod4 = _mm_setr_epi16(static_cast<int16_t>(mod[0]), static_cast<int16_t>(mod[1]),
                                        static_cast<int16_t>(mod[2]), static_cast<int16_t>(mod[3]),
                                        static_cast<int16_t>(mod[0]), static_cast<int16_t>(mod[1]),
                                        static_cast<int16_t>(mod[2]), static_cast<int16_t>(mod[3]));
    auto div255 = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    auto over = [&](__m128i s16, __m128i d16) {
        // After modulation, lane 3 of each pixel is its alpha, and the two shuffles copy it over
        // that pixel's four lanes. The and/andnot pair then takes the alpha lane from t itself and
        // the colour lanes from t * a / 255.
        const __m128i t = div255(_mm_mullo_epi16(s16, mod4));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xFF), 0xFF);
        const __m128i premultiplied = _mm_or_si128(_mm_andnot_si128(alphaOnly, div255(_mm_mullo_epi16(t, a))),
                                                   _mm_and_si128(alphaOnly, t));
        return _mm_add_epi16(premultiplied, div255(_mm_mullo_epi16(d16, _mm_sub_epi16(byteMax, a))));
    };
#endif
    ForEachRow(dst, dstPitch, src, srcPitch, h, [&](uint8_t* d, const uint8_t* s) {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4, d += 16, s += 16) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            // Four transparent pixels leave the destination as it was.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaBytes), zero)) == 0xFFFF) continue;
            // The skip above looks at the source's own alpha, before modulation. A pixel whose
            // alpha only becomes 0 through the modulation comes through here and still leaves the
            // destination's value, as d * 255 / 255 is d.
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(d),
                _mm_packus_epi16(over(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                 over(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero))));
        }
#endif
        for (; x + 2 <= w; x += 2, d += 8, s += 8) {
            // Modulated (a channel times 255 / 255 is itself), then each pixel's alpha in all
            // four of its lanes.
            const Lanes t = Div255(Load2(s) * mod2);
            const Lanes a = __builtin_shufflevector(t, t, 3, 3, 3, 3, 7, 7, 7, 7);
            const Lanes premultiplied = (Div255(t * a) & ~alphaLanes) | (t & alphaLanes);
            Store2(d, premultiplied + Div255(Load2(d) * (255 - a)));
        }
        // At most one pixel is left here, for an odd width. It is modulated in 32-bit integers and
        // handed to Over, which expects values already scaled.
        for (; x < w; ++x, d += 4, s += 4) {
            uint32_t t[4];
            for (int c = 0; c < 4; ++c) t[c] = engine::Div255(s[c] * uint32_t{mod[c]});
            Over(d, t);
        }
    });
}

#if defined(__SSE2__) && defined(__MMX__)
// Divides by 256 through a shift instead of by 255, so a blend comes out slightly dark: alpha 128
// over an opaque pixel gives (255 * 128 >> 8) + (255 * 127 >> 8) = 127 + 126 = 253. Clear and
// opaque pixels must therefore bypass the arithmetic.
bool BlendCopy(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The source's factor is its alpha in the colour lanes and 255 in the alpha lane.
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, 0xFF, 0, 0, 0, 0xFF);
    const __m128i byteMax = _mm_set1_epi16(0xFF);
    auto blend = [&](__m128i s, __m128i d) {
        // The source's alpha is spread over its pixel's lanes. OR with 0xFF turns the factor in
        // the alpha lane into 255 and leaves the colour lanes at a; XOR with 0xFF gives 255 - a.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i fromSource = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLanes)), 8);
        const __m128i fromDest = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, byteMax)), 8);
        return _mm_add_epi16(fromSource, fromDest);
    };
    ForEachRow(dst, dstPitch, src, srcPitch, h, [&](uint8_t* d, const uint8_t* s) {
        int x = 0;
        for (; x + 4 <= w; x += 4, d += 16, s += 16) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i alpha = _mm_and_si128(sv, alphaBytes);
            // Each comparison yields a whole pixel of ones or zeros, so the results serve both as
            // a test for all four pixels (0xFFFF is 16 bytes set) and as masks for choosing pixel
            // by pixel below.
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaBytes);
            const int clearBits = _mm_movemask_epi8(clear), opaqueBits = _mm_movemask_epi8(opaque);
            if (clearBits == 0xFFFF) continue;
            if (opaqueBits == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
                continue;
            }
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i blended =
                _mm_packus_epi16(blend(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                 blend(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
            // A mixed group has all four pixels blended, then the exact ones put back: opaque
            // pixels from the source, clear ones from the destination. Without this an opaque 255
            // would become 255 * 255 >> 8 = 254, and a destination under a clear pixel would lose
            // one from each nonzero channel.
            __m128i out = _mm_or_si128(_mm_and_si128(opaque, sv), _mm_andnot_si128(opaque, blended));
            out = _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        }
        // Up to three pixels remain, with the same three cases as the masks above.
        for (; x < w; ++x, d += 4, s += 4) {
            const uint32_t a = s[3];
            if (a == 0) continue;
            if (a == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>((s[c] * a >> 8) + (d[c] * (255 - a) >> 8));
            d[3] = static_cast<uint8_t>((255 * a >> 8) + (d[3] * (255 - a) >> 8));
        }
    });
    return true;
}
#else
bool BlendCopy(uint8_t*, int, const uint8_t*, int, int, int) {
    return false;
}
#endif

void CopyToBgra(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
                bool keepFourthByte) {
    // These masks act on a pixel read as a little-endian 32-bit number, so the fourth byte is the
    // top one. Green stays in its place and is always taken from the source; the fourth byte comes
    // from the destination or the source, never from both.
    const uint32_t kept = keepFourthByte ? 0xFF000000u : 0;
    const uint32_t taken = 0xFF00u | (keepFourthByte ? 0 : 0xFF000000u);
#if defined(__SSE2__)
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i keptMask = _mm_set1_epi32(static_cast<int>(kept));
    const __m128i takenMask = _mm_set1_epi32(static_cast<int>(taken));
#endif
    ForEachRow(dst, dstPitch, src, srcPitch, h, [&](uint8_t* d, const uint8_t* s) {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4, d += 16, s += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i rb = _mm_and_si128(p, redBlue);
            // Red and blue trade places by shifting both ways; the half shifted out of the 32 bits
            // vanishes. The source bytes 10 20 30 40 (hex) read as 0x40302010, and with the fourth
            // byte taken the result is 0x40102030, stored as 30 20 10 40.
            __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)),
                                       _mm_and_si128(p, takenMask));
            if (keepFourthByte)
                out = _mm_or_si128(
                    out, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), keptMask));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        }
#endif
        for (; x < w; ++x, d += 4, s += 4) {
            uint32_t p = 0, q = 0;
            std::memcpy(&p, s, 4);
            // The destination is read even when its fourth byte is not wanted; kept is then 0 and
            // q adds nothing.
            std::memcpy(&q, d, 4);
            const uint32_t rb = p & 0x00FF00FFu;
            const uint32_t out = (rb << 16 | rb >> 16) | (p & taken) | (q & kept);
            std::memcpy(d, &out, 4);
        }
    });
}

// Works in place and ignores tint.a.
void Tint(uint8_t* pixels, int pitch, int w, int h, Rgba8 tint) {
    // The 255 in the alpha place makes the two-pixel step give the alpha back unchanged (x * 255 /
    // 255), matching the last loop, which does not touch the fourth byte.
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

#if defined(__SSE2__)
namespace {

// Positions in 16.16 fixed point, weights in 7 bits: where each destination pixel samples along
// one axis. The first pixels before the source's first centre take it alone (weight 0 on the
// next), those past the last but one take the last alone.
struct Samples {
    std::vector<int> index;
    std::vector<int> weight;  // of the pixel after index, out of 128
};

constexpr int kWeightOne = 128;

Samples Sample(int srcCount, int dstCount) {
    const int step =
        static_cast<int>((static_cast<uint32_t>(srcCount) << 16) / static_cast<uint32_t>(dstCount));
    // The first destination centre, rounded as SDL rounds it, less half a pixel.
    const int64_t half = int64_t{step} * 0x8000;
    int fp = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
    Samples s;
    s.index.resize(static_cast<size_t>(dstCount));
    s.weight.resize(static_cast<size_t>(dstCount));
    for (int i = 0; i < dstCount; ++i, fp += step) {
        const int index = static_cast<int>(static_cast<uint32_t>(fp) >> 16);
        // This test has to come first: a negative fp shifted as unsigned gives a large index,
        // which the next branch would take for a place past the end.
        if (fp < 0) {
            s.index[i] = 0;
            s.weight[i] = 0;
        } else if (index > srcCount - 2) {
            s.index[i] = srcCount - 2;
            s.weight[i] = kWeightOne;
        } else {
            s.index[i] = index;
            // Keeps the top 7 of the 16 fraction bits, so 0.75 becomes 96. The weight is at most
            // 127 here, which leaves 128 to mean that the last pixel is taken alone.
            s.weight[i] = static_cast<int>(static_cast<uint32_t>(fp >> 9) & (kWeightOne - 1));
        }
    }
    return s;
}

}  // namespace

// Goes through each destination row in two passes: two source rows are blended into 16-bit values,
// then neighbouring columns of those are blended and divided once. dst is the start of the whole
// picture even for a band, since rows are addressed by their full y, and the buffers belong to the
// call.
bool StretchLinear(const uint8_t* src, int srcPitch, int sw, int sh, uint8_t* dst, int dstPitch, int dw,
                   int dh, int firstRow, int rowCount) {
    if (sw < 2 || sh < 2 || dw <= 0 || dh <= 0) return false;
    // The band is cut to the picture at both ends; one that lies wholly outside writes nothing and
    // still returns true.
    const int endRow = rowCount < 0 ? dh : std::min(dh, firstRow + rowCount);
    const Samples cols = Sample(sw, dw);
    const Samples rows = Sample(sh, dh);
    // A row blended from its two source rows, each channel as 16 bits and not yet divided.
    const int first = cols.index.front(), last = cols.index.back() + 1;
    std::vector<uint16_t> blended(static_cast<size_t>(sw) * 4 + 8);
    // Each destination column's two weights, repeated for the four channels.
    std::vector<int32_t> weights(static_cast<size_t>(dw) * 4);
    for (int i = 0; i < dw; ++i)
        for (int c = 0; c < 4; ++c)
            weights[static_cast<size_t>(i) * 4 + c] = (cols.weight[i] << 16) | (kWeightOne - cols.weight[i]);
    const __m128i zero = _mm_setzero_si128();
    for (int y = std::max(0, firstRow); y < endRow; ++y) {
        // Rows before the first centre and past the last take one source row alone.
        const int r = rows.index[y];
        const int w1 = rows.weight[y];
        const bool alone = w1 == 0 || w1 == kWeightOne;
        // A weight of 128 means the lower row by itself, hence r + 1. A row taken alone is still
        // multiplied by 128, so its values have the same scale as blended ones: 100 and 200 at
        // weight 32 give 100 * 96 + 200 * 32 = 16000, which is 125 * 128.
        const int top = w1 == kWeightOne ? r + 1 : r;
        const uint8_t* row0 = src + static_cast<ptrdiff_t>(top) * srcPitch;
        const uint8_t* row1 = alone ? row0 : row0 + srcPitch;
        const __m128i k0 = _mm_set1_epi16(static_cast<int16_t>(alone ? kWeightOne : kWeightOne - w1));
        const __m128i k1 = _mm_set1_epi16(static_cast<int16_t>(alone ? 0 : w1));
        int x = first;
        for (; x + 2 <= last + 1; x += 2) {
            __m128i a, b;
            a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + x * 4));
            b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + x * 4));
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), k0),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), k1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(blended.data() + x * 4), v);
        }
        // Takes the last column when their number is odd, with the weights of the vector step.
        for (; x <= last; ++x)
            for (int c = 0; c < 4; ++c)
                blended[static_cast<size_t>(x) * 4 + c] =
                    static_cast<uint16_t>(row0[x * 4 + c] * (alone ? kWeightOne : kWeightOne - w1) +
                                          row1[x * 4 + c] * (alone ? 0 : w1));
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        // The two neighbours' channels side by side, each pair weighed and added at once; two
        // destination pixels at a time.
        auto weigh = [&](int i) {
            // Loads the pixel at index and the one after it, four 16-bit channels each.
            const __m128i pair =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(blended.data() + cols.index[i] * 4));
            const __m128i sides = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
            const __m128i weight = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(weights.data() + static_cast<size_t>(i) * 4));
            // Both passes weigh out of 128, so 14 bits come off at the end, rounding down. The
            // multiplication is signed, which holds because a blended value is at most 255 * 128 =
            // 32640. With 16000 and 6400 at weight 96: 16000 * 32 + 6400 * 96 = 1126400, and >> 14
            // gives 68.
            return _mm_srli_epi32(_mm_madd_epi16(sides, weight), 14);
        };
        int i = 0;
        for (; i + 2 <= dw; i += 2) {
            const __m128i two = _mm_packs_epi32(weigh(i), weigh(i + 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(two, zero));
        }
        // An odd last pixel is written as 4 bytes only; the 8-byte store above would run past the
        // end of the row.
        if (i < dw) {
            const uint32_t one = static_cast<uint32_t>(
                _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(weigh(i), zero), zero)));
            std::memcpy(out + i * 4, &one, 4);
        }
    }
    return true;
}
#else
// Without SSE2 nothing is written, and the caller has to scale the picture another way.
bool StretchLinear(const uint8_t*, int, int, int, uint8_t*, int, int, int, int, int) {
    return false;
}
#endif

}  // namespace engine
