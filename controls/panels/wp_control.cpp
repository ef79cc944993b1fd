/*
 * Implements a panel that shows a wallpaper, a colour or whatever its OnPaint handler draws. The
 * setters store a value and invalidate the panel; a wallpaper change also invalidates the root's
 * paint list, since it alters what GetRect_Opacity reports. Paint later draws through the quick
 * canvas, with FPainter laying out the wallpaper. TWPControlForm turns the panel into a paint root
 * and offers its messages to RouteToHost first.
 */
#include "controls/panels/wp_control.h"

#include "controls/base/paint_root.h"
#include "controls/base/quick_canvas.h"
#include "controls/panels/host_routing.h"
#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"

TWPControl::TWPControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Include(csOpaque);
    SetParentShowHint(false);
    SetShowHint(true);
}

TWPControl::~TWPControl() = default;

void TWPControl::SetWallPaper(const TDIBmp* bitmap) {
    if (!bitmap || bitmap->GetEmpty()) {
        if (!FWallPaper) return;
        FWallPaper.reset();
    } else {
        if (!FWallPaper) FWallPaper = std::make_unique<TDIBmp>();
        FWallPaper->Assign(bitmap);
        // Edits to the panel's own copy trigger a repaint as well. Capturing this is sound because
        // the panel owns the bitmap.
        FWallPaper->OnChange = [this](TDIB&) { WallPaperChanged(); };
    }
    WallPaperChanged();
}

void TWPControl::WallPaperChanged() {
    // The painter holds a bare pointer, which must follow every creation or reset of the bitmap or
    // it would dangle.
    FPainter.Wallpaper = FWallPaper.get();
    // With or without a wallpaper the panel may hide different things.
    InvalidatePaintList(this);
    Invalidate();
}

void TWPControl::SetBorder(const TRect& widths) {
    if (widths == FPainter.Border) return;
    FPainter.Border = widths;
    Invalidate();
}

void TWPControl::SetWindowBorder(const TRect& widths) {
    if (widths == FWindowBorder) return;
    FWindowBorder = widths;
    FPainter.NCOffset = TPoint{0, 0};
    // AdjustClientRect insets by the window border, so aligned children have to be laid out again.
    Realign();
    Invalidate();
}

void TWPControl::AdjustClientRect(TRect& rect) const {
    TExtraQuickCustomControl::AdjustClientRect(rect);
    rect.Left += FWindowBorder.Left;
    rect.Top += FWindowBorder.Top;
    rect.Right -= FWindowBorder.Right;
    rect.Bottom -= FWindowBorder.Bottom;
}

// A handler replaces all built-in painting, and a wallpaper takes precedence over the colour.
void TWPControl::Paint() {
    if (OnPaint) {
        OnPaint(this);
        return;
    }
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    const TRect all = Rect(0, 0, Width(), Height());
    if (FWallPaper) {
        FPainter.Paint(*dib, all);
        return;
    }
    if (FFillAlpha < 1) return;
    TRect clip = dib->GetClip();
    if (dib->ClipRect(clip)) dib->FillRectAlpha(clip, ColorToPixel(Color()), FFillAlpha);
}

TRect TWPControl::GetRect_Opacity() const {
    // A colour below full opacity lets what is behind the panel show through.
    if (!FWallPaper && !OnPaint && FFillAlpha < 256) return TRect{};
    return TExtraQuickCustomControl::GetRect_Opacity();
}

void TWPControl::SetBounds(int left, int top, int width, int height) {
    // Compared before the base call, which changes the position; a pure resize does not raise
    // OnMove.
    const bool moved = left != Left() || top != Top();
    TExtraQuickCustomControl::SetBounds(left, top, width, height);
    if (moved && OnMove) OnMove(this);
}

// Border widths scale by M / D, so 8 going from 96 to 144 becomes 12. Equal values or a zero
// divisor leave everything unchanged.
void TWPControl::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    auto scale = [&](const TRect& r) {
        return TRect{MulDiv(r.Left, M, D), MulDiv(r.Top, M, D), MulDiv(r.Right, M, D),
                     MulDiv(r.Bottom, M, D)};
    };
    FPainter.Border = scale(FPainter.Border);
    FWindowBorder = scale(FWindowBorder);
    TExtraQuickCustomControl::ChangeScale(M, D);
    // The wallpaper follows the display the panel is shown on.
    if (FWallPaper) {
        const TDispMetrics* metrics = QuickCanvas()->Metrics();
        // Without display metrics the wallpaper's own resolution is scaled by the same ratio.
        FWallPaper->SetPPI(metrics ? metrics->PPI : MulDiv(FWallPaper->PPI(), M, D));
    }
}

TWPControlForm::TWPControlForm(TComponent* AOwner) : TWPControl(AOwner) {
    SetPaintRoot(true);
}

void TWPControlForm::WndProc(TMessage& m) {
    if (RouteToHost(this, m)) return;
    TWPControl::WndProc(m);
}
