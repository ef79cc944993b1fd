#include "companions/glyphorra/src/blend.h"

#include <algorithm>

namespace glyphorra {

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
    if (c.Empty() || !t.Pixels || weights[255] == 0) return;
    const int x0 = x + c.Left, y0 = y + c.Top;
    const int sx0 = std::max(0, -x0), sy0 = std::max(0, -y0);
    const int sx1 = std::min(c.Width, t.Width - x0), sy1 = std::min(c.Height, t.Height - y0);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    // Two channels per multiply: d * (256 - w) + s * w stays below 2^16 in each lane, and the
    // shift by 8 gives exactly d + (s - d) * w / 256 rounded down.
    const std::uint32_t srcRB = colour & 0x00FF00FFu;
    const std::uint32_t srcAG = ((colour >> 8) & 0xFFu) | 0x00FF0000u;
    const std::uint32_t solid = 0xFF000000u | (colour & 0xFFFFFFu);
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint8_t* src = &c.Alpha[static_cast<std::size_t>(sy) * c.Width];
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(t.Pixels) +
                                                     static_cast<std::ptrdiff_t>(y0 + sy) * t.Stride) +
                    x0;
        for (int sx = sx0; sx < sx1; ++sx) {
            const std::uint32_t w = weights[src[sx]];
            if (w == 0) continue;
            std::uint32_t& d = row[sx];
            if (w == 256) {
                d = solid;
                continue;
            }
            const std::uint32_t inv = 256 - w;
            const std::uint32_t rb = (((d & 0x00FF00FFu) * inv + srcRB * w) >> 8) & 0x00FF00FFu;
            const std::uint32_t ag = ((((d >> 8) & 0x00FF00FFu) * inv + srcAG * w) >> 8) & 0x00FF00FFu;
            d = rb | (ag << 8);
        }
    }
}

} // namespace glyphorra
