/*
 * Derives a border width in pixels from the border style and the display's thin line, and reports
 * the outside and opaque rectangles from it. A new style or scale goes through UpdateBorderWidth,
 * which repaints only when the width changes. Painting is left to the owner's handler.
 */
#include "controls/static/quick_paint_box.h"

#include "controls/base/paint_root.h"
#include "controls/static/static_metrics.h"

TQuickPaintBox::TQuickPaintBox(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    ControlStyle.Include(csOpaque);
    SetQuickFlags(QuickFlags() | qfNoFlicker | qfSolid);
    SetBounds(Left(), Top(), 64, 64);
}

void TQuickPaintBox::SetBorderStyle(TQuickBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    UpdateBorderWidth();
}

void TQuickPaintBox::UpdateBorderWidth() {
    const int width = BorderStyleWidth(FBorderStyle) * StaticMetrics(QuickCanvas()).ThinLine;
    if (width == FBorderWidth) return;
    // The old outside area, then the new one, both go through a list that knows the new extent.
    Invalidate();
    FBorderWidth = width;
    InvalidatePaintList(this);
    Invalidate();
}

void TQuickPaintBox::Paint() {
    if (OnPaint) OnPaint(this);
}

TRect TQuickPaintBox::GetRect_Outside() const {
    return Rect(-FBorderWidth, -FBorderWidth, Width() + FBorderWidth, Height() + FBorderWidth);
}

// An empty rectangle means that nothing behind is hidden. With full alpha (256), a 64 x 64 box
// with a border of 2 hides -2, -2 to 66, 66.
TRect TQuickPaintBox::GetRect_Opacity() const {
    const TRect outside = GetRect_Outside();
    const bool opaque = ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256;
    if (!opaque || outside.Right <= outside.Left || outside.Bottom <= outside.Top) return TRect{};
    return outside;
}

void TQuickPaintBox::ChangeScale(int M, int D) {
    TQuickGraphicControl::ChangeScale(M, D);
    UpdateBorderWidth();
}
