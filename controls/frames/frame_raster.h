// The common frames drawn without the vector engine: a rectangle whose corners are quarter circles
// or square, filled and lined with the engine's offset band (the band of distances [outer - reach,
// outer] from the outline), in solid colours or vertical ramps. The coverage of each pixel comes
// from its distance to the outline, so one pass over the frame's pixels replaces the path
// building, flattening, offsetting and cell sorting of the engine. The result matches the
// engine's drawing to within its anti-aliasing.
#pragma once

#include "render/round_rect_path.h"
#include "util/colour.h"

class TDIB;

// A fill or line colour: solid, or a vertical brightness ramp from y0 to y1: the colour with its
// red, green and blue raised by From at y0 and by To at y1, bent by Curve as the surface's
// BrightnessRamp bends it (computed for the rows drawn rather than for 256 entries).
struct TRowPaint {
    bool Ramp = false;
    TPixelColor Solid = 0;
    float From = 0, To = 0, Curve = 0;
    double Y0 = 0, Y1 = 1;
};

// True when the shape has only square corners and quarter circles that fit its sides.
bool CanRasterFrame(const RoundRectShape& shape);

// Draws into the surface's clip, as engine draw modes do: with a fill, the shape filled; with a
// line, the band [outer - reach, outer] on top. Square corners of a mitred line stay square.
void RasterFrame(TDIB& dib, const RoundRectShape& shape, const TRowPaint* fill, const TRowPaint* line,
                 double outer, double reach, bool mitre);
