#include "controls/frames/frame_raster.h"

#include "render/dib.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The colour of one row, straight, channels 0..255 in memory order B G R A.
struct RowColour {
    float c[4];
};

RowColour ColourAt(const TRowPaint& p, double y) {
    RowColour c{{float(p.Solid & 0xFF), float((p.Solid >> 8) & 0xFF), float((p.Solid >> 16) & 0xFF),
                 float(p.Solid >> 24)}};
    if (!p.Ramp) return c;
    const double span = p.Y1 - p.Y0;
    const double t = std::clamp(span != 0 ? (y - p.Y0) / span : 0.0, 0.0, 1.0);
    // The entry of a 256-entry ramp that the row would read.
    const double entry = std::floor(t * 255 + 0.5) / 255;
    const double bent = p.Curve == 0 ? entry : std::pow(entry, std::exp(-2.0 * p.Curve));
    const float raise = float(p.From + (double(p.To) - p.From) * bent);
    for (int i = 0; i < 3; ++i) c.c[i] = std::clamp(c.c[i] + raise, 0.0f, 255.0f);
    return c;
}

// A row colour premultiplied, channels 0..255, for blending by coverage.
struct Premultiplied {
    int c[4];
    explicit Premultiplied(const RowColour& r) {
        const float alpha = r.c[3];
        for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(r.c[i] * alpha / 255 + 0.5f);
        c[3] = static_cast<int>(alpha + 0.5f);
    }
};

// Source over at coverage a (0..1) onto a premultiplied pixel.
[[gnu::always_inline]] inline void Over(std::uint32_t& px, const Premultiplied& s, float a) {
    const int k = static_cast<int>(a * 256 + 0.5f);
    if (k <= 0 || s.c[3] == 0) return;
    const int keep = 256 - (((s.c[3] * k + 128) * 257) >> 16); // s.c[3] * k / 255
    const std::uint32_t d = px;
    px = static_cast<std::uint32_t>((s.c[0] * k + int(d & 0xFF) * keep + 128) >> 8) |
         static_cast<std::uint32_t>((s.c[1] * k + int((d >> 8) & 0xFF) * keep + 128) >> 8) << 8 |
         static_cast<std::uint32_t>((s.c[2] * k + int((d >> 16) & 0xFF) * keep + 128) >> 8) << 16 |
         static_cast<std::uint32_t>((s.c[3] * k + int(d >> 24) * keep + 128) >> 8) << 24;
}

// a (0..1) of the way from one opaque pixel to another.
[[gnu::always_inline]] inline std::uint32_t Mix(std::uint32_t from, std::uint32_t to, float a) {
    const int k = static_cast<int>(a * 256 + 0.5f);
    std::uint32_t out = 0xFF000000u;
    for (int i = 0; i < 24; i += 8) {
        const int f = int((from >> i) & 0xFF), t = int((to >> i) & 0xFF);
        out |= static_cast<std::uint32_t>(f + (((t - f) * k) >> 8)) << i;
    }
    return out;
}

std::uint32_t Packed(const RowColour& c) {
    return static_cast<std::uint32_t>(c.c[0] + 0.5f) | static_cast<std::uint32_t>(c.c[1] + 0.5f) << 8 |
           static_cast<std::uint32_t>(c.c[2] + 0.5f) << 16 | 0xFF000000u;
}

} // namespace

bool CanRasterFrame(const RoundRectShape& s) {
    const float halfW = (s.Right - s.Left) / 2, halfH = (s.Bottom - s.Top) / 2;
    if (!(halfW > 0 && halfH > 0)) return false;
    for (int i = 0; i < 4; ++i) {
        const float rx = s.RadiusX[i], ry = s.RadiusY[i];
        if (s.Kind[i] == 0) {
            if (rx != 0 || ry != 0) return false;
        } else if (s.Kind[i] == 1) {
            if (rx != ry || s.Factor[i] != 1 || rx < 0 || rx > halfW || rx > halfH) return false;
        } else {
            return false;
        }
    }
    return true;
}

void RasterFrame(TDIB& dib, const RoundRectShape& s, const TRowPaint* fill, const TRowPaint* line,
                 double outer, double reach, bool mitre) {
    if (dib.BitCount() != 32) return;
    const float grow = float(line ? std::max(outer, 0.0) : 0.0) + 1;
    TRect area =
        Rect(static_cast<int>(std::floor(s.Left - grow)), static_cast<int>(std::floor(s.Top - grow)),
             static_cast<int>(std::ceil(s.Right + grow)), static_cast<int>(std::ceil(s.Bottom + grow)));
    if (!dib.ClipRect(area)) return;
    dib.Unshare();
    const float cx = (s.Left + s.Right) / 2, cy = (s.Top + s.Bottom) / 2;
    const float hx = (s.Right - s.Left) / 2, hy = (s.Bottom - s.Top) / 2;
    const float bandOuter = float(outer) + 0.5f, bandInner = float(outer - reach) + 0.5f;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const float py = y + 0.5f - cy;
        const RowColour fc = fill ? ColourAt(*fill, y + 0.5) : RowColour{};
        const Premultiplied fp(fc), lp(line ? ColourAt(*line, y + 0.5) : RowColour{});
        // Inside the band's inner edge an opaque fill is the whole pixel: store it.
        const bool opaqueFill = fill && fc.c[3] >= 255;
        const std::uint32_t solid = opaqueFill ? Packed(fc) : 0;
        const float solidBelow = line ? std::min(-0.5f, bandInner - 0.5f) : -0.5f;
        auto* row = reinterpret_cast<std::uint32_t*>(dib.PixelAddress(0, y));
        // How far from the centre the distance e from the outline reaches on this row (-1: not at
        // all), for the corner radius of that half.
        auto reach = [&](float r, float e) -> float {
            const float qy = std::abs(py) - hy + r, depth = r + e;
            if (qy - r > e) return -1;
            if (qy <= 0) return hx + e;
            if (depth <= qy) return -1;
            return hx - r + std::sqrt(depth * depth - qy * qy);
        };
        const float rLeft = s.RadiusX[py < 0 ? 0 : 3], rRight = s.RadiusX[py < 0 ? 1 : 2];
        // Only the pixels whose centres lie within the outer edge (plus half a pixel) are touched.
        const float edge = (line ? bandOuter : 0.5f) + 0.5f;
        const float outLeft = reach(rLeft, edge), outRight = reach(rRight, edge);
        if (outLeft < 0 || outRight < 0) continue;
        const int first = std::max(area.Left, static_cast<int>(std::floor(cx - outLeft - 0.5f)));
        const int last = std::min(area.Right, static_cast<int>(std::ceil(cx + outRight - 0.5f)) + 1);
        // The run of pixel centres that lie solidBelow or deeper inside: stored in one go.
        // Without a fill the same run is left alone: the band does not reach it.
        int runLeft = last, runRight = last;
        if (opaqueFill || !fill) {
            const float inside = fill ? solidBelow : bandInner - 0.5f;
            const float left = reach(rLeft, inside), right = reach(rRight, inside);
            if (left >= 0 && right >= 0) {
                runLeft = std::max(first, static_cast<int>(std::ceil(cx - left - 0.5f)));
                runRight = std::min(last, static_cast<int>(std::floor(cx + right - 0.5f)) + 1);
                if (runRight <= runLeft)
                    runLeft = runRight = last;
                else if (fill)
                    std::fill(row + runLeft, row + runRight, solid);
            }
        }
        const bool lineOpaque = line && lp.c[3] >= 255;
        const std::uint32_t lineSolid = lineOpaque ? std::uint32_t(lp.c[0]) | std::uint32_t(lp.c[1]) << 8 |
                                                         std::uint32_t(lp.c[2]) << 16 | 0xFF000000u
                                                   : 0;
        auto* px = row + first;
        for (int x = first; x < last; ++x, ++px) {
            if (x == runLeft) {
                x = runRight - 1;
                px = row + x;
                continue;
            }
            const float qxAbs = x + 0.5f - cx;
            // The corner of the quadrant the point lies in: TL, TR, BR, BL.
            const int corner = qxAbs < 0 ? (py < 0 ? 0 : 3) : (py < 0 ? 1 : 2);
            const float r = s.RadiusX[corner];
            const float qx = std::abs(qxAbs) - hx + r, qy = std::abs(py) - hy + r;
            float d;
            if (qx > 0 && qy > 0)
                d = (r == 0 && mitre) ? std::max(qx, qy) : std::sqrt(qx * qx + qy * qy);
            else
                d = std::max(qx, qy);
            d -= r;
            if (d >= bandOuter + 0.5f || (!line && d >= 0.5f)) continue;
            if (opaqueFill && d <= solidBelow) {
                *px = solid;
                continue;
            }
            // The area of a pixel inside the outline moved out by e: from the distance, except at a
            // square corner, whose area is the product of its two sides' (sharp: a fill, an inset,
            // or a mitred offset).
            auto covered = [&](float e, bool sharp) {
                if (r == 0 && sharp) return Clamp01(e - qx) * Clamp01(e - qy);
                return Clamp01(e - d);
            };
            const float fa = fill ? covered(0.5f, true) : 0;
            const float la =
                line ? covered(bandOuter, mitre || bandOuter <= 0.5f) - covered(bandInner, bandInner <= 0.5f)
                     : 0;
            if (opaqueFill && lineOpaque && fa >= 1) {
                // The line over an opaque fill: one mix of the two colours.
                *px = la > 0 ? Mix(solid, lineSolid, la) : solid;
                continue;
            }
            if (fa >= 1 && opaqueFill)
                *px = solid;
            else if (fa > 0)
                Over(*px, fp, fa);
            if (la > 0) Over(*px, lp, la);
        }
    }
}
