// The older frame styles and their border, drawn on whole pixels with the shade record of the
// button colour (or of the background, for the border).
#include "controls/frames/btn_frame.h"
#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"

#include <algorithm>
#include <cmath>

namespace {

TPixelColor Px(TColor c) {
    return ColorToPixel(c & 0xFFFFFF);
}

class PixelPen {
public:
    explicit PixelPen(TDIB& dib) : dib_(dib) {}
    void Fill(const TRect& r, TColor c) { dib_.FillRectAlpha(r, Px(c), 256); }
    void Dot(int x, int y, TColor c) { Fill(Rect(x, y, x + 1, y + 1), c); }
    void Row(int left, int right, int y, TColor c) { Fill(Rect(left, y, right, y + 1), c); }
    void Column(int x, int top, int bottom, TColor c) { Fill(Rect(x, top, x + 1, bottom), c); }
    // Top row and left column in one colour, bottom row and right column in the other.
    void Bevel(const TRect& r, TColor topLeft, TColor bottomRight) {
        if (r.Right <= r.Left || r.Bottom <= r.Top) return;
        dib_.FrameRect(r, Px(topLeft), Px(bottomRight), 256);
    }
    void Frame(const TRect& r, TColor c) { Bevel(r, c, c); }
    // Whole-pixel vertical gradient, one dithered row per row.
    void Gradient(const TRect& r, TColor top, TColor bottom) {
        dib_.GradientRect(r, Px(top), Px(bottom), 256, 0);
    }

private:
    TDIB& dib_;
};

TRect Shrink(const TRect& r, int by) {
    return Rect(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by);
}

bool Empty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Three horizontal bands around the middle row: lighter above, a little darker on it, darker below.
void BandedBody(PixelPen& pen, const TRect& r, TColor c, bool up) {
    if (Empty(r)) return;
    const int mid = (r.Top + r.Bottom) / 2;
    pen.Fill(Rect(r.Left, r.Top, r.Right, mid), AddBrightness(c, up ? 5 : 4));
    pen.Row(r.Left, r.Right, mid, AddBrightness(c, -2));
    pen.Fill(Rect(r.Left, mid + 1, r.Right, r.Bottom), AddBrightness(c, -4));
}

// A bevel whose top-left corner is picked out and whose two meeting corners blend the shades.
void CorneredBevel(PixelPen& pen, const TRect& r, TColor light, TColor dark, TColor cornerLight,
                   TColor cornerMid) {
    if (Empty(r)) return;
    pen.Bevel(r, light, dark);
    pen.Dot(r.Left, r.Top, cornerLight);
    pen.Dot(r.Right - 1, r.Top, cornerMid);
    pen.Dot(r.Left, r.Bottom - 1, cornerMid);
}

void Gol3D(PixelPen& pen, TRect r, const TShadeRecord& sh, bool down, bool secondBevel) {
    pen.Frame(r, clBlack);
    r = Shrink(r, 1);
    const TColor light = down ? sh.Darker : sh.Lighter, dark = down ? sh.Lighter : sh.Darker;
    CorneredBevel(pen, r, light, dark, sh.Shade(down ? -1.65 : 1.65), sh.Shade(0.55));
    r = Shrink(r, 1);
    if (secondBevel) {
        pen.Bevel(r, sh.Shade(down ? -0.5 : 0.5), down ? sh.Shade(-0.72) : sh.Shade(-0.5));
        r = Shrink(r, 1);
    }
    BandedBody(pen, r, sh.Colour, !down);
}

void GolFlat(PixelPen& pen, TRect r, const TShadeRecord& sh) {
    CorneredBevel(pen, r, sh.Lighter, sh.Darker, sh.Shade(1.75), sh.Shade(0.55));
    r = Shrink(r, 1);
    pen.Bevel(r, sh.Shade(-0.3), sh.Shade(0.25));
    pen.Fill(Shrink(r, 1), sh.Colour);
}

void Glass(PixelPen& pen, const TRect& r, TColor colour, bool down) {
    const int n = r.Bottom - r.Top;
    if (n <= 0 || Empty(r)) return;
    const TColor base = down ? AddBrightness(colour, 16) : colour;
    const double c = n > 1 ? 1.0 / ((n - 1) * 0.8) : 1.0;
    const int outerLift[3] = {34, 10, 2};
    for (int i = 0; i < n; ++i) {
        const double t = 1 - 0.5 * i * c;
        const int e = static_cast<int>(std::lrint((1 - t * t) * 14));
        TColor row = AddBrightness(base, -(e + 16));
        // The top rows catch the light; the last row a little of it.
        const int fromTop = i, fromBottom = n - 1 - i;
        int lift = fromTop < 3 ? outerLift[fromTop] : (fromBottom == 0 ? outerLift[1] : 0);
        pen.Row(r.Left, r.Right, r.Top + i, AddBrightness(row, lift));
        if (fromTop == 0 || fromBottom == 0) {
            const TColor edge = AddBrightness(row, 16 + 12 - (down ? 6 : 0));
            pen.Dot(r.Left, r.Top + i, edge);
            pen.Dot(r.Right - 1, r.Top + i, edge);
        }
    }
}

} // namespace

void PaintOldFrame(TBtnFrameStyle style, TDIB& dib, const TRect& rect, const TShadeRecord& sh, bool down) {
    if (Empty(rect)) return;
    PixelPen pen(dib);
    TRect r = rect;
    switch (style) {
    case FS_Gol3D:
    case FS_Gol3D2:
        Gol3D(pen, r, sh, down, false);
        break;
    case FS_GolFlat2:
        Gol3D(pen, r, sh, down, true);
        break;
    case FS_GolFlat:
        if (!down) {
            GolFlat(pen, r, sh);
        } else {
            pen.Row(r.Left, r.Right, r.Top, clBlack);
            pen.Column(r.Left, r.Top, r.Bottom, clBlack);
            r = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
            pen.Frame(r, sh.Darker);
            pen.Fill(Shrink(r, 1), sh.Colour);
        }
        break;
    case FS_GolFlatOld:
        if (!down) {
            GolFlat(pen, r, sh);
        } else {
            pen.Bevel(r, sh.Lighter, sh.Colour);
            pen.Fill(Shrink(r, 1), sh.Colour);
        }
        break;
    case FS_GolGradient:
        if (!down) {
            pen.Row(r.Left, r.Right, r.Bottom - 1, clBlack);
            pen.Column(r.Right - 1, r.Top, r.Bottom, clBlack);
            r = Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
            pen.Bevel(r, sh.Lighter, sh.Darker);
            r = Shrink(r, 1);
            pen.Bevel(r, sh.Shade(0.5), sh.Shade(-0.5));
            pen.Gradient(Shrink(r, 1), sh.Shade(-0.1), sh.Shade(0.55));
            pen.Dot(rect.Left, rect.Top, sh.Shade(0.5));
        } else {
            pen.Frame(r, clBlack);
            r = Shrink(r, 1);
            pen.Row(r.Left, r.Right, r.Top, sh.Lighter);
            pen.Column(r.Left, r.Top, r.Bottom, sh.Lighter);
            pen.Gradient(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom), sh.Shade(-0.5), sh.Shade(0.5));
        }
        break;
    case FS_Raised:
        pen.Bevel(r, down ? sh.Darker : sh.Lighter, down ? sh.Lighter : sh.Darker);
        pen.Fill(Shrink(r, 1), sh.Colour);
        break;
    case FS_Engraved:
        pen.Bevel(r, sh.Darker, sh.Lighter);
        r = Shrink(r, 1);
        if (down) {
            pen.Row(r.Left, r.Right, r.Top, clBlack);
            pen.Column(r.Left, r.Top, r.Bottom, clBlack);
            r = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
        }
        pen.Fill(r, sh.Colour);
        break;
    case FS_Plain:
        pen.Fill(r, sh.Colour);
        break;
    case FS_FlatBorder: {
        const int wi = std::max(1, DispMetrics::Main.ThickLine);
        dib.FillBorder(r, Px(down ? clBlack : sh.Shade(1.4)), 256, wi);
        r = Shrink(r, wi);
        if (down) {
            pen.Fill(Rect(r.Left, r.Top, r.Right, r.Top + wi), sh.Darker);
            pen.Fill(Rect(r.Left, r.Top, r.Left + wi, r.Bottom), sh.Darker);
            r = Rect(r.Left + wi, r.Top + wi, r.Right, r.Bottom);
        }
        pen.Fill(r, sh.Colour);
        break;
    }
    case FS_Glass:
        Glass(pen, r, sh.Colour, down);
        break;
    case FS_Glass2:
        pen.Bevel(r, down ? clBlack : sh.Shade(0.7), down ? sh.Shade(0.7) : clBlack);
        pen.Dot(r.Left, r.Top, sh.Shade(2));
        pen.Dot(r.Right - 1, r.Bottom - 1, sh.Shade(2));
        r = Shrink(r, 1);
        pen.Bevel(r, down ? sh.Shade(-0.7) : clBlack, down ? clBlack : sh.Shade(-0.7));
        pen.Fill(Shrink(r, 1), sh.Colour);
        break;
    default:
        break; // FS_Bitmap, FS_Transparent and the vector styles
    }
}

void PaintOldBorder(TQuickBorderStyle border, TDIB& dib, TRect& rect, const TShadeRecord& sh) {
    if (Empty(rect) || border == TQuickBorderStyle::bsNone || border == TQuickBorderStyle::bsUnknown ||
        int(border) >= QuickBorderStyleCount)
        return;
    PixelPen pen(dib);
    const TRect r = rect;
    const int width = border == TQuickBorderStyle::bsRaised ? 1 : BorderStyleWidth(border);
    const bool flat = border == TQuickBorderStyle::bsFlatSingle || border == TQuickBorderStyle::bsFlatDouble;
    if (border == TQuickBorderStyle::bsRaised) {
        pen.Bevel(r, sh.Lighter, sh.Darker);
        pen.Dot(r.Left, r.Top, sh.Shade(1.75));
    } else if (flat) {
        pen.Frame(r, sh.Lighter);
    } else if (border == TQuickBorderStyle::bsBlack) {
        pen.Frame(r, clBlack);
    } else {
        pen.Bevel(r, sh.Darker, sh.Lighter);
        pen.Dot(r.Right - 1, r.Bottom - 1, sh.Shade(1.75));
    }
    // The double borders carry a black frame one pixel inside.
    if (width == 2) pen.Frame(Shrink(r, 1), clBlack);
    rect = Shrink(rect, width);
}
