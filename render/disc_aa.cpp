#include "render/disc_aa.h"

#include "render/dib.h"
#include "render/pixel_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rows are worked in chunks so that the coverage loops vectorise and need no allocation.
constexpr std::int32_t Chunk = 64;

bool Finite(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Coverage values are positive here, so adding a half and truncating rounds to nearest.
inline std::int32_t RoundCoverage(float c) {
    return static_cast<std::int32_t>(c + 0.5f);
}

// Writes a row of coverages: full ones through set pixel (what blend pixel at 256 gives in every
// pixel mode), longer full runs as one row fill, partial ones through blend pixel.
void PutRow(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor colour, const float* coverage,
            std::int32_t n) {
    constexpr std::int32_t MinRun = 8;
    std::int32_t i = 0;
    while (i < n) {
        const std::int32_t c = coverage[i] > 0 ? RoundCoverage(coverage[i]) : 0;
        if (c < 256) {
            if (c > 0) dib.BlendPixel(x + i, y, colour, c);
            ++i;
            continue;
        }
        std::int32_t end = i + 1;
        while (end < n && coverage[end] >= 255.5f) ++end;
        if (end - i >= MinRun) {
            dib.FillRectAlpha(TRect{x + i, y, x + end, y + 1}, colour, 256);
        } else {
            for (std::int32_t k = i; k < end; ++k) dib.SetPixel(x + k, y, colour);
        }
        i = end;
    }
}

// No part of a row is known to be fully covered.
constexpr auto NoSolidSpan = [](float) { return -1.0; };

// Visits the clipped box of radius + 0.5 around the centre chunk by chunk: fn(x, y, dx[], dy, n).
// Every shape here covers nothing at the radius or beyond, so each row is only visited across
// the circle (with a pixel to spare for rounding). solid(dy) gives a half width around the
// centre that the shape surely covers fully on that row (negative for none): those pixels are
// filled without being visited.
template <class Fn, class Solid = decltype(NoSolidSpan)>
void ForEachChunk(TDIB& dib, float cx, float cy, float radius, TPixelColor colour, Fn fn,
                  Solid solid = NoSolidSpan) {
    TRect box;
    const double reach = double(radius) + 0.5;
    if (!ShapePixelBox(dib, cx - reach, cy - reach, cx + reach, cy + reach, box)) return;
    float dx[Chunk];
    const double r2 = double(radius) * radius;
    for (std::int32_t y = box.Top; y < box.Bottom; ++y) {
        const float dy = float(y) - cy;
        const double h2 = r2 - double(dy) * dy;
        if (h2 <= 0) continue;
        const double h = std::sqrt(h2);
        // Clamped in floating point: a huge radius must not overflow the conversion.
        const auto left = static_cast<std::int32_t>(
            std::clamp(std::floor(cx - h) - 1, double(box.Left), double(box.Right)));
        const auto right =
            static_cast<std::int32_t>(std::clamp(std::ceil(cx + h) + 2, double(box.Left), double(box.Right)));
        auto visit = [&](std::int32_t from, std::int32_t to) {
            for (std::int32_t x = from; x < to; x += Chunk) {
                const std::int32_t n = std::min(Chunk, to - x);
                for (std::int32_t i = 0; i < n; ++i) dx[i] = float(x + i) - cx;
                fn(x, y, dx, dy, n);
            }
        };
        const double w = solid(dy);
        if (w < 0) {
            visit(left, right);
            continue;
        }
        const auto solidLeft =
            static_cast<std::int32_t>(std::clamp(std::ceil(cx - w), double(left), double(right)));
        const auto solidRight =
            static_cast<std::int32_t>(std::clamp(std::floor(cx + w) + 1, double(solidLeft), double(right)));
        visit(left, solidLeft);
        if (solidRight - solidLeft >= 8) {
            dib.FillRectAlpha(TRect{solidLeft, y, solidRight, y + 1}, colour, 256);
        } else {
            for (std::int32_t x = solidLeft; x < solidRight; ++x) dib.SetPixel(x, y, colour);
        }
        visit(solidRight, right);
    }
}

} // namespace

void DiscAA(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour, float opacity) {
    if (dib.GetEmpty() || !Finite(cx, cy, inner, radius) || !std::isfinite(opacity) || radius <= 0 ||
        opacity <= 0)
        return;
    const bool ring = inner > 1;
    const float e = std::max(inner - 1, 1.0f / 1024);
    const float scale = opacity * 256;
    const bool firstOrder = radius >= 2 && radius <= 32;
    const float r2 = radius * radius, e2 = e * e;
    const float halfByR = 0.5f / radius, halfByE = 0.5f / e;
    // Full pixels need a coverage that rounds to 256; a pixel of margin keeps the rounding of the
    // per-pixel arithmetic out of the question.
    const double fullAt = 255.5 / scale;
    auto solid = [&](float dy) {
        if (ring || fullAt > 1) return -1.0;
        const double dy2 = double(dy) * dy, r = radius;
        const double w2 = firstOrder ? r * r - dy2 - 2 * r * fullAt
                                     : (r > fullAt ? (r - fullAt) * (r - fullAt) - dy2 : -1.0);
        return w2 > 0 ? std::sqrt(w2) - 1 : -1.0;
    };
    float cov[Chunk];
    ForEachChunk(
        dib, cx, cy, radius, colour,
        [&](std::int32_t x, std::int32_t y, const float* dx, float dy, std::int32_t n) {
            const float dy2 = dy * dy;
            if (firstOrder) {
                const float a = r2 - dy2;
                for (std::int32_t i = 0; i < n; ++i) {
                    const float dx2 = dx[i] * dx[i];
                    float c = std::clamp((a - dx2) * halfByR, 0.0f, 1.0f);
                    if (ring) c *= std::clamp((dx2 + dy2 - e2) * halfByE, 0.0f, 1.0f);
                    cov[i] = c * scale;
                }
            } else {
                for (std::int32_t i = 0; i < n; ++i) {
                    const float d = std::sqrt(dx[i] * dx[i] + dy2);
                    float c = std::clamp(radius - d, 0.0f, 1.0f);
                    if (ring) c *= std::clamp(d - e, 0.0f, 1.0f);
                    cov[i] = c * scale;
                }
            }
            PutRow(dib, x, y, colour, cov, n);
        },
        solid);
}

void GlowRing(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour, float opacity,
              float strength) {
    // A strength of -1 or less has no exponential to fade by.
    if (dib.GetEmpty() || !Finite(cx, cy, inner, radius) || !std::isfinite(opacity + strength) ||
        radius <= inner || opacity <= 0 || strength <= -1)
        return;
    // Strength 0 is the limit of the exponential fade: a linear one.
    const bool linear = std::abs(strength) < 1e-6f;
    const float lnBase = linear ? 0 : std::log(strength + 1);
    const float byStrength = linear ? 0 : 1 / strength;
    const float byWidth = 1 / (radius - inner);
    const float scale = opacity * 256;
    float cov[Chunk];
    ForEachChunk(dib, cx, cy, radius, colour,
                 [&](std::int32_t x, std::int32_t y, const float* dx, float dy, std::int32_t n) {
                     for (std::int32_t i = 0; i < n; ++i) {
                         const float d = std::sqrt(dx[i] * dx[i] + dy * dy);
                         const float t = (d - inner) * byWidth;
                         const float fade = linear ? 1 - t : (std::exp(lnBase * (1 - t)) - 1) * byStrength;
                         // Inside the hole and past the rim are both no coverage, even where both factors are
                         // negative.
                         cov[i] =
                             std::clamp(d - (inner - 1), 0.0f, 1.0f) * std::clamp(fade, 0.0f, 1.0f) * scale;
                     }
                     PutRow(dib, x, y, colour, cov, n);
                 });
}

void RadialRampRing(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour,
                    float opacity, bool steep) {
    if (dib.GetEmpty() || !Finite(cx, cy, inner, radius) || !std::isfinite(opacity) || radius <= inner ||
        opacity <= 0)
        return;
    const float byWidth = 1 / (radius - inner);
    const float scale = opacity * 256;
    float cov[Chunk];
    ForEachChunk(dib, cx, cy, radius, colour,
                 [&](std::int32_t x, std::int32_t y, const float* dx, float dy, std::int32_t n) {
                     for (std::int32_t i = 0; i < n; ++i) {
                         const float d = std::sqrt(dx[i] * dx[i] + dy * dy);
                         // The hole stays empty, also for the steep ramp (t^4 of a negative t).
                         float r = std::max((d - inner) * byWidth, 0.0f);
                         if (steep) r = r * r * r * r;
                         cov[i] = r * std::min(radius - d, 1.0f) * scale;
                     }
                     for (std::int32_t i = 0; i < n; ++i) {
                         const auto c = static_cast<std::int32_t>(std::lround(cov[i]));
                         if (c >= 256) {
                             dib.SetPixel(x + i, y, colour);
                         } else if (c > 0) {
                             dib.BlendPixel(x + i, y, colour, c);
                         }
                     }
                 });
}

namespace {

// Angular coverage 0..1 at phase (0..1 within one period), with edges softened over soft (a
// fraction of the period that one pixel spans at this radius).
float SegmentCoverage(float phase, float duty, float soft) {
    // Distance inside the segment [0, duty), in periods, from the nearer edge.
    const float inside = std::min(phase, duty - phase);
    const float outside = std::min(phase - duty, 1 - phase);
    if (phase < duty) return std::clamp(0.5f + inside / soft, 0.0f, 1.0f);
    return std::clamp(0.5f - outside / soft, 0.0f, 1.0f);
}

} // namespace

void RadialPattern(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour,
                   float opacity, std::int32_t mode, std::int32_t count, float startAngle, float p1, float p2,
                   float p3) {
    if (dib.GetEmpty() || !Finite(cx, cy, inner, radius) || !Finite(opacity, startAngle, p1, p2) ||
        !std::isfinite(p3) || radius <= inner || opacity <= 0 || count <= 0)
        return;
    constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
    const std::int32_t kind = mode & 31;
    const float shift = (mode & RadialPatternScreenAngles) ? 0.0f : 1.5f * std::numbers::pi_v<float>;
    const float duty = p1 > 0 && p1 < 1 ? p1 : 0.5f;
    const float depth = p1 > 0 && p1 <= 1 ? p1 : 1.0f;
    const std::int32_t every = std::max(1, static_cast<std::int32_t>(std::lround(p2)));
    const float shortInner = inner + std::clamp(p3, 0.0f, 1.0f) * (radius - inner);
    const float scale = opacity * 256;
    float cov[Chunk];
    ForEachChunk(dib, cx, cy, radius, colour,
                 [&](std::int32_t x, std::int32_t y, const float* dx, float dy, std::int32_t n) {
                     for (std::int32_t i = 0; i < n; ++i) {
                         const float d = std::sqrt(dx[i] * dx[i] + dy * dy);
                         float c = std::clamp(radius - d, 0.0f, 1.0f) * std::clamp(d - inner + 1, 0.0f, 1.0f);
                         if (c > 0 && kind != rpRing) {
                             // Counter-clockwise on the y-down screen; from straight down unless asked
                             // otherwise.
                             float turns =
                                 (std::atan2(-dy, dx[i]) - shift - startAngle) / TwoPi * float(count);
                             turns -= std::floor(turns);
                             const float soft = float(count) / (TwoPi * std::max(d, 0.5f));
                             switch (kind) {
                             case rpSegments:
                                 c *= SegmentCoverage(turns, duty, soft);
                                 break;
                             case rpTeeth:
                                 c *= 1 - depth * std::abs(2 * turns - 1);
                                 break;
                             case rpWaves:
                                 c *= 1 - depth * (0.5f - 0.5f * std::cos(TwoPi * turns));
                                 break;
                             case rpTicks: {
                                 const float seg =
                                     (std::atan2(-dy, dx[i]) - shift - startAngle) / TwoPi * float(count);
                                 // A pixel in a gap takes the length of the nearer mark, whose soft edge it
                                 // carries; else a short mark's edge would reach in as far as a long one.
                                 const auto index = static_cast<std::int64_t>(std::floor(seg)) +
                                                    (turns >= duty && turns > (1 + duty) / 2 ? 1 : 0);
                                 const bool full = ((index % every) + every) % every == 0;
                                 if (!full) c *= std::clamp(d - shortInner + 1, 0.0f, 1.0f);
                                 c *= SegmentCoverage(turns, duty, soft);
                                 break;
                             }
                             default:
                                 break;
                             }
                         }
                         cov[i] = c * scale;
                     }
                     PutRow(dib, x, y, colour, cov, n);
                 });
}
