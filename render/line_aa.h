// Anti-aliased lines drawn by the surface itself: each covered pixel goes through the surface's
// blend-pixel slot (or set-pixel for full coverage where stated), so every pixel mode applies.
// A coordinate names the top-left of a pixel: a one-pixel line at y = 2 covers exactly row 2.
#pragma once

#include "util/colour.h"

#include <cstdint>

class TDIB;

// One-pixel line (any style but 2) or three-pixel line (style 2), 20.12 fixed point, with partial
// coverage of the end pixels. A line runs the same whichever end comes first.
void LineAA(TDIB& dib, float x1, float y1, float x2, float y2, std::int32_t style, TPixelColor colour);

// Round-ended line of any width. capFlags bits 8..15 shorten the start and bits 24..31 the end,
// each by halfWidth * byte / 255 (at most half the length). hardness scales the edge ramp and the
// peak coverage (1: a one-pixel ramp to full coverage).
void ThickLine(TDIB& dib, float x1, float y1, float x2, float y2, float halfWidth, TPixelColor colour,
               std::uint32_t capFlags, float hardness);
// The same line drawn per colour channel with the channels a third of a pixel apart (sub-pixel
// positioning for striped displays); leaves the surface in copy mode.
void ThickLineRGB(TDIB& dib, float x1, float y1, float x2, float y2, float halfWidth, TPixelColor colour,
                  std::uint32_t capFlags, float hardness);
