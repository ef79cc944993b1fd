/*
 * Draws a bevelled frame in a band around the client area of a windowed quick control.
 * NonClientWidth decides the band, and the client rectangle and the painting both follow from it.
 * The two bevel tones are cached in FShade and must be recomputed when the parent, its colour or
 * the depth changes.
 */
#include "controls/static/quick_bordered_control.h"

#include "controls/base/paint_root.h"
#include "controls/frames/btn_frame.h"
#include "forms/canvas.h"
#include "render/dib.h"

TQuickBorderedControl::TQuickBorderedControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
    UpdateBevel();
}

// The band exists only while the control is its own paint root. A raised border is fixed at 1
// pixel; other styles ask BorderStyleWidth. With a width of 1, a 200 x 100 control has the inner
// rectangle (1, 1, 199, 99).
int TQuickBorderedControl::NonClientWidth() const {
    TPoint offset{0, 0};
    TControl* root = FindPaintRoot(const_cast<TQuickBorderedControl*>(this), offset);
    if (root != this) return 0;
    return FBorderStyle == TQuickBorderStyle::bsRaised ? 1 : BorderStyleWidth(FBorderStyle);
}

TRect TQuickBorderedControl::InnerRect() const {
    const int b = NonClientWidth();
    return Rect(b, b, Width() - b, Height() - b);
}

TRect TQuickBorderedControl::GetRect_Opacity() const {
    // An empty rectangle means nothing behind may be skipped; a paint alpha below 256 lets the
    // background through.
    if (!ControlStyle.Contains(csOpaque) || FPaintAlpha < 256) return TRect{};
    return Rect(0, 0, Width(), Height());
}

void TQuickBorderedControl::SetBorderStyle(TQuickBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    FrameChanged();
}

void TQuickBorderedControl::SetBevelDepth(int depth) {
    if (depth == FBevelDepth) return;
    FBevelDepth = depth;
    UpdateBevel();
    Invalidate();
}

void TQuickBorderedControl::SetParent(TWinControl* parent) {
    TExtraQuickCustomControl::SetParent(parent);
    // A new parent can change both the bevel tones and the band width, so the tones are renewed
    // before the realign and repaint.
    UpdateBevel();
    FrameChanged();
}

void TQuickBorderedControl::CMParentColorChanged(TMessage& m) {
    TExtraQuickCustomControl::CMParentColorChanged(m);
    UpdateBevel();
    Invalidate();
}

void TQuickBorderedControl::UpdateBevel() {
    // Without a parent the control's own colour stands in.
    const TColor back = Parent() ? Parent()->Color() : Color();
    FShade = ShadePair(ColorToRGB(back), FBevelDepth);
}

void TQuickBorderedControl::FrameChanged() {
    // The client area moves: children realign inside the new band, and the whole window repaints.
    Realign();
    Invalidate();
}

void TQuickBorderedControl::Paint() {
    if (TDIB* dib = QuickCanvas()->DIB) PaintBorder(*dib);
}

void TQuickBorderedControl::PaintBorder(TDIB& dib) {
    const int b = NonClientWidth();
    if (b <= 0) return;
    // Only the band: the client area inside keeps what was drawn there.
    TRect r = Rect(0, 0, Width(), Height());
    PaintOldBorder(FBorderStyle, dib, r, FShade);
}
