/*
 * Fills, blends and saturates runs of pixels, by single rows or whole rectangles. Where a row has
 * several paths, the widest instructions run first and the index i carries on: AVX2 helpers report
 * how far they got, SSE2 takes the next blocks and a scalar loop the rest. The paths of one
 * operation have to round alike, or the end of a row would show another shade than its start.
 * Alpha runs from 0 to 256 in the blends that shift by 8, and from 0 to 255 in Blend255. Strides
 * are in bytes, and vector loads and stores accept unaligned rows.
 */
#include "render/row_ops.h"

#include "render/dib.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
// Gates the AVX2 helpers at compile time. They carry a target attribute of their own, so the rest
// of the file can be built for processors without AVX2, and HaveAvx2 has to be asked before one is
// called.
#define VX_ROWOPS_AVX2 1
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rowops {
namespace {

// Blends one pixel from a colour already multiplied by alpha. Since alpha and inv add up to 256, a
// channel's sum is at most 255 * 256 = 65280, which also fits the 16-bit lanes of the vector
// paths. Destination 100, colour 200 and alpha 64 give (100 * 192 + 12800) >> 8 = 125.
inline std::uint32_t FillAlphaPixel(std::uint32_t d, const std::uint32_t ca[4], std::uint32_t inv) {
    std::uint32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= ((((d >> (8 * i)) & 0xFF) * inv + ca[i]) >> 8) << (8 * i);
    return r;
}

// Scales all four bytes, the alpha byte included. An alpha of 256 changes nothing, while 128 turns
// 255 into 127.
inline std::uint32_t ScalePixel(std::uint32_t s, std::uint32_t alpha) {
    std::uint32_t r = 0;
    for (int i = 0; i < 32; i += 8) r |= ((((s >> i) & 0xFF) * alpha) >> 8) << i;
    return r;
}

#if defined(__SSE2__)
// Computes s + ((d + 1) * (255 - alpha) >> 8) per byte, with s added unscaled, as premultiplied
// colours need. The added 1 makes a fully transparent source leave d exactly as it was: for d =
// 100, 101 * 255 >> 8 is 100. The largest product, 256 * 255, still fits 16 bits.
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i c255 = _mm_set1_epi16(255);
    // 255 - alpha of each pixel, spread over its four 16-bit lanes.
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    // Doubling each 32-bit lane gives every pixel four equal 16-bit alphas, matching the four
    // channels that the byte unpacking below produces.
    __m128i alo = _mm_unpacklo_epi32(a, a);
    __m128i ahi = _mm_unpackhi_epi32(a, a);
    alo = _mm_sub_epi16(c255, alo);
    ahi = _mm_sub_epi16(c255, ahi);
    __m128i dlo = _mm_add_epi16(_mm_unpacklo_epi8(d, zero), one);
    __m128i dhi = _mm_add_epi16(_mm_unpackhi_epi8(d, zero), one);
    dlo = _mm_srli_epi16(_mm_mullo_epi16(dlo, alo), 8);
    dhi = _mm_srli_epi16(_mm_mullo_epi16(dhi, ahi), 8);
    // The saturating add keeps a channel at 255 if a source colour is larger than its alpha
    // allows, instead of wrapping round to dark.
    return _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi));
}

// Vector form of ScalePixel for four pixels; alpha16 holds a value up to 256 in each lane, so the
// products stay below 65536.
inline __m128i Scale4(__m128i s, __m128i alpha16) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), alpha16), 8);
    __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), alpha16), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

void FillAlphaRowSse2(std::uint32_t* row, std::size_t count, const std::uint32_t ca[4], std::uint32_t inv) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vinv = _mm_set1_epi16(static_cast<short>(inv));
    // Premultiplied values can exceed 32767 and turn negative as short. That does no harm, as the
    // bits are kept, the sums work modulo 65536 and the right shift is a logical one.
    const __m128i vca =
        _mm_setr_epi16(static_cast<short>(ca[0]), static_cast<short>(ca[1]), static_cast<short>(ca[2]),
                       static_cast<short>(ca[3]), static_cast<short>(ca[0]), static_cast<short>(ca[1]),
                       static_cast<short>(ca[2]), static_cast<short>(ca[3]));
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), vinv), vca), 8);
        __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), vinv), vca), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // The last pixels use the same formula as the vector loop, so no seam shows; without SSE2 this
    // loop does the whole row.
    for (; i < count; ++i) row[i] = FillAlphaPixel(row[i], ca, inv);
}

#if defined(VX_ROWOPS_AVX2)
// Eight pixels a step where the processor has AVX2; chosen once at run time.
bool HaveAvx2() {
    // A function-local static, so the processor is queried on the first call and the answer kept.
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// Returns the number of pixels written, a multiple of 8; the caller has to fill the remaining 0 to
// 7.
__attribute__((target("avx2"))) std::size_t FillAvx2(std::uint32_t* row, std::size_t count,
                                                     std::uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 8), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 16), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 24), c);
    }
    for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), c);
    return i;
}

// Whole rectangles: the per-row set-up is what small fills spend their time on.
__attribute__((target("avx2"))) void FillRectAvx2(std::uint8_t* first, std::int64_t stride, std::size_t count,
                                                  std::size_t rows, std::uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    for (std::size_t y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(first + static_cast<std::int64_t>(y) * stride);
        std::size_t i = 0;
        for (; i + 32 <= count; i += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 8), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 16), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 24), c);
        }
        for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), c);
        // Unlike FillAvx2, this finishes each row itself, so the caller has nothing left to do.
        for (; i < count; ++i) row[i] = colour;
    }
}

// (d * inv + c * alpha) >> 8 per byte, even and odd bytes each in their own 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i BlendEvenOdd(__m256i d, __m256i vinv, __m256i caEven,
                                                            __m256i caOdd) {
    // Keeps bytes 0 and 2 of each pixel, and the shift below brings bytes 1 and 3 down, so each
    // has room for a 16-bit product.
    const __m256i even = _mm256_and_si256(d, _mm256_set1_epi16(0x00FF));
    const __m256i odd = _mm256_srli_epi16(d, 8);
    const __m256i e = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(even, vinv), caEven), 8);
    // The odd results already sit in the upper byte of their lane, where they belong, so masking
    // off the low byte replaces a shift down and back up.
    const __m256i o = _mm256_and_si256(_mm256_add_epi16(_mm256_mullo_epi16(odd, vinv), caOdd),
                                       _mm256_set1_epi16(static_cast<short>(0xFF00)));
    return _mm256_or_si256(e, o);
}

// Even and odd bytes in their own 16-bit lanes: no unpacking, so no shuffle-port traffic. The
// constants are made once for the whole rectangle, and the next row is fetched while this one
// is blended, since rows of a surface lie a stride apart and defeat the sequential prefetcher.
__attribute__((target("avx2"))) void FillAlphaRectAvx2(std::uint8_t* first, std::int64_t stride,
                                                       std::size_t count, std::size_t rows,
                                                       const std::uint32_t ca[4], std::uint32_t inv) {
    const __m256i vinv = _mm256_set1_epi16(static_cast<short>(inv));
    // Channels 0 and 2 go with the even bytes, 1 and 3 with the odd ones. Each value is at most
    // 65280, so the lower one does not spill into the upper half.
    const __m256i caEven = _mm256_set1_epi32(static_cast<int>(ca[0] | ca[2] << 16));
    const __m256i caOdd = _mm256_set1_epi32(static_cast<int>(ca[1] | ca[3] << 16));
    const std::size_t bytes = count * 4;
    for (std::size_t y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(first + static_cast<std::int64_t>(y) * stride);
        // The last row has no successor to fetch. The step of 64 bytes is one cache line.
        if (y + 1 < rows)
            for (std::size_t b = 0; b < bytes; b += 64)
                _mm_prefetch(reinterpret_cast<const char*>(row) + stride + static_cast<std::int64_t>(b),
                             _MM_HINT_T0);
        std::size_t i = 0;
        for (; i + 16 <= count; i += 16) {
            const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i + 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), BlendEvenOdd(d0, vinv, caEven, caOdd));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 8),
                                BlendEvenOdd(d1, vinv, caEven, caOdd));
        }
        for (; i + 8 <= count; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                                BlendEvenOdd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)),
                                             vinv, caEven, caOdd));
        // Up to seven pixels are left here, blended with the same arithmetic as the vectors.
        for (; i < count; ++i) row[i] = FillAlphaPixel(row[i], ca, inv);
    }
}

// Over4 for eight pixels. The 256-bit unpack and pack instructions work within each 128-bit half,
// and because both do, the pixels come back in their original order.
__attribute__((target("avx2"))) inline __m256i Over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i c255 = _mm256_set1_epi16(255);
    __m256i a = _mm256_srli_epi32(s, 24);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i alo = _mm256_sub_epi16(c255, _mm256_unpacklo_epi32(a, a));
    const __m256i ahi = _mm256_sub_epi16(c255, _mm256_unpackhi_epi32(a, a));
    __m256i dlo = _mm256_add_epi16(_mm256_unpacklo_epi8(d, zero), one);
    __m256i dhi = _mm256_add_epi16(_mm256_unpackhi_epi8(d, zero), one);
    dlo = _mm256_srli_epi16(_mm256_mullo_epi16(dlo, alo), 8);
    dhi = _mm256_srli_epi16(_mm256_mullo_epi16(dhi, ahi), 8);
    return _mm256_adds_epu8(s, _mm256_packus_epi16(dlo, dhi));
}

// Blends blocks of eight pixels and returns how many were done, leaving up to seven to the caller.
// An alpha of 256 stands for an unscaled source.
__attribute__((target("avx2"))) std::size_t SourceOverAvx2(std::uint32_t* dst, const std::uint32_t* src,
                                                           std::size_t count, std::uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i va = _mm256_set1_epi16(static_cast<short>(alpha));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // Scaling by 256 would change nothing, so the unscaled case saves the two multiplications.
        if (alpha < 256) {
            __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), va), 8);
            __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), va), 8);
            s = _mm256_packus_epi16(lo, hi);
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Over8(s, d));
    }
    return i;
}

// (s * a + d * (255 - a)) / 255, the division exact as (x + 1 + (x >> 8)) >> 8 below 65536.
__attribute__((target("avx2"))) inline __m256i Div255(__m256i x) {
    // For the largest input, 255 * 255 = 65025, the sum is 65025 + 1 + 254 = 65280, which stays
    // inside the lane and gives 255. Around the first step, 254 gives 0 and 255 gives 1.
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// Counts in bytes rather than pixels, since every byte gets the same treatment whatever the
// channel layout. Returns the bytes done, a multiple of 32.
__attribute__((target("avx2"))) std::size_t Blend255Avx2(std::uint8_t* dst, const std::uint8_t* src,
                                                         std::size_t bytes, std::uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i va = _mm256_set1_epi16(static_cast<short>(alpha));
    // The two weights add up to 255, so the weighted sum cannot exceed 65025, the range Div255 is
    // given.
    const __m256i vinv = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = Div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), va),
                                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), vinv)));
        __m256i hi = Div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), va),
                                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), vinv)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

} // namespace

void Fill32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    // Four equal bytes are what memset does best.
    if ((colour & 0xFF) * 0x01010101u == colour) {
        // The multiplication repeats the low byte four times: 0x7F gives 0x7F7F7F7F, and equality
        // with the colour means that one byte value describes it completely.
        std::memset(row, static_cast<int>(colour & 0xFF), count * 4);
        return;
    }
    std::size_t i = 0;
#if defined(VX_ROWOPS_AVX2)
    // At most seven pixels remain after this, so the 16-pixel loop below is passed over and the
    // 4-pixel one runs once at most.
    if (HaveAvx2()) i = FillAvx2(row, count, colour);
#endif
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 8), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 12), c);
    }
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), c);
#endif
    for (; i < count; ++i) row[i] = colour;
}

// Fills rows that start stride bytes apart, leaving the bytes between the end of one row and the
// start of the next untouched.
void FillRect32(std::uint8_t* first, std::int64_t stride, std::size_t count, std::size_t rows,
                std::uint32_t colour) {
#if defined(VX_ROWOPS_AVX2)
    // Colours of four equal bytes are sent to Fill32 instead, which hands them to memset row by
    // row.
    if ((colour & 0xFF) * 0x01010101u != colour && HaveAvx2()) {
        FillRectAvx2(first, stride, count, rows, colour);
        return;
    }
#endif
    for (std::size_t y = 0; y < rows; ++y)
        Fill32(reinterpret_cast<std::uint32_t*>(first + static_cast<std::int64_t>(y) * stride), count,
               colour);
}

// Repeats four pixels along the row, with pattern[0] landing on row[0]; to shift the phase a
// caller rotates the pattern.
void FillPattern32(std::uint32_t* row, std::size_t count, const std::uint32_t pattern[4]) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 8), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 12), p);
    }
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), p);
#endif
    // The vector loops advance in multiples of four, so i & 3 picks up the pattern without a
    // break.
    for (; i < count; ++i) row[i] = pattern[i & 3];
}

void FillAlpha32(std::uint32_t* row, std::size_t count, std::uint32_t colour, std::int32_t alpha) {
    // The stride of 0 has no effect, because with one row the next row's address is not used.
    FillAlphaRect32(reinterpret_cast<std::uint8_t*>(row), 0, count, 1, colour, alpha);
}

// Alpha has to lie in 0..256, otherwise inv wraps round. At 0 the destination keeps its value, and
// at 256 it becomes exactly the colour. The fourth byte is blended like the other three.
void FillAlphaRect32(std::uint8_t* first, std::int64_t stride, std::size_t count, std::size_t rows,
                     std::uint32_t colour, std::int32_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const std::uint32_t inv = 256 - a;
    std::uint32_t ca[4];
    // The colour's share is the same for every pixel, so it is multiplied once here and then just
    // added.
    for (int i = 0; i < 4; ++i) ca[i] = ((colour >> (8 * i)) & 0xFF) * a;
#if defined(VX_ROWOPS_AVX2)
    if (HaveAvx2()) {
        FillAlphaRectAvx2(first, stride, count, rows, ca, inv);
        return;
    }
#endif
    for (std::size_t y = 0; y < rows; ++y)
        FillAlphaRowSse2(reinterpret_cast<std::uint32_t*>(first + static_cast<std::int64_t>(y) * stride),
                         count, ca, inv);
}

namespace {

// Adds or subtracts the colour from every byte of the row, clamped to 0..255.
template <bool Add>
void SaturateRow32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                         Add ? _mm_adds_epu8(d, c) : _mm_subs_epu8(d, c));
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t r = 0;
        for (int k = 0; k < 32; k += 8) {
            const std::int32_t a = static_cast<std::int32_t>((row[i] >> k) & 0xFF);
            const std::int32_t b = static_cast<std::int32_t>((colour >> k) & 0xFF);
            // The channels are widened to signed integers, so 50 - 80 is -30 and clamps to 0, and
            // 200 + 100 clamps to 255, as the saturating instructions do.
            r |= static_cast<std::uint32_t>(std::clamp(Add ? a + b : a - b, 0, 255)) << k;
        }
        row[i] = r;
    }
}

} // namespace

void AddSat32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    SaturateRow32<true>(row, count, colour);
}

void SubSat32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    SaturateRow32<false>(row, count, colour);
}

// Puts premultiplied source pixels over the destination in place, in blocks of eight, four and one
// as far as the processor and the count allow.
void SourceOver32(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
    std::size_t i = 0;
#if defined(VX_ROWOPS_AVX2)
    if (HaveAvx2()) i = SourceOverAvx2(dst, src, count, 256);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Over4(s, d));
    }
#endif
    // SourceOverPixel has to match the rounding of Over4 and Over8, as it finishes the same row.
    for (; i < count; ++i) dst[i] = SourceOverPixel(src[i], dst[i]);
}

// Fades the source by alpha, 0 to 256, before laying it over. Colour and alpha bytes shrink
// together, which keeps the source premultiplied: at alpha 128 an opaque white pixel becomes 127
// in all four bytes, and the destination is then weighted with 255 - 127 = 128.
void SourceOverScaled32(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::int32_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    std::size_t i = 0;
#if defined(VX_ROWOPS_AVX2)
    if (HaveAvx2()) i = SourceOverAvx2(dst, src, count, a);
#endif
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a));
    for (; i + 4 <= count; i += 4) {
        __m128i s = Scale4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), va);
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Over4(s, d));
    }
#endif
    for (; i < count; ++i) dst[i] = SourceOverPixel(ScalePixel(src[i], a), dst[i]);
}

// Moves each byte towards src by alpha / 256; 0 keeps dst and 256 gives src. The shift rounds down
// for negative differences as well, so with dst 100, src 99 and alpha 1 the step is -1 and the
// result is 99.
void Lerp8(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, std::int32_t alpha) {
    for (std::size_t i = 0; i < bytes; ++i)
        dst[i] =
            static_cast<std::uint8_t>(dst[i] + ((static_cast<std::int32_t>(src[i]) - dst[i]) * alpha >> 8));
}

// Mixes with weights out of 255, so alpha must lie in 0..255 or inv wraps round. Source 200 over
// 100 with alpha 51 gives (10200 + 20400) / 255 = 120.
void Blend255(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, std::int32_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const std::uint32_t inv = 255 - a;
    std::size_t i = 0;
#if defined(VX_ROWOPS_AVX2)
    if (HaveAvx2()) i = Blend255Avx2(dst, src, bytes, a);
#endif
    // The truncating division yields the same values as Div255, so the tail matches the vector
    // blocks.
    for (; i < bytes; ++i) dst[i] = static_cast<std::uint8_t>((src[i] * a + dst[i] * inv) / 255);
}

} // namespace rowops
