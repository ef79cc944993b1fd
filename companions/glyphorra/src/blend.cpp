#include "companions/glyphorra/src/blend.h"

#include <algorithm>

namespace glyphorra {

void BlendCoverage(const PixelTarget& t, const Coverage& c, int x, int y, std::uint32_t colour, int opacity) {
    if (c.Empty() || opacity <= 0 || !t.Pixels) return;
    const int ca = static_cast<int>(colour >> 24);
    const int colourAlpha = ca + (ca >> 7); // 0..256
    if (colourAlpha == 0) return;
    const int x0 = x + c.Left, y0 = y + c.Top;
    const int sx0 = std::max(0, -x0), sy0 = std::max(0, -y0);
    const int sx1 = std::min(c.Width, t.Width - x0), sy1 = std::min(c.Height, t.Height - y0);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const int sr = (colour >> 16) & 255, sg = (colour >> 8) & 255, sb = colour & 255;
    const std::uint32_t solid = 0xFF000000u | (colour & 0xFFFFFFu);
    const bool opaque = colourAlpha == 256;
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint8_t* src = &c.Alpha[static_cast<std::size_t>(sy) * c.Width];
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(t.Pixels) +
                                                     static_cast<std::ptrdiff_t>(y0 + sy) * t.Stride) +
                    x0;
        for (int sx = sx0; sx < sx1; ++sx) {
            const int cov = src[sx];
            if (cov == 0) continue;
            int a = std::min(256, ((cov + (cov >> 7)) * opacity) >> 8);
            if (!opaque) a = (a * colourAlpha) >> 8;
            if (a <= 0) continue;
            std::uint32_t& d = row[sx];
            if (a == 256) {
                d = solid;
                continue;
            }
            const int db = d & 255, dg = (d >> 8) & 255, dr = (d >> 16) & 255, da = d >> 24;
            const int nb = db + (((sb - db) * a) >> 8);
            const int ng = dg + (((sg - dg) * a) >> 8);
            const int nr = dr + (((sr - dr) * a) >> 8);
            const int na = da + (((255 - da) * a) >> 8);
            d = static_cast<std::uint32_t>(nb | (ng << 8) | (nr << 16)) |
                (static_cast<std::uint32_t>(na) << 24);
        }
    }
}

} // namespace glyphorra
