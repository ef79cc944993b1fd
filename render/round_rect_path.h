// Paths through the surface's vector engine: rectangles with individually shaped corners and the
// anti-aliased ring with a filled centre.
#pragma once

#include <array>
#include <cstdint>

class TDIB;

// Corners are listed top-left, top-right, bottom-right, bottom-left.
struct RoundRectShape {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    std::array<float, 4> RadiusX{};
    std::array<float, 4> RadiusY{};
    std::array<float, 4> Factor{1, 1, 1, 1};
    std::array<std::uint8_t, 4> Kind{};
};
static_assert(sizeof(RoundRectShape) == 16 * 4 + 4);

// Corner kinds: 0 a straight chamfer (a square corner with zero radii), 1 one cubic curve (factor 1
// a quarter ellipse), 2..13 two cubic curves through a middle point (coefficients in the .cpp).
constexpr int RoundRectKindCount = 14;

// Makes the shape's outline the engine's current path, clockwise from the top-left corner's lower
// end; draws nothing. False when the surface has no engine.
bool RoundRectPath(TDIB& dib, const RoundRectShape& shape);

// A ring of width w outside the circle of radius r in the engine's line colour, over a disc of
// radius r in its fill colour; the ring reaches under the disc to leave no seam.
void RingAA(TDIB& dib, double cx, double cy, double r, double w);
