// Drawing and measuring text on a 32-bit surface through a TQuickFont. Layout flags are the
// GLY_* flags of the font-cache header; GLY_CLIP and the measuring bits are handled here.
#pragma once

#include "companions/glyphorra/glyphorra.h"
#include "util/colour.h"

#include <cstdint>
#include <string>

class TDIB;
class TQuickFont;

// Four doubles in surface (origin) coordinates.
struct TQuickTextRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Draws Text into Rect in Colour (a pixel colour) at Alpha 0..256 (more is denser, clamped).
// With a measuring bit nothing is drawn and Rect receives the text's extent.
void DrawQuickText(TDIB& surface, TQuickFont& font, const std::u16string& text, TQuickTextRect& rect,
                   std::uint32_t flags, TPixelColor colour, std::int32_t alpha);
// The same in Colour whatever the font's own colour (DrawQuickText takes the font's colour when it
// has one): for controls whose text colour follows their state.
void DrawQuickTextInColour(TDIB& surface, TQuickFont& font, const std::u16string& text, TQuickTextRect& rect,
                           std::uint32_t flags, TPixelColor colour, std::int32_t alpha);

// The rectangle a text at a point is laid out in: it reaches far from the point on the sides the
// alignment bits let the text grow to.
TQuickTextRect QuickTextPointRect(double x, double y, std::uint32_t flags);

// Single line at a point (in QuickTextPointRect): the alignment bits pick the side the text grows
// to.
void DrawQuickTextA(TDIB& surface, TQuickFont& font, const std::u16string& text, double x, double y,
                    std::uint32_t flags, TPixelColor colour, std::int32_t alpha);

// The pixel colour of a framework colour for text; system colours resolve as on the canvas.
TPixelColor TextPixelColor(TColor colour);
