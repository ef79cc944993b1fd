#include "render/row_ops.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rowops {
namespace {

inline std::uint32_t FillAlphaPixel(std::uint32_t d, std::uint32_t ca[4], std::uint32_t inv) {
    std::uint32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= ((((d >> (8 * i)) & 0xFF) * inv + ca[i]) >> 8) << (8 * i);
    return r;
}

inline std::uint32_t OverPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t inv = 255 - (s >> 24);
    std::uint32_t r = 0;
    for (int i = 0; i < 32; i += 8) {
        std::uint32_t v = ((s >> i) & 0xFF) + ((((d >> i) & 0xFF) + 1) * inv >> 8);
        r |= (v > 255 ? 255 : v) << i;
    }
    return r;
}

inline std::uint32_t ScalePixel(std::uint32_t s, std::uint32_t alpha) {
    std::uint32_t r = 0;
    for (int i = 0; i < 32; i += 8) r |= ((((s >> i) & 0xFF) * alpha) >> 8) << i;
    return r;
}

#if defined(__SSE2__)
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i c255 = _mm_set1_epi16(255);
    // 255 - alpha of each pixel, spread over its four 16-bit lanes.
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    __m128i alo = _mm_unpacklo_epi32(a, a);
    __m128i ahi = _mm_unpackhi_epi32(a, a);
    alo = _mm_sub_epi16(c255, alo);
    ahi = _mm_sub_epi16(c255, ahi);
    __m128i dlo = _mm_add_epi16(_mm_unpacklo_epi8(d, zero), one);
    __m128i dhi = _mm_add_epi16(_mm_unpackhi_epi8(d, zero), one);
    dlo = _mm_srli_epi16(_mm_mullo_epi16(dlo, alo), 8);
    dhi = _mm_srli_epi16(_mm_mullo_epi16(dhi, ahi), 8);
    return _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi));
}

inline __m128i Scale4(__m128i s, __m128i alpha16) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), alpha16), 8);
    __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), alpha16), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

} // namespace

void Fill32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    std::size_t i = 0;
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

void FillAlpha32(std::uint32_t* row, std::size_t count, std::uint32_t colour, std::int32_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const std::uint32_t inv = 256 - a;
    std::uint32_t ca[4];
    for (int i = 0; i < 4; ++i) ca[i] = ((colour >> (8 * i)) & 0xFF) * a;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vinv = _mm_set1_epi16(static_cast<short>(inv));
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
    for (; i < count; ++i) row[i] = FillAlphaPixel(row[i], ca, inv);
}

void AddSat32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_adds_epu8(d, c));
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t r = 0;
        for (int k = 0; k < 32; k += 8) {
            std::uint32_t v = ((row[i] >> k) & 0xFF) + ((colour >> k) & 0xFF);
            r |= (v > 255 ? 255 : v) << k;
        }
        row[i] = r;
    }
}

void SubSat32(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_subs_epu8(d, c));
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t r = 0;
        for (int k = 0; k < 32; k += 8) {
            std::int32_t v = static_cast<std::int32_t>((row[i] >> k) & 0xFF) -
                             static_cast<std::int32_t>((colour >> k) & 0xFF);
            r |= static_cast<std::uint32_t>(v < 0 ? 0 : v) << k;
        }
        row[i] = r;
    }
}

void SourceOver32(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Over4(s, d));
    }
#endif
    for (; i < count; ++i) dst[i] = OverPixel(src[i], dst[i]);
}

void SourceOverScaled32(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::int32_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a));
    for (; i + 4 <= count; i += 4) {
        __m128i s = Scale4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), va);
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Over4(s, d));
    }
#endif
    for (; i < count; ++i) dst[i] = OverPixel(ScalePixel(src[i], a), dst[i]);
}

void Lerp8(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, std::int32_t alpha) {
    for (std::size_t i = 0; i < bytes; ++i)
        dst[i] =
            static_cast<std::uint8_t>(dst[i] + ((static_cast<std::int32_t>(src[i]) - dst[i]) * alpha >> 8));
}

void Blend255(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, std::int32_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const std::uint32_t inv = 255 - a;
    for (std::size_t i = 0; i < bytes; ++i)
        dst[i] = static_cast<std::uint8_t>((src[i] * a + dst[i] * inv) / 255);
}

} // namespace rowops
