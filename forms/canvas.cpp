/*
 * Draws rectangles, lines and single pixels into a 32-bit pixel buffer. The drawing methods all
 * end in Fill, which moves control coordinates by the target's origin and clips them, so callers
 * may pass shapes that lie partly or wholly outside. Colours are kept with red in the low byte and
 * are converted by ColorToPixel just before they are written.
 */
#include "forms/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fixed values for the system colours (index in the low byte).
constexpr TColor kSystemColours[] = {
    0xC8C8C8, // scrollbar
    0x000000, // background
    0xD1B499, // active caption
    0xDBCDBF, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xFCF7F4, // inactive border
    0xABABAB, // app workspace
    0xD77800, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // gray text
    0x000000, // button text
    0x000000, // inactive caption text
    0xFFFFFF, // button highlight
};

} // namespace

TColor ColorToRGB(TColor color) {
    if (IsSystemColor(color)) {
        std::size_t index = color & 0xFF;
        // An index past the end of the table gives black.
        return index < std::size(kSystemColours) ? kSystemColours[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

TPixelColor ColorToPixel(TColor color) {
    TColor c = ColorToRGB(color);
    // Swaps red and blue and sets full alpha: 0xD77800 becomes 0xFF0078D7.
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TCanvas::TCanvas() : font_(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetTarget(const winsys::PixelTarget* target) {
    // A null target or one without pixels turns drawing off: Fill then returns at once and Pixel
    // gives clNone.
    has_target_ = target && target->pixels;
    target_ = has_target_ ? *target : winsys::PixelTarget{};
}

TRect TCanvas::ClipRect() const {
    if (!has_target_) return TRect{};
    const TRect& c = target_.clip;
    return TRect{c.Left - target_.origin.X, c.Top - target_.origin.Y, c.Right - target_.origin.X,
                 c.Bottom - target_.origin.Y};
}

void TCanvas::Fill(const TRect& r, TPixelColor colour) {
    if (!has_target_) return;
    // Control coordinates to buffer coordinates, then clip.
    TRect b{r.Left + target_.origin.X, r.Top + target_.origin.Y, r.Right + target_.origin.X,
            r.Bottom + target_.origin.Y};
    const TRect& c = target_.clip;
    // The clip may reach beyond the buffer, so the edges are also held to 0 and to the buffer's
    // size; otherwise the row writes could leave it.
    b.Left = std::max({b.Left, c.Left, 0});
    b.Top = std::max({b.Top, c.Top, 0});
    b.Right = std::min({b.Right, c.Right, target_.width});
    b.Bottom = std::min({b.Bottom, c.Bottom, target_.height});
    // Covers empty or inverted rectangles as well as those clipped away entirely.
    if (b.Left >= b.Right || b.Top >= b.Bottom) return;
    for (int y = b.Top; y < b.Bottom; ++y)
        std::fill(target_.row(y) + b.Left, target_.row(y) + b.Right, colour);
}

void TCanvas::FillRect(const TRect& r) {
    if (!Brush.Clear) Fill(r, ColorToPixel(Brush.Color));
}

void TCanvas::FrameRect(const TRect& r) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    TPixelColor c = ColorToPixel(Brush.Color);
    // Top and bottom take the corners, and the sides are shortened by one pixel at each end to fit
    // between them.
    Fill(TRect{r.Left, r.Top, r.Right, r.Top + 1}, c);
    Fill(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
    Fill(TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, c);
    Fill(TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, c);
}

void TCanvas::Rectangle(const TRect& r) {
    int w = std::max(Pen.Width, 1);
    // The brush fills only what the border leaves: with a pen of 2, a 10 by 10 rectangle at 0,0 is
    // filled from 2 up to 8.
    FillRect(TRect{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w});
    TPixelColor c = ColorToPixel(Pen.Color);
    Fill(TRect{r.Left, r.Top, r.Right, r.Top + w}, c);
    Fill(TRect{r.Left, r.Bottom - w, r.Right, r.Bottom}, c);
    Fill(TRect{r.Left, r.Top + w, r.Left + w, r.Bottom - w}, c);
    Fill(TRect{r.Right - w, r.Top + w, r.Right, r.Bottom - w}, c);
}

void TCanvas::LineTo(int x, int y) {
    // Bresenham with a square pen; the end point stays unpainted.
    TPixelColor c = ColorToPixel(Pen.Color);
    // The square is centred for odd widths: 3 gives half 1 and covers -1 to +1. A width of 2 gives
    // half 0 and extends right and down.
    int w = std::max(Pen.Width, 1), half = (w - 1) / 2;
    int x0 = PenPos.X, y0 = PenPos.Y;
    int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1, err = dx + dy;
    while (x0 != x || y0 != y) {
        Fill(TRect{x0 - half, y0 - half, x0 - half + w, y0 - half + w}, c);
        // Doubled once before both tests, because the first step changes err and the second must
        // still judge the old value. Both may apply, which gives a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    // The next LineTo starts here and paints this point, so joined lines do not paint it twice.
    PenPos = TPoint{x, y};
}

TColor TCanvas::Pixel(int x, int y) const {
    // clNone also answers for points outside the clip or the buffer.
    if (!has_target_) return clNone;
    int bx = x + target_.origin.X, by = y + target_.origin.Y;
    if (!target_.clip.Contains(TPoint{bx, by}) || bx < 0 || by < 0 || bx >= target_.width ||
        by >= target_.height)
        return clNone;
    TPixelColor p = target_.row(by)[bx];
    // The reverse of ColorToPixel: red and blue swap back and alpha is dropped.
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    // A one by one Fill, so the pixel is clipped like everything else.
    Fill(TRect{x, y, x + 1, y + 1}, ColorToPixel(color));
}
