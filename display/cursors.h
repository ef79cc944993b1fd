// The system's mouse cursors, drawn at run time from the cursor font so that they are sharp at
// every density: a black outline (and a soft shadow when the desktop shows cursor shadows) under
// a body in the cursor's colour. Built at start-up after the display metrics and the font aliases:
//   InstallCursors();  ...  RemoveCursors();
#pragma once

#include "util/colour.h"
#include "winsys/types.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "util/geometry.h"

class TQuickFont;

// Cursor number (the framework's: 0 default, -1 none ... -22 size all; 200..213 the system's own)
// to the character of the cursor font; 0 keeps the platform's cursor.
std::int32_t CursorGlyphCode(std::int32_t cursorNumber);

// The platform's standard size, or Cursors PPI × 32 div 96 when that setting is 96 or more.
std::int32_t ComputeCursorSize(std::int32_t cursorsPPI, std::int32_t platformSize);
// Computed once from the shared settings.
std::int32_t CursorSize();

// The cursor font, made on first use.
TQuickFont& CursorFont();

constexpr std::int32_t kNoCursorNumber = std::numeric_limits<std::int32_t>::max();

// A cursor picture: N × N premultiplied pixels (N a multiple of 16) and the hot spot.
struct TCursorImage {
    std::int32_t Size = 0;
    std::vector<std::uint32_t> Pixels;
    TPoint HotSpot;
};
TCursorImage RenderCursorImage(std::int32_t code, TColor colour, TQuickFont* font);

// Draws glyph Code (Font nullptr: the cursor font) in Colour (-1: white) and, unless the number
// is kNoCursorNumber, puts it into the screen's cursor table under that number, which then owns
// it. Without a screen, or for a number outside the table's range, the caller owns it. 0 when
// the glyph cannot be drawn.
winsys::Cursor MakeCursor(std::int32_t code, std::int32_t cursorNumber, TColor colour, TQuickFont* font);

// Every non-zero entry of the table into the screen's, 200..213 first, then -22..0.
void InstallCursors();
// Gives every non-zero entry of the table the platform's cursor back; the others stay as they are.
void RemoveCursors();
