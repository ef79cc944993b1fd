// Rectangles with fractional edges and rounded rectangles drawn by the surface itself: whole-pixel
// parts through the surface's fills, edges and corners through its blend-pixel slot, so every pixel
// mode applies.
#pragma once

#include "util/colour.h"
#include "util/geometry.h"

#include <array>
#include <cstdint>

class TDIB;

// Four tables of 257 entries mapping an edge fraction 0..256 to a coverage 0..256:
// round(256 * (j / 256)^g) with g = 1, 5/6, 2/3 and 1/2 for tables 0..3.
const std::array<std::array<std::int32_t, 257>, 4>& EdgeGammaTables();

struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

// Rectangle with fractional edges in 1/256 pixel; edge coverage through gamma table 0..3.
void FillRectF(TDIB& dib, const TRectF& rect, TPixelColor colour, std::int32_t alpha, std::int32_t gamma);

// Rectangle with quarter-disc corners where the corner's flag is set (square corners elsewhere);
// radius is limited to 0..min(width, height) / 2.
void FillRoundRect(TDIB& dib, const TRect& rect, std::int32_t radius, TPixelColor colour, std::int32_t alpha,
                   bool roundTL, bool roundTR, bool roundBL, bool roundBR);
// The same shape filled with the vertical dithered gradient of GradientRect; round corners take
// their rows' colours undithered.
void FillRoundRectGradient(TDIB& dib, const TRect& rect, std::int32_t radius, TPixelColor colour1,
                           TPixelColor colour2, std::int32_t alpha, bool roundTL, bool roundTR, bool roundBL,
                           bool roundBR);
// Outline of the same shape, width pixels thick; nothing when the smaller side is 1 pixel or less.
void FrameRoundRect(TDIB& dib, const TRect& rect, std::int32_t radius, std::int32_t width, TPixelColor colour,
                    std::int32_t alpha, bool roundTL, bool roundTR, bool roundBL, bool roundBR);
