/*
 * Draws panels, frames and shadow splits into a bitmap. PaintVectorBevel is a free function that
 * picks the drawing from the style and measures lines and corner radii in the unit u. The control
 * calls it for its whole area with the display's thick line as that unit, and keeps its
 * transparency in step with the style.
 */
#include "controls/static/vector_bevel.h"

#include "controls/static/static_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/rect_aa.h"

#include <algorithm>
#include <cmath>

namespace {

// A soft elliptical shadow centred on the split row, lighter on the row itself.
void ShadowSplit(TDIB& dib, const TRect& r, TPixelColor colour, bool up) {
    // With a height of 10 pointing down, the centre column of an odd width gets alpha 89 on row 0
    // (dy 0.05, strength 0.35) and 146 on row 1 (dy 0.15, strength 0.6).
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0) return;
    const double rx = std::max(1.0, w / 2.0), cx = r.Left + w / 2.0;
    const int split = up ? r.Bottom - 1 : r.Top;
    // Only the loops use the clipped copy. Centre, radius and height come from the full r, so a
    // partial repaint gives the same pixels as a whole one.
    TRect clip = r;
    if (!dib.ClipRect(clip)) return;
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const double dy = (y + 0.5 - (up ? r.Bottom : r.Top)) / h;
        const double strength = y == split ? 0.35 : 0.6;
        for (int x = clip.Left; x < clip.Right; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double t = 1 - dx * dx - dy * dy;
            // Outside the ellipse t is negative, and squaring it below would bring the shadow
            // back.
            if (t <= 0) continue;
            const int alpha = static_cast<int>(t * t * strength * 256);
            if (alpha > 0) dib.BlendPixel(x, y, colour, std::min(alpha, 256));
        }
    }
}

} // namespace

void PaintVectorBevel(TDIB& dib, const TRect& r, TVectorBevelStyle style, TColor colour, int u) {
    const TPixelColor c = ColorToPixel(colour);
    u = std::max(u, 1);
    switch (style) {
    // The single bevel is the sister of the opaque one: the same frame at half strength, so that it
    // marks an edge on any background without hiding it.
    case VB_Single:
        dib.FillBorder(r, c, 128, u);
        break;
    case VB_OpaqueSingle:
        dib.FillBorder(r, c, 256, u);
        break;
    case VB_Plain:
        dib.FillRectAlpha(r, c, 256);
        break;
    case VB_ShadowSplit_Up:
    case VB_ShadowSplit_Down:
        ShadowSplit(dib, r, c, style == VB_ShadowSplit_Up);
        break;
    case VB_PlainRounded:
        FillRoundRect(dib, r, 4 * u, c, 256, true, true, true, true);
        break;
    case VB_OpaqueDouble:
        dib.FillBorder(r, c, 256, 2 * u);
        break;
    case VB_OpaqueDoubleRounded:
        FrameRoundRect(dib, r, 5 * u, 3 * u, c, 256, true, true, true, true);
        break;
    case VB_OpaqueSingleRounded:
        FrameRoundRect(dib, r, 3 * u, u, c, 256, true, true, true, true);
        break;
    case VB_PlainRoundedTop:
        FillRoundRect(dib, r, 4 * u, c, 256, true, true, false, false);
        break;
    case VB_PlainRoundedBottom:
        FillRoundRect(dib, r, 4 * u, c, 256, false, false, true, true);
        break;
    case VB_PlainRoundedGradient: {
        // Only the colour channels get darker; the alpha byte is set to full again.
        const TPixelColor darker = (AddBrightness(c, -16) & 0x00FFFFFF) | 0xFF000000;
        FillRoundRectGradient(dib, r, 4 * u, c, darker, 256, true, true, true, true);
        break;
    }
    }
}

TVectorBevel::TVectorBevel(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    SetQuickFlags((QuickFlags() | qfTransparent | qfNoFlicker) & ~qfSolid);
}

void TVectorBevel::SetStyle(TVectorBevelStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    // VB_Plain is the one style that fills the whole rectangle at full alpha. Frames, rounded
    // corners and shadows leave some background visible.
    SetTransparent(style != VB_Plain);
    Invalidate();
}

void TVectorBevel::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    PaintVectorBevel(*dib, Rect(0, 0, Width(), Height()), FStyle, Color(),
                     StaticMetrics(QuickCanvas()).ThickLine);
}
