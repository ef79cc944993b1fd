/*
 * Draws or measures text on a surface with a font's cached object. DrawQuickTextA builds a box
 * around a point, DrawQuickText settles the colour, and DrawQuickTextInColour does the work: it
 * narrows the clip, shifts the box to clip-relative coordinates, renders, and shifts a measured
 * extent back into the caller's rectangle.
 */
#include "text/quick_text.h"

#include "forms/canvas.h"
#include "render/dib.h"
#include "text/quick_font.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointBox = 1048576;

TRect WholePixels(const TQuickTextRect& r) {
    // The clamp keeps the conversion within 32 bits for boxes with very distant sides.
    auto px = [](double v) { return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9)); };
    return TRect{px(r.Left), px(r.Top), px(r.Right), px(r.Bottom)};
}

// Rectangles that do not overlap give Right below Left or Bottom below Top, so callers must test
// for that.
TRect Intersect(const TRect& a, const TRect& b) {
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

TQuickTextRect EstimatedExtent(const TQuickFont& font, const std::u16string& text, const TQuickTextRect& box,
                               std::uint32_t flags, double top) {
    double w = 0, h = 0;
    font.EstimateExtent(text, w, h);
    TQuickTextRect r;
    const std::uint32_t halign = flags & GLY_HALIGN_MASK, valign = flags & GLY_VALIGN_MASK;
    // In a box from 0 to 100, a text 32 wide starts at 68 when right-aligned, at 34 when centred
    // and at 0 otherwise.
    r.Left = halign == GLY_RIGHT     ? box.Right - w
             : halign >= GLY_HCENTER ? (box.Left + box.Right - w) / 2
                                     : box.Left;
    r.Top = valign == GLY_BOTTOM    ? box.Bottom - h
            : valign >= GLY_VCENTER ? (box.Top + box.Bottom - h) / 2
                                    : box.Top;
    r.Right = r.Left + w;
    // Subtracted after aligning and before Bottom is derived, so both edges become relative to
    // top.
    r.Top -= top;
    r.Bottom = r.Top + h;
    return r;
}

} // namespace

TPixelColor TextPixelColor(TColor c) {
    return ColorToPixel(c);
}

void DrawQuickText(TDIB& surface, TQuickFont& font, const std::u16string& text, TQuickTextRect& rect,
                   std::uint32_t flags, TPixelColor colour, std::int32_t alpha) {
    if (font.Color() != qfCallerColor) colour = TextPixelColor(font.Color());
    DrawQuickTextInColour(surface, font, text, rect, flags, colour, alpha);
}

void DrawQuickTextInColour(TDIB& surface, TQuickFont& font, const std::u16string& text, TQuickTextRect& rect,
                           std::uint32_t flags, TPixelColor colour, std::int32_t alpha) {
    const std::uint32_t measuring = flags & GLY_MEASURE_MASK;
    if (alpha <= 0 && !measuring) return;
    // The rectangle stays as it was here, even when measuring.
    if (surface.BitCount() != 32 || surface.GetEmpty()) return;
    TRect clip = surface.GetClip();
    // GLY_CLIP is carried out by narrowing the clip, which is why the bit is removed from the
    // request's flags below.
    if (flags & GLY_CLIP) {
        clip = Intersect(clip, WholePixels(rect));
        if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) {
            if (measuring) rect = TQuickTextRect{};
            return;
        }
    }
    GlyCachedFont* cached = font.CachedFont();
    if (!cached) {
        // Without the font cache the extent is an estimate placed as the flags align it; the
        // box itself would be far too large for callers that measure against an open side.
        if (measuring)
            rect = EstimatedExtent(font, text, rect, flags, measuring == GLY_MEASURE_CLIPTOP ? clip.Top : 0);
        return;
    }
    // An empty surface clip ends drawing but not measuring, which goes on with no pixels and a
    // zero-sized clip.
    const bool empty = clip.Right <= clip.Left || clip.Bottom <= clip.Top;
    if (empty && !measuring) return;
    // Must precede PixelAddress, so that the pointer is taken from the surface as Unshare leaves
    // it.
    if (!measuring) surface.Unshare();
    GlyTextRequest req{};
    req.Pixels =
        empty ? nullptr : reinterpret_cast<std::uint32_t*>(surface.PixelAddress(clip.Left, clip.Top));
    req.Stride = static_cast<std::int32_t>(surface.Stride());
    req.ClipWidth = empty ? 0 : clip.Right - clip.Left;
    req.ClipHeight = empty ? 0 : clip.Bottom - clip.Top;
    // A positive YOffset moves the text down: with rect.Top 30, clip.Top 10 and an offset of 2,
    // the request's Top is 22. The way back adds only clip.Top, so a measured extent includes the
    // offset.
    const double top = clip.Top - font.YOffset();
    req.Left = rect.Left - clip.Left;
    req.Top = rect.Top - top;
    req.Right = rect.Right - clip.Left;
    req.Bottom = rect.Bottom - top;
    req.Text = text.c_str();
    req.Flags = flags & ~std::uint32_t{GLY_CLIP};
    req.Colour = colour;
    req.Alpha = alpha;
    req.XSpacing = font.XSpacing(), req.YSpacing = font.YSpacing(), req.MaxXSpacing = font.MaxXSpacing();
    // After drawing or a failed render the caller's rectangle is unchanged.
    if (!cached->Render(&req) || !measuring) return;
    // Bits 20..21 = 2: the vertical result stays relative to the clip top.
    const double base = measuring == GLY_MEASURE_CLIPTOP ? 0.0 : clip.Top;
    rect = TQuickTextRect{req.Left + clip.Left, req.Top + base, req.Right + clip.Left, req.Bottom + base};
}

TQuickTextRect QuickTextPointRect(double x, double y, std::uint32_t flags) {
    TQuickTextRect r;
    switch (flags & GLY_HALIGN_MASK) {
    case GLY_RIGHT:
        r.Left = x - kPointBox, r.Right = x;
        break;
    case GLY_LEFT:
        r.Left = x, r.Right = x + kPointBox;
        break;
    // Centring needs equal reach on both sides, so that the middle of the box is the point itself:
    // x = 100 gives -1048476 to 1048676.
    default:
        r.Left = x - kPointBox, r.Right = x + kPointBox;
        break;
    }
    const std::uint32_t v = flags & GLY_VALIGN_MASK;
    if (v == GLY_BOTTOM)
        r.Top = y - kPointBox, r.Bottom = y;
    else if (v >= GLY_VCENTER)
        r.Top = y - kPointBox, r.Bottom = y + kPointBox;
    else
        r.Top = y, r.Bottom = y + kPointBox;
    return r;
}

void DrawQuickTextA(TDIB& surface, TQuickFont& font, const std::u16string& text, double x, double y,
                    std::uint32_t flags, TPixelColor colour, std::int32_t alpha) {
    // The box is local, so a measured extent does not reach the caller; to get one, pass a
    // QuickTextPointRect to DrawQuickText.
    TQuickTextRect r = QuickTextPointRect(x, y, flags);
    DrawQuickText(surface, font, text, r, flags, colour, alpha);
}
