/*
 * Image filters that work in place on a glyph's coverage, plus 256-entry tables that remap its
 * values. Padded makes the room that Blur121 and Dilate need, as neither enlarges the image; Trim
 * cuts unused edges off afterwards. Sharpen and Soften both run Blur121 on a copy and combine it
 * with the original. Curves from GammaCurve and SharpnessCurve can be merged by Compose, so that
 * ApplyCurve runs once per image.
 */
#include "companions/glyphorra/src/coverage.h"

#include <algorithm>
#include <cmath>

namespace glyphorra {

// Left and Top move back by n, so the old pixels keep their place relative to the pen: a 3x2 image
// padded by 1 becomes 5x4 with its content at (1, 1).
Coverage Padded(const Coverage& c, int n) {
    Coverage out;
    out.Left = c.Left - n;
    out.Top = c.Top - n;
    out.Width = std::max(c.Width, 0) + 2 * n;
    out.Height = std::max(c.Height, 0) + 2 * n;
    out.Alpha.assign(static_cast<std::size_t>(out.Width) * out.Height, 0);
    for (int y = 0; y < c.Height; ++y)
        std::copy_n(&c.Alpha[static_cast<std::size_t>(y) * c.Width], c.Width,
                    &out.Alpha[static_cast<std::size_t>(y + n) * out.Width + n]);
    return out;
}

// Pixels outside the image count as 0, so whatever would spread past the edge is lost.
void Blur121(Coverage& c) {
    if (c.Empty()) return;
    const int w = c.Width, h = c.Height;
    // Sixteen bits hold the unscaled row sums, at most 4 * 255 = 1020. Dividing once, after the
    // column pass, rounds only once: a lone 255 gives 510, then (1020 + 8) / 16 = 64 at its
    // centre.
    std::vector<std::uint16_t> tmp(c.Alpha.size());
    auto px = [&](int x, int y) -> int {
        return (x < 0 || x >= w || y < 0 || y >= h) ? 0 : c.Alpha[static_cast<std::size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tmp[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint16_t>(px(x - 1, y) + 2 * px(x, y) + px(x + 1, y));
    auto tp = [&](int x, int y) -> int {
        return (y < 0 || y >= h) ? 0 : tmp[static_cast<std::size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.Alpha[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((tp(x, y - 1) + 2 * tp(x, y) + tp(x, y + 1) + 8) / 16);
}

void Dilate(Coverage& c) {
    if (c.Empty()) return;
    // Reads come from an untouched copy; in place, a pixel already raised would spread on across
    // the image.
    const Coverage src = c;
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            int m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sx < c.Width && sy >= 0 && sy < c.Height)
                        m = std::max<int>(m, src.At(sx, sy));
                }
            c.Alpha[static_cast<std::size_t>(y) * c.Width + x] = static_cast<std::uint8_t>(m);
        }
}

void Sharpen(Coverage& c, float amount) {
    Coverage blurred = c;
    Blur121(blurred);
    for (std::size_t i = 0; i < c.Alpha.size(); ++i) {
        // With amount 1, a pixel of 200 over a blur of 150 becomes 250. Stronger edges leave
        // 0..255, hence the clamp.
        const float v = c.Alpha[i] + amount * (static_cast<float>(c.Alpha[i]) - blurred.Alpha[i]);
        c.Alpha[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
}

// No clamp is needed while blurShare stays in 0..1, since a mix of two bytes is itself within
// 0..255.
void Soften(Coverage& c, float blurShare) {
    Coverage blurred = c;
    Blur121(blurred);
    for (std::size_t i = 0; i < c.Alpha.size(); ++i)
        c.Alpha[i] = static_cast<std::uint8_t>(
            std::lround(c.Alpha[i] * (1.0f - blurShare) + blurred.Alpha[i] * blurShare));
}

void ApplyCurve(Coverage& c, const CoverageCurve& curve) {
    for (auto& a : c.Alpha) a = curve[a];
}

void Trim(Coverage& c) {
    if (c.Empty()) return;
    int x0 = c.Width, x1 = -1, y0 = c.Height, y1 = -1;
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            if (c.At(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel was set, so the image becomes the empty one.
    if (x1 < 0) {
        c = Coverage{};
        return;
    }
    if (x0 == 0 && y0 == 0 && x1 == c.Width - 1 && y1 == c.Height - 1) return;
    Coverage out;
    out.Left = c.Left + x0;
    out.Top = c.Top + y0;
    out.Width = x1 - x0 + 1;
    out.Height = y1 - y0 + 1;
    out.Alpha.resize(static_cast<std::size_t>(out.Width) * out.Height);
    for (int y = 0; y < out.Height; ++y)
        std::copy_n(&c.Alpha[static_cast<std::size_t>(y + y0) * c.Width + x0], out.Width,
                    &out.Alpha[static_cast<std::size_t>(y) * out.Width]);
    c = std::move(out);
}

// A positive gamma keeps 0 and 255 fixed; gamma 2 takes 128 to 64.
CoverageCurve GammaCurve(float gamma) {
    CoverageCurve t{};
    for (int i = 0; i < 256; ++i)
        t[i] =
            static_cast<std::uint8_t>(std::lround(255.0 * std::pow(i / 255.0, static_cast<double>(gamma))));
    return t;
}

CoverageCurve SharpnessCurve(float sharpness) {
    CoverageCurve t{};
    const double s = std::clamp(static_cast<double>(sharpness), 0.1, 10.0);
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        // The upper half mirrors the lower, so the middle stays put: with s = 2, 0.25 drops to
        // 0.125 and 0.75 rises to 0.875.
        const double v = c < 0.5 ? 0.5 * std::pow(2 * c, s) : 1 - 0.5 * std::pow(2 * (1 - c), s);
        t[i] = static_cast<std::uint8_t>(std::lround(255.0 * v));
    }
    return t;
}

// Order matters: the value goes through first, and that result indexes then.
CoverageCurve Compose(const CoverageCurve& first, const CoverageCurve& then) {
    CoverageCurve t{};
    for (int i = 0; i < 256; ++i) t[i] = then[first[i]];
    return t;
}

} // namespace glyphorra
