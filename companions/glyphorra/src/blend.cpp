/*
 * Turns glyph coverage into colour on the caller's pixels in two steps. A 256-entry table first
 * folds opacity and the colour's alpha into one weight per coverage value, so the pixel loop needs
 * just a lookup and a blend. The loop then clips the image to the target and blends row by row,
 * four pixels at a time where SSE2 exists and singly for the rest. Both paths must round alike, or
 * glyph edges would differ with their position in the row.
 */
#include "companions/glyphorra/src/blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyphorra {

// Adding the top bit stretches 0..255 to 0..256, so full coverage reaches exactly 256 and a shift
// by 8 replaces a division. Coverage 128 at opacity 256 with colour alpha 128 gives 129, then 129
// * 129 >> 8 = 65. At opacity 512, coverage 100 gives 200 and coverage 128 is cut from 258 to 256.
WeightTable BlendWeights(int opacity, std::uint32_t colour) {
    WeightTable w{};
    const int ca = static_cast<int>(colour >> 24);
    const int colourAlpha = ca + (ca >> 7); // 0..256
    opacity = std::clamp(opacity, 0, 1 << 16);
    for (int cov = 0; cov < 256; ++cov) {
        int a = std::min(256, ((cov + (cov >> 7)) * opacity) >> 8);
        a = (a * colourAlpha) >> 8;
        w[static_cast<std::size_t>(cov)] = static_cast<std::uint16_t>(a);
    }
    return w;
}

void BlendCoverage(const PixelTarget& t, const Coverage& c, int x, int y, std::uint32_t colour,
                   const WeightTable& weights) {
    // Weights never fall as coverage rises, so a zero last entry means the whole table is zero.
    if (c.Empty() || !t.Pixels || weights[255] == 0) return;
    const int x0 = x + c.Left, y0 = y + c.Top;
    // Clips in image coordinates: a 10-wide image at x0 = -3 on a 5-wide target keeps columns
    // 3..7, which land on pixels 0..4.
    const int sx0 = std::max(0, -x0), sy0 = std::max(0, -y0);
    const int sx1 = std::min(c.Width, t.Width - x0), sy1 = std::min(c.Height, t.Height - y0);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    // Two channels per multiply: d * (256 - w) + s * w stays below 2^16 in each lane, and the
    // shift by 8 gives exactly d + (s - d) * w / 256 rounded down.
    const std::uint32_t srcRB = colour & 0x00FF00FFu;
    // The alpha lane is a full 255 because the colour's own alpha is already in the weight;
    // blending an opaque source this way keeps the destination premultiplied.
    const std::uint32_t srcAG = ((colour >> 8) & 0xFFu) | 0x00FF0000u;
    const std::uint32_t solid = 0xFF000000u | (colour & 0xFFFFFFu);
    auto blendOne = [&](std::uint32_t& d, std::uint32_t w) {
        if (w == 0) return;
        if (w == 256) {
            d = solid;
            return;
        }
        const std::uint32_t inv = 256 - w;
        const std::uint32_t rb = (((d & 0x00FF00FFu) * inv + srcRB * w) >> 8) & 0x00FF00FFu;
        const std::uint32_t ag = ((((d >> 8) & 0x00FF00FFu) * inv + srcAG * w) >> 8) & 0x00FF00FFu;
        d = rb | (ag << 8);
    };
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; the same arithmetic as blendOne, exactly.
    const __m128i zero = _mm_setzero_si128();
    const __m128i src16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(solid)), zero);
    const __m128i src = _mm_unpacklo_epi64(src16, src16);
    const __m128i full = _mm_set1_epi16(256);
#endif
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint8_t* cov = &c.Alpha[static_cast<std::size_t>(sy) * c.Width];
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(t.Pixels) +
                                                     static_cast<std::ptrdiff_t>(y0 + sy) * t.Stride) +
                    x0;
        int sx = sx0;
#if defined(__SSE2__)
        for (; sx + 4 <= sx1; sx += 4) {
            std::uint32_t four;
            std::memcpy(&four, cov + sx, 4);
            if (four == 0) continue;
            const int w0 = weights[cov[sx]], w1 = weights[cov[sx + 1]];
            const int w2 = weights[cov[sx + 2]], w3 = weights[cov[sx + 3]];
            // The intrinsic takes the highest lane first, so w0 fills the low four lanes, the
            // channels of the first pixel.
            const __m128i wLo =
                _mm_set_epi16(static_cast<short>(w1), static_cast<short>(w1), static_cast<short>(w1),
                              static_cast<short>(w1), static_cast<short>(w0), static_cast<short>(w0),
                              static_cast<short>(w0), static_cast<short>(w0));
            const __m128i wHi =
                _mm_set_epi16(static_cast<short>(w3), static_cast<short>(w3), static_cast<short>(w3),
                              static_cast<short>(w3), static_cast<short>(w2), static_cast<short>(w2),
                              static_cast<short>(w2), static_cast<short>(w2));
            __m128i* p = reinterpret_cast<__m128i*>(row + sx);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
            // The sum peaks at 255 * 256 = 65280, which fits an unsigned lane; the shift must
            // therefore be the logical one.
            const __m128i rLo = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(full, wLo)), _mm_mullo_epi16(src, wLo)), 8);
            const __m128i rHi = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(full, wHi)), _mm_mullo_epi16(src, wHi)), 8);
            _mm_storeu_si128(p, _mm_packus_epi16(rLo, rHi));
        }
#endif
        for (; sx < sx1; ++sx) blendOne(row[sx], weights[cov[sx]]);
    }
}

} // namespace glyphorra
