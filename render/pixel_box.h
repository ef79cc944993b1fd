// Pixel boxes of the surface's own anti-aliased shapes.
#pragma once

#include "util/geometry.h"

class TDIB;

// The pixels sampled by a shape whose extent is [minX, maxX] x [minY, maxY]: left and top one past
// the rounded lower bounds, right and bottom at the rounded upper bounds (exclusive), clipped to
// the surface's clip. False when nothing is left or a bound is not a number.
bool ShapePixelBox(const TDIB& dib, double minX, double minY, double maxX, double maxY, TRect& box);
