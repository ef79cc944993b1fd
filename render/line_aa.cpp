/*
 * Draws lines in two ways. LineAA works in fixed point: it picks the axis with the larger extent,
 * and DrawLine steps along it one pixel at a time while a profile splits the coverage over two or
 * three neighbouring pixels. ThickLine works in double precision: it goes through the rows of the
 * shape's pixel box, asks CapsuleRows for the x range of each, and turns a pixel's distance from
 * the segment into coverage. ThickLineRGB repeats ThickLine once per channel. Coverage 256 means
 * full in both.
 */
#include "render/line_aa.h"

#include "render/dib.h"
#include "render/pixel_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t One = 4096; // fixed-point units per pixel
constexpr std::int64_t FracMask = One - 1;
// Coordinates beyond this many pixels cannot reach a surface and would overflow the products.
constexpr double CoordinateLimit = 1 << 28;

// At the limit a coordinate is 2^40 units and a difference 2^41, so multiplying by One or by a
// slope of at most One gives 2^53, well within 64 bits. The input must not be NaN, which LineAA
// rules out beforehand.
std::int64_t ToFixed(float v) {
    const double c = std::clamp(static_cast<double>(v), -CoordinateLimit, CoordinateLimit);
    return std::llround(c * One);
}

// Writes coverages across the line at one position of the major axis. Major/minor are mapped to
// x/y by XMajor; pixels outside the clip are skipped.
template <bool XMajor>
struct LinePlotter {
    TDIB& dib;
    TRect clip;
    TPixelColor colour;
    std::int32_t minorLo;
    std::int32_t minorHi; // exclusive

    // Only the minor position is checked here; callers must keep major inside the clip, as
    // DrawLine does through its end lambda and its loop bounds.
    void Plot(std::int64_t major, std::int64_t minor, std::int32_t coverage) {
        if (coverage <= 0 || minor < minorLo || minor >= minorHi) return;
        const auto a = static_cast<std::int32_t>(major);
        const auto b = static_cast<std::int32_t>(minor);
        if (XMajor) {
            dib.BlendPixel(a, b, colour, coverage);
        } else {
            dib.BlendPixel(b, a, colour, coverage);
        }
    }
};

// Weights across a one-pixel line at a minor position, scaled by fraction/4096 at the ends.
struct OnePixelProfile {
    template <class P>
    static void Interior(P& p, std::int64_t major, std::int64_t minor) {
        // Mask and shift split the position into row and fraction, rounding down for negative
        // values too: -1024 becomes row -1 with fraction 3072. At minor 2.25 (9216), row 2 gets
        // 3072 / 16 = 192 and row 3 gets 64, together 256.
        const std::int64_t f = minor & FracMask;
        const std::int64_t row = minor >> 12;
        p.Plot(major, row, static_cast<std::int32_t>((One - f) / 16));
        p.Plot(major, row + 1, static_cast<std::int32_t>((minor >> 4) & 255));
    }
    template <class P>
    static void End(P& p, std::int64_t major, std::int64_t minor, std::int64_t fraction) {
        // o is the share of the end pixel's coverage that falls on the second row. With a position
        // fraction of 1024 and half the pixel covered (2048), o is 512 and the rows get 96 and 32,
        // together 128.
        const std::int64_t o = (minor & FracMask) * fraction / One;
        const std::int64_t row = minor >> 12;
        p.Plot(major, row, static_cast<std::int32_t>((fraction - o) / 16));
        p.Plot(major, row + 1, static_cast<std::int32_t>(o / 16));
    }
};

// Weights across a three-pixel line; r depends on the line's angle.
struct ThreePixelProfile {
    std::int64_t r, v, w, u;

    // cosTheta is the major extent over the length, from about 0.707 to 1 because the major extent
    // is the larger. That range keeps the three weights from going negative. A line along the axis
    // gives r = 2731, v = 1365, w = 2731 and u = 0.
    explicit ThreePixelProfile(double cosTheta) {
        r = std::llround(cosTheta * 2730.6666666666665);
        v = r / 2;
        w = One - v;
        u = One - 3 * r / 2;
    }
    template <class P>
    void Weights(P& p, std::int64_t major, std::int64_t minor, std::int64_t fraction) const {
        // b grows with the position fraction and moves weight from the first row to the third,
        // while the middle row peaks where b equals v. Weight and fraction both reach 4096, so
        // dividing by 65536 brings full coverage to 256.
        const std::int64_t b = r * (minor & FracMask) / One;
        const std::int64_t row = minor >> 12;
        const std::int64_t w0 = w - b, w1 = One - std::llabs(v - b), w2 = u + b;
        p.Plot(major, row, static_cast<std::int32_t>(w0 * fraction / 65536));
        p.Plot(major, row + 1, static_cast<std::int32_t>(w1 * fraction / 65536));
        p.Plot(major, row + 2, static_cast<std::int32_t>(w2 * fraction / 65536));
    }
};

// The caller must pass as a the axis with the larger extent, and that extent must not be zero: da
// is a divisor below, and the slope s has to stay within one pixel per step.
template <bool XMajor>
void DrawLine(TDIB& dib, std::int64_t a1, std::int64_t b1, std::int64_t a2, std::int64_t b2, bool three,
              TPixelColor colour) {
    // a: major coordinate, b: minor coordinate; the line runs from the smaller a to the larger.
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const TRect clip = dib.GetClip();
    const std::int64_t majorLo = XMajor ? clip.Left : clip.Top;
    const std::int64_t majorHi = XMajor ? clip.Right : clip.Bottom;
    const std::int32_t minorLo = XMajor ? clip.Top : clip.Left;
    const std::int32_t minorHi = XMajor ? clip.Bottom : clip.Right;
    if (majorLo >= majorHi || minorLo >= minorHi) return;
    // A line ending exactly on the first clip edge covers nothing inside it, hence the <= for a2.
    if (a2 <= majorLo * One || a1 >= majorHi * One) return;
    // Whole line off the clip across the major axis (with the three-pixel line's margin).
    const std::int64_t margin = three ? 2 * One : One;
    if (std::max(b1, b2) + margin < minorLo * One || std::min(b1, b2) - margin >= minorHi * One) return;

    const std::int64_t da = a2 - a1;
    // Minor movement per major pixel, in 1/4096: a line from (0, 0) to (10, 5) gives 2048.
    const std::int64_t s = (b2 - b1) * One / da;
    LinePlotter<XMajor> plot{dib, clip, colour, minorLo, minorHi};
    ThreePixelProfile profile(three ? static_cast<double>(da) / std::hypot(double(da), double(b2 - b1))
                                    : 1.0);
    if (three) {
        // The profile writes three rows from the floor of minor downwards, so half a pixel is
        // taken off to centre them. A line along y = 2 then sits at 1.5 and covers rows 1, 2 and 3
        // with 85, 256 and 85.
        b1 -= One / 2;
        b2 -= One / 2;
    }
    auto end = [&](std::int64_t major, std::int64_t minor, std::int64_t fraction) {
        if (major < majorLo || major >= majorHi) return;
        if (three) {
            profile.Weights(plot, major, minor, fraction);
        } else {
            OnePixelProfile::End(plot, major, minor, fraction);
        }
    };

    const std::int64_t startPixel = a1 >> 12;
    const std::int64_t endPixel = a2 >> 12;
    if (startPixel == endPixel) {
        // Both ends lie in one pixel, so the coverage is the line's own extent: from 2.25 to 2.75
        // it is 2048, one half.
        end(endPixel, b1, (a2 - a1) & FracMask);
        return;
    }
    // End pixel.
    const std::int64_t m = a2 & FracMask;
    // With m at 0 the line stops on a pixel boundary and does not enter endPixel at all.
    if (m != 0) end(endPixel, b2 - s, m);

    // Start pixel, or the clip edge when the start lies before it.
    std::int64_t minor = b1;
    std::int64_t column;
    if (a1 < majorLo * One) {
        // Jumps to the clip edge in one step instead of walking there: starting 3 pixels before it
        // with slope 2048, minor moves on by 1.5 pixels.
        minor += (majorLo * One - a1) * s / One;
        column = majorLo;
    } else {
        // The part of the start pixel that the line covers: 3072 for a start at 2.25, and the full
        // 4096 for a start on a whole pixel. Minor then advances by the same part, to the boundary
        // of the next column.
        const std::int64_t r = One - (a1 & FracMask);
        end(startPixel, minor, r);
        minor += r * s / One;
        column = startPixel + 1;
    }
    // endPixel is left out because its partial coverage was handled above; including it would
    // blend that pixel twice.
    const std::int64_t last = std::min(endPixel, majorHi); // exclusive
    for (; column < last; ++column) {
        if (three) {
            profile.Weights(plot, column, minor, One);
        } else {
            OnePixelProfile::Interior(plot, column, minor);
        }
        minor += s;
    }
}

} // namespace

void LineAA(TDIB& dib, float x1, float y1, float x2, float y2, std::int32_t style, TPixelColor colour) {
    if (dib.GetEmpty() || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) ||
        !std::isfinite(y2))
        return;
    const std::int64_t fx1 = ToFixed(x1), fy1 = ToFixed(y1), fx2 = ToFixed(x2), fy2 = ToFixed(y2);
    // Compared after rounding, so ends that fall on the same fixed-point position draw nothing and
    // DrawLine never divides by zero.
    if (fx1 == fx2 && fy1 == fy2) return;
    const bool three = style == 2;
    // Stepping along the larger extent keeps the slope at one pixel per step or less, which leaves
    // no gaps between columns. A tie goes to x.
    if (std::llabs(fx2 - fx1) >= std::llabs(fy2 - fy1)) {
        DrawLine<true>(dib, fx1, fy1, fx2, fy2, three, colour);
    } else {
        DrawLine<false>(dib, fy1, fx1, fy2, fx2, three, colour);
    }
}

namespace {

// The x ranges of rows inside the round-ended segment of half width hw (a convex shape, so one
// interval per row: the union of the two end discs and the band along the segment). What does
// not depend on the row is worked out once.
class CapsuleRows {
public:
    CapsuleRows(double x1, double y1, double x2, double y2)
        : x1_(x1), y1_(y1), x2_(x2), y2_(y2), dx_(x2 - x1), dy_(y2 - y1) {
        // The reciprocals are computed only beyond these thresholds, and Row uses each one only
        // under the same flag, so an axis-parallel segment causes no division by zero.
        steep_ = std::abs(dy_) > 1e-12;
        sloped_ = std::abs(dx_) > 1e-12;
        len_ = std::hypot(dx_, dy_);
        if (steep_) {
            byDy_ = 1 / dy_;
            // Half the band's horizontal width per unit of half width: 1.25 for a segment with dx
            // = 3 and dy = 4.
            widthPerHw_ = len_ / std::abs(dy_);
        }
        if (sloped_) byDx_ = 1 / dx_;
    }

    // False when row y misses the shape.
    bool Row(double hw, double y, double& lo, double& hi) const {
        // The range starts inverted, so the final lo <= hi holds only if a disc or the band has
        // widened it.
        lo = HUGE_VAL;
        hi = -HUGE_VAL;
        const double hw2 = hw * hw;
        auto disc = [&](double cx, double cy) {
            const double h2 = hw2 - (y - cy) * (y - cy);
            if (h2 <= 0) return;
            // Half the chord the row cuts from the disc: with hw = 5 and the row 3 away from the
            // centre it is 4.
            const double h = std::sqrt(h2);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        };
        disc(x1_, y1_);
        disc(x2_, y2_);
        const double py = y - y1_;
        if (steep_) {
            // Across the band: |(x - x1) dy - (y - y1) dx| < hw * len, and along it 0 < t < 1.
            const double centre = x1_ + py * dx_ * byDy_;
            const double half = hw * widthPerHw_;
            double a = centre - half, b = centre + half;
            if (sloped_) {
                // t = ((x - x1) dx + (y - y1) dy) / len^2 is linear in x.
                double t0 = x1_ - py * dy_ * byDx_, t1 = x1_ + (len_ * len_ - py * dy_) * byDx_;
                if (t0 > t1) std::swap(t0, t1);
                a = std::max(a, t0);
                b = std::min(b, t1);
            } else if (py * dy_ < 0 || py * dy_ > dy_ * dy_) {
                a = HUGE_VAL; // a vertical segment's band covers only its own rows
            }
            if (a < b) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        } else if (std::abs(py) < hw) {
            // In a horizontal segment's band every row reaches from one end to the other; the
            // discs have already added the round parts beyond.
            lo = std::min(lo, std::min(x1_, x2_));
            hi = std::max(hi, std::max(x1_, x2_));
        }
        return lo <= hi;
    }

private:
    double x1_, y1_, x2_, y2_, dx_, dy_;
    double len_ = 0, byDy_ = 0, byDx_ = 0, widthPerHw_ = 0;
    bool steep_ = false, sloped_ = false;
};

void PutCoverage(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor colour, std::int32_t coverage) {
    if (coverage >= 256) {
        dib.SetPixel(x, y, colour);
    } else if (coverage > 0) {
        dib.BlendPixel(x, y, colour, coverage);
    }
}

} // namespace

void ThickLine(TDIB& dib, float x1f, float y1f, float x2f, float y2f, float halfWidthF, TPixelColor colour,
               std::uint32_t capFlags, float hardnessF) {
    double x1 = x1f, y1 = y1f, x2 = x2f, y2 = y2f;
    const double hw = halfWidthF, hardness = hardnessF;
    // A single NaN or infinity makes the whole sum non-finite, so one test covers all six inputs;
    // floats added as doubles cannot overflow.
    if (dib.GetEmpty() || !std::isfinite(x1 + y1 + x2 + y2 + hw + hardness) || hw <= 0 || hardness <= 0)
        return;
    double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
        // With hw = 4, a byte of 255 takes off 4 pixels. The limit of half the length keeps the
        // ends from passing each other; at worst they meet and a disc remains.
        const double shortenStart = std::min(hw * ((capFlags >> 8) & 255) / 255.0, length / 2);
        const double shortenEnd = std::min(hw * ((capFlags >> 24) & 255) / 255.0, length / 2);
        x1 += dx / length * shortenStart;
        y1 += dy / length * shortenStart;
        x2 -= dx / length * shortenEnd;
        y2 -= dy / length * shortenEnd;
        // The distance test below projects onto the shortened segment, so the direction has to be
        // taken again from the moved ends.
        dx = x2 - x1;
        dy = y2 - y1;
    }
    TRect box;
    const double grow = hw + 0.5;
    if (!ShapePixelBox(dib, std::min(x1, x2) - grow, std::min(y1, y2) - grow, std::max(x1, x2) + grow,
                       std::max(y1, y2) + grow, box))
        return;
    const double len2 = dx * dx + dy * dy;
    // For a segment of zero length this makes t 0 for every pixel, so the distance is measured
    // from the start point and a disc is drawn.
    const double invLen2 = len2 > 0 ? 1 / len2 : 0;
    // Hardness 0.5 limits coverage to 128. Hardness 2 gives 512, which PutCoverage treats as full,
    // and the edge ramp already passes 256 half a pixel inside the edge.
    const double peak = 256 * hardness;
    // Inside this distance the coverage is the peak and needs no square root.
    const double solid = hw - 1 / hardness;
    // -1 switches the shortcut off, since a squared distance is never below 0.
    const double solid2 = solid > 0 ? solid * solid : -1;
    const double hw2 = hw * hw;
    const CapsuleRows capsule(x1, y1, x2, y2);
    for (std::int32_t y = box.Top; y < box.Bottom; ++y) {
        double lo, hi;
        if (!capsule.Row(hw, y, lo, hi)) continue;
        // Rounded outwards so that no edge pixel is lost; the distance test below drops those that
        // turn out to lie outside.
        const std::int32_t left = std::max(box.Left, static_cast<std::int32_t>(std::floor(lo)));
        const std::int32_t right = std::min(box.Right, static_cast<std::int32_t>(std::ceil(hi)) + 1);
        const double py = y - y1, ey = y - y2;
        // The part of the row within the solid distance is written without measuring.
        std::int32_t solidLeft = right, solidRight = right;
        double slo, shi;
        if (solid > 0 && capsule.Row(solid, y, slo, shi)) {
            // Rounded inwards, unlike left and right, because these pixels are written unmeasured
            // and must all lie within the solid distance.
            solidLeft = std::max(left, static_cast<std::int32_t>(std::ceil(slo)));
            solidRight = std::min(right, static_cast<std::int32_t>(std::floor(shi)) + 1);
            // An empty run goes back to starting at right, a value x does not reach inside the
            // loop, so the whole row is measured.
            if (solidLeft >= solidRight) solidLeft = solidRight = right;
        }
        const auto peakCoverage = static_cast<std::int32_t>(peak + 0.5);
        for (std::int32_t x = left; x < right; ++x) {
            if (x == solidLeft) {
                // Only long runs at full coverage are filled in one call; short or lighter ones go
                // pixel by pixel.
                if (peakCoverage >= 256 && solidRight - solidLeft >= 8) {
                    dib.FillRectAlpha(TRect{solidLeft, y, solidRight, y + 1}, colour, 256);
                } else {
                    for (std::int32_t k = solidLeft; k < solidRight; ++k)
                        PutCoverage(dib, k, y, colour, peakCoverage);
                }
                // The loop's increment then continues at solidRight, the first pixel after the
                // run.
                x = solidRight - 1;
                continue;
            }
            const double px = x - x1;
            double d2;
            // Position of the pixel's projection along the segment, 0 at the start and 1 at the
            // end; beyond either, the nearest point is that end, which rounds the line off.
            const double t = (px * dx + py * dy) * invLen2;
            if (t <= 0) {
                d2 = px * px + py * py;
            } else if (t >= 1) {
                const double ex = x - x2;
                d2 = ex * ex + ey * ey;
            } else {
                // The squared cross product over the squared length is the squared distance from
                // the line. For a segment from (0, 0) to (10, 0) and pixel (4, 2) it is 400 / 100
                // = 4.
                const double cross = px * dy - py * dx;
                d2 = cross * cross * invLen2;
            }
            if (d2 >= hw2) continue;
            // With hw = 3 and hardness 1, a pixel at distance 2.5 gets 0.5 * 256 = 128.
            const double c = d2 <= solid2 ? peak : std::min((hw - std::sqrt(d2)) * hardness * 256, peak);
            if (c > 0) PutCoverage(dib, x, y, colour, static_cast<std::int32_t>(c + 0.5));
        }
    }
}

void ThickLineRGB(TDIB& dib, float x1, float y1, float x2, float y2, float halfWidth, TPixelColor colour,
                  std::uint32_t capFlags, float hardness) {
    constexpr float Third = 1.0f / 3.0f;
    // Channel 0 is drawn a third of a pixel to the left, channel 1 in place and channel 2 a third
    // to the right.
    const float shifts[3] = {-Third, 0.0f, Third};
    for (int channel = 0; channel < 3; ++channel) {
        dib.SetPixelMode(pmChannel, channel);
        ThickLine(dib, x1 + shifts[channel], y1, x2 + shifts[channel], y2, halfWidth, colour, capFlags,
                  hardness);
    }
    dib.SetPixelMode(pmCopy);
}
