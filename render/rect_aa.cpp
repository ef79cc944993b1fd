/*
 * Draws rectangles with fractional edges and rounded rectangles as sets of separate pieces, sent
 * to the surface with their own alpha or clip. FillRectF cuts each axis into an edge pixel, whole
 * pixels and a second edge pixel, then fills the products of the two axes. The rounded shapes
 * share one plan: straight bands first, then four corner squares, where DiscAA paints a disc seen
 * through a clip reduced to the square. In the fills the pieces lie side by side, so that
 * translucent colour does not build up where they meet.
 */
#include "render/rect_aa.h"

#include "render/dib.h"
#include "render/disc_aa.h"
#include "util/int_math.h"

#include <algorithm>
#include <cmath>

// Built on the first call and shared afterwards. Each table keeps 0 at 0 and 256 at 256, while
// exponents below 1 lift the partial coverages: entry 64 is 64 in table 0 and 128 in table 3.
const std::array<std::array<std::int32_t, 257>, 4>& EdgeGammaTables() {
    static const auto tables = [] {
        std::array<std::array<std::int32_t, 257>, 4> t{};
        const double gammas[4] = {1.0, 5.0 / 6.0, 2.0 / 3.0, 0.5};
        for (int g = 0; g < 4; ++g)
            for (int j = 0; j <= 256; ++j)
                t[g][j] = static_cast<std::int32_t>(std::lround(256 * std::pow(j / 256.0, gammas[g])));
        return t;
    }();
    return tables;
}

namespace {

// One axis of a fractional rectangle: edge pixel `lo` with coverage loCov, whole pixels
// lo + 1 .. hi - 1, edge pixel `hi` with coverage hiCov (coverages 0..256 after the gamma table).
// When both edges fall into one pixel, lo == hi and loCov holds the combined coverage.
struct EdgeSpan {
    std::int32_t lo = 0, hi = 0;
    std::int32_t loCov = 0, hiCov = 0;
};

// Converts both edges to 24.8 fixed point and splits them into pixel index and fraction. With
// table 0, the edges 2.5 and 5.25 become 640 and 1344: lo is 2 with fraction 128 and coverage 127,
// hi is 5 with coverage 64, and pixels 3 and 4 are whole.
EdgeSpan Span(float a, float b, const std::array<std::int32_t, 257>& table) {
    constexpr double Limit = 1 << 22; // keeps e * 256 inside the integer range
    // Taking off just under a half before Round amounts to rounding down, while a product that is
    // already a whole number keeps its value.
    const std::int32_t va = Round(std::clamp(double(a), -Limit, Limit) * 256 - 0.49999997);
    const std::int32_t vb = Round(std::clamp(double(b), -Limit, Limit) * 256 - 0.49999997);
    EdgeSpan s;
    // The shift rounds towards minus infinity, so negative coordinates also get the pixel to their
    // left and a fraction in 0..255.
    s.lo = va >> 8;
    s.hi = vb >> 8;
    const std::int32_t fa = va & 255, fb = vb & 255;
    if (s.lo == s.hi) {
        // Both edges lie in one pixel, so the covered part is the difference of the fractions;
        // hiCov stays 0.
        s.loCov = table[std::clamp(fb - fa, 0, 256)];
    } else {
        s.loCov = table[255 - fa];
        // A right edge exactly on a pixel boundary has fraction 0, hence coverage 0, and FillRectF
        // then skips that pixel.
        s.hiCov = table[fb];
    }
    return s;
}

// Drops empty and inverted rectangles, so callers can pass bands that vanish for small sizes or
// large radii without testing them first.
void Fill(TDIB& dib, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, TPixelColor colour,
          std::int32_t alpha) {
    if (l < r && t < b && alpha > 0) dib.FillRectAlpha(TRect{l, t, r, b}, colour, alpha);
}

} // namespace

void FillRectF(TDIB& dib, const TRectF& rect, TPixelColor colour, std::int32_t alpha, std::int32_t gamma) {
    // The negated comparisons also turn away NaN edges, for which a plain Left >= Right test would
    // be false.
    if (dib.GetEmpty() || alpha <= 0 || !(rect.Left < rect.Right) || !(rect.Top < rect.Bottom)) return;
    // With alpha and both coverages at most 256, their product stays within 2^24 and fits the
    // 32-bit integer.
    alpha = std::min(alpha, 256);
    const auto& table = EdgeGammaTables()[static_cast<std::size_t>(std::clamp(gamma, 0, 3))];
    const EdgeSpan x = Span(rect.Left, rect.Right, table);
    const EdgeSpan y = Span(rect.Top, rect.Bottom, table);
    // Columns and rows as (start, end, coverage): one edge pixel, the whole pixels, the other edge.
    struct Part {
        std::int32_t from, to, cov;
    };
    // When the edges fall in neighbouring pixels the middle part is empty (from equals to), and
    // Fill discards it.
    auto parts = [](const EdgeSpan& s, Part out[3]) {
        if (s.lo == s.hi) {
            out[0] = {s.lo, s.lo + 1, s.loCov};
            // Zero coverage marks the unused parts, which the loops below pass over.
            out[1] = out[2] = {0, 0, 0};
            return;
        }
        out[0] = {s.lo, s.lo + 1, s.loCov};
        out[1] = {s.lo + 1, s.hi, 256};
        out[2] = {s.hi, s.hi + 1, s.hiCov};
    };
    Part xs[3], ys[3];
    parts(x, xs);
    parts(y, ys);
    for (const Part& py : ys) {
        for (const Part& px : xs) {
            if (px.cov <= 0 || py.cov <= 0) continue;
            // Full coverage on an axis drops out of the product. In a corner both count: alpha 200
            // with coverages 128 and 64 gives 200 * 128 * 64 >> 16 = 25.
            const std::int32_t a = px.cov == 256 && py.cov == 256 ? alpha
                                   : px.cov == 256                ? alpha * py.cov >> 8
                                   : py.cov == 256                ? alpha * px.cov >> 8
                                                                  : alpha * px.cov * py.cov >> 16;
            Fill(dib, px.from, py.from, px.to, py.to, colour, a);
        }
    }
}

namespace {

// The four corners of a rounded rectangle: corner square and disc centre.
struct Corner {
    TRect square;
    float cx, cy;
    // When false, the whole square belongs to the shape and is filled without a disc.
    bool round;
};

// Centres are pixel coordinates, so the right and bottom ones take off one more to mirror the left
// and top. For a rectangle from 0 to 20 with radius 5 they are 5 and 14, and the outer pixels 0
// and 19 both lie 5 away.
void Corners(const TRect& r, std::int32_t radius, bool tl, bool tr, bool bl, bool br, Corner out[4]) {
    const float left = float(r.Left + radius), top = float(r.Top + radius);
    const float right = float(r.Right - radius - 1), bottom = float(r.Bottom - radius - 1);
    out[0] = {TRect{r.Left, r.Top, r.Left + radius, r.Top + radius}, left, top, tl};
    out[1] = {TRect{r.Right - radius, r.Top, r.Right, r.Top + radius}, right, top, tr};
    out[2] = {TRect{r.Left, r.Bottom - radius, r.Left + radius, r.Bottom}, left, bottom, bl};
    out[3] = {TRect{r.Right - radius, r.Bottom - radius, r.Right, r.Bottom}, right, bottom, br};
}

// Half the smaller side is the most that keeps the corner squares from overlapping; a 7 by 20
// rectangle allows 3. The size must not be negative, as std::clamp needs ordered limits, so
// callers turn empty rectangles away first.
std::int32_t LimitRadius(const TRect& r, std::int32_t radius) {
    return std::clamp(radius, 0, std::min(r.Width(), r.Height()) / 2);
}

// Runs draw() with the clip reduced to the square; the clip is restored afterwards.
template <class Fn>
void InCorner(TDIB& dib, const TRect& square, Fn draw) {
    // The square narrows the clip already in force instead of replacing it, so drawing stays
    // inside the caller's clip too.
    const TRect saved = dib.GetClip();
    if (dib.IntersectClip(square)) draw();
    dib.SetClip(saved);
}

// Per channel colour of GradientRect's row y (flags 0).
TPixelColor GradientRowColour(const TRect& rect, std::int32_t y, TPixelColor c1, TPixelColor c2) {
    const std::int32_t h = rect.Height();
    // Dividing by h - 1 puts c1 on the first row and c2 on the last; a single row divides by 1 and
    // takes c1. In a height of 5, row 2 has t = 0.5, so a channel going from 0 to 200 gets 100.
    const double t = static_cast<double>(y - rect.Top) / (h < 2 ? 1 : h - 1);
    TPixelColor out = 0;
    for (int i = 0; i < 4; ++i) {
        const double a = (c1 >> (8 * i)) & 0xFF, b = (c2 >> (8 * i)) & 0xFF;
        out |= static_cast<TPixelColor>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L)) << (8 * i);
    }
    return out;
}

} // namespace

// The middle band spans the full width between the corner rows, and two narrower bands fill the
// space between the corners. With radius 0 the middle band is the whole rectangle and the other
// two are empty.
void FillRoundRect(TDIB& dib, const TRect& rect, std::int32_t radius, TPixelColor colour, std::int32_t alpha,
                   bool roundTL, bool roundTR, bool roundBL, bool roundBR) {
    if (dib.GetEmpty() || alpha <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return;
    const TRect& r = rect;
    const std::int32_t rad = LimitRadius(r, radius);
    Fill(dib, r.Left, r.Top + rad, r.Right, r.Bottom - rad, colour, alpha);
    Fill(dib, r.Left + rad, r.Top, r.Right - rad, r.Top + rad, colour, alpha);
    Fill(dib, r.Left + rad, r.Bottom - rad, r.Right - rad, r.Bottom, colour, alpha);
    if (rad == 0) return;
    Corner corners[4];
    Corners(r, rad, roundTL, roundTR, roundBL, roundBR, corners);
    // DiscAA takes its opacity as a fraction, so alpha is capped at 256 to keep it at most 1.
    const float opacity = std::min(alpha, 256) / 256.0f;
    for (const Corner& c : corners) {
        InCorner(dib, c.square, [&] {
            if (c.round) {
                // A full disc is drawn, and the clip set by InCorner leaves just the quarter that
                // belongs to this corner.
                DiscAA(dib, c.cx, c.cy, 0, float(rad + 1), colour, opacity);
            } else {
                dib.FillRectAlpha(c.square, colour, alpha);
            }
        });
    }
}

void FillRoundRectGradient(TDIB& dib, const TRect& rect, std::int32_t radius, TPixelColor colour1,
                           TPixelColor colour2, std::int32_t alpha, bool roundTL, bool roundTR, bool roundBL,
                           bool roundBR) {
    if (dib.GetEmpty() || alpha <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return;
    const TRect& r = rect;
    const std::int32_t rad = LimitRadius(r, radius);
    // Each band is the whole rectangle's gradient seen through the band, so the rows and the
    // dither pattern continue across the bands.
    const TRect bands[3] = {TRect{r.Left, r.Top + rad, r.Right, r.Bottom - rad},
                            TRect{r.Left + rad, r.Top, r.Right - rad, r.Top + rad},
                            TRect{r.Left + rad, r.Bottom - rad, r.Right - rad, r.Bottom}};
    for (const TRect& band : bands) {
        if (band.Width() <= 0 || band.Height() <= 0) continue;
        // InCorner serves here as a general clip helper: the band limits what is painted while
        // GradientRect still gets the full rectangle.
        InCorner(dib, band, [&] { dib.GradientRect(r, colour1, colour2, alpha, 0); });
    }
    if (rad == 0) return;
    Corner corners[4];
    Corners(r, rad, roundTL, roundTR, roundBL, roundBR, corners);
    const float opacity = std::min(alpha, 256) / 256.0f;
    for (const Corner& c : corners) {
        if (!c.round) {
            InCorner(dib, c.square, [&] { dib.GradientRect(r, colour1, colour2, alpha, 0); });
            continue;
        }
        // Row by row in the row's gradient colour: one colour for the whole corner would stand out
        // from the bands beside it as a flat patch.
        for (std::int32_t y = c.square.Top; y < c.square.Bottom; ++y) {
            // The one-row clip lets the same disc be drawn again for each row in another colour,
            // with the edge coverage lining up from row to row.
            InCorner(dib, TRect{c.square.Left, y, c.square.Right, y + 1}, [&] {
                DiscAA(dib, c.cx, c.cy, 0, float(rad + 1), GradientRowColour(r, y, colour1, colour2),
                       opacity);
            });
        }
    }
}

// Draws side strips, top and bottom strips and then the corners. With radius 8 and width 3 the
// sides start 8 pixels down and the top strip is 3 thick; with radius 2 and width 5 the top strip
// is 2 thick between the corners and the sides start at 5.
void FrameRoundRect(TDIB& dib, const TRect& rect, std::int32_t radius, std::int32_t width, TPixelColor colour,
                    std::int32_t alpha, bool roundTL, bool roundTR, bool roundBL, bool roundBR) {
    const TRect& r = rect;
    if (dib.GetEmpty() || alpha <= 0 || width <= 0 || std::min(r.Width(), r.Height()) <= 1) return;
    const std::int32_t rad = LimitRadius(r, radius);
    const std::int32_t a = std::min(rad, width), m = std::max(rad, width);
    Fill(dib, r.Left, r.Top + m, r.Left + width, r.Bottom - m, colour, alpha);
    Fill(dib, r.Right - width, r.Top + m, r.Right, r.Bottom - m, colour, alpha);
    Fill(dib, r.Left + rad, r.Top, r.Right - rad, r.Top + a, colour, alpha);
    Fill(dib, r.Left + rad, r.Bottom - a, r.Right - rad, r.Bottom, colour, alpha);
    // A frame thicker than the radius continues below the corner squares, so the rows from rad to
    // width are filled across the full width.
    if (width > rad) {
        Fill(dib, r.Left, r.Top + a, r.Right, r.Top + width, colour, alpha);
        Fill(dib, r.Left, r.Bottom - width, r.Right, r.Bottom - a, colour, alpha);
    }
    if (rad == 0) return;
    Corner corners[4];
    Corners(r, rad, roundTL, roundTR, roundBL, roundBR, corners);
    const float opacity = std::min(alpha, 256) / 256.0f;
    for (const Corner& c : corners) {
        InCorner(dib, c.square, [&] {
            if (c.round) {
                // The outer radius is the one used by FillRoundRect, so an outline follows the
                // edge of a fill with the same rectangle and radius.
                DiscAA(dib, c.cx, c.cy, float(rad + 1 - width), float(rad + 1), colour, opacity);
            } else {
                const TRect& s = c.square;
                // An L along the two outer edges of the corner square.
                const bool leftSide = s.Left == r.Left, topSide = s.Top == r.Top;
                const std::int32_t x0 = leftSide ? s.Left : s.Right - width;
                const std::int32_t y0 = topSide ? s.Top : s.Bottom - width;
                // Each pixel once, so that translucent frames blend evenly.
                Fill(dib, s.Left, y0, s.Right, y0 + width, colour, alpha);
                // The upright leaves out the rows of the horizontal bar. If the width reaches the
                // radius it becomes empty, and InCorner's clip cuts off what the bar has beyond
                // the square.
                Fill(dib, x0, topSide ? y0 + width : s.Top, x0 + width, topSide ? s.Bottom : y0, colour,
                     alpha);
            }
        });
    }
}
