// Coverage images of glyphs and the filters that shape them: 8-bit alpha maps placed relative to
// the pen position, and the blur, sharpen, dilate and curve operations of the font filters.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace glyphorra {

struct Coverage {
    int Left = 0; // first column, relative to the pen x
    int Top = 0;  // first row, relative to the baseline (down is positive)
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Alpha; // Width * Height, row by row

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t At(int x, int y) const { return Alpha[static_cast<std::size_t>(y) * Width + x]; }
    std::size_t Bytes() const { return Alpha.size(); }
};

using CoverageCurve = std::array<std::uint8_t, 256>;

// Grows the image by n empty pixels on every side.
Coverage Padded(const Coverage& c, int n);
// One separable pass of the [1 2 1] kernel in both directions (the image must have room).
void Blur121(Coverage& c);
// 3x3 maximum.
void Dilate(Coverage& c);
// Unsharp mask: c + amount * (c - blur(c)).
void Sharpen(Coverage& c, float amount);
// Mixes the image with its blurred copy, weight of the blur 0..1.
void Soften(Coverage& c, float blurShare);
void ApplyCurve(Coverage& c, const CoverageCurve& curve);
// Removes empty rows and columns at the edges.
void Trim(Coverage& c);

// Power curve c^gamma on 0..1.
CoverageCurve GammaCurve(float gamma);
// S-shaped contrast around the middle: sharpness 1 is the identity, above 1 steeper edges.
CoverageCurve SharpnessCurve(float sharpness);
CoverageCurve Compose(const CoverageCurve& first, const CoverageCurve& then);

} // namespace glyphorra
