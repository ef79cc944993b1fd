/*
 * Runs windowed forms that paint through a quick canvas and keep their resize border inside their
 * own bounds. The border in force, FNCBorder, is picked from two stored sets by FBordered; child
 * alignment, hit testing and glass painting read it, so it must be refreshed whenever a set or the
 * state changes. SetBounds holds sizes within FMinMax. Paint messages go to PaintQuickWindow, and
 * the Paint methods draw into the canvas DIB if there is one, then call OnPaint. The subclasses
 * mostly differ in how they fill the background.
 */
#include "controls/panels/wp_form.h"

#include "controls/base/paint_root.h"
#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "util/colour.h"
#include "winsys/input.h"
#include "winsys/paint.h"
#include "winsys/screen.h"

#include <algorithm>

namespace {

TRect ScaleWidths(const TRect& r, int M, int D) {
    return TRect{MulDiv(r.Left, M, D), MulDiv(r.Top, M, D), MulDiv(r.Right, M, D), MulDiv(r.Bottom, M, D)};
}

// Moves each side in by its own width: 300 x 200 at the origin with widths of 4 gives (4, 4, 296,
// 196). Nothing is clamped, so widths larger than the rectangle give a Right below Left.
TRect InsideBorder(const TRect& all, const TRect& widths) {
    return TRect{all.Left + widths.Left, all.Top + widths.Top, all.Right - widths.Right,
                 all.Bottom - widths.Bottom};
}

void FillClip(TDIB& dib, TColor colour) {
    TRect clip = dib.GetClip();
    if (dib.ClipRect(clip)) dib.FillRectAlpha(clip, ColorToPixel(colour), 256);
}

} // namespace

TCustomWPForm::TCustomWPForm(TComponent* AOwner) : TCustomForm(AOwner), TQuickControl(*this, qfSolid) {
    // The canvas comes first because ApplyFrame may invalidate the form. The ApplyFrame reached
    // from here is this class's own; overrides in subclasses do not run during construction.
    CreateQuickCanvas();
    SetPaintRoot(true);
    ApplyFrame();
}

TCustomWPForm::~TCustomWPForm() {
    // Called from the destructor body, while the members and both base classes are still alive.
    QuickControlDestroying();
}

void TCustomWPForm::QuickFlagsChanged(TQuickFlags) {
    ApplyQuickWindowStyle();
}

void TCustomWPForm::ApplyFrame() {
    const TRect before = FNCBorder;
    // An aligned or unbordered form has no frame of its own.
    FNCBorder = FBordered ? FWindowBorder : FUnborderedBorder;
    // Comparing with the old border spares a realign and a repaint when just the set not in use
    // was changed.
    if (FNCBorder != before) {
        Realign();
        Invalidate();
    }
}

void TCustomWPForm::SetBordered(bool bordered) {
    if (bordered == Bordered()) return;
    FBordered = bordered ? 1 : 0;
    ApplyFrame();
}

void TCustomWPForm::SetWindowBorder(const TRect& widths) {
    if (widths == FWindowBorder) return;
    // Kept because ApplyFrame overwrites it. On an unbordered form FNCBorder does not change here,
    // so both differences come out as 0 and the window keeps its size.
    const TRect old = FNCBorder;
    FWindowBorder = widths;
    ApplyFrame();
    // The client area stays: the window changes by the difference, around its centre.
    const int dw = (FNCBorder.Left + FNCBorder.Right) - (old.Left + old.Right);
    const int dh = (FNCBorder.Top + FNCBorder.Bottom) - (old.Top + old.Bottom);
    if (dw == 0 && dh == 0) return;
    // Going from 4 to 6 on each side makes dw 4: the window moves 2 to the left and grows by 4, so
    // the inside stays where it was.
    SetBounds(Left() - dw / 2, Top() - dh / 2, Width() + dw, Height() + dh);
}

void TCustomWPForm::SetUnborderedBorder(const TRect& widths) {
    if (widths == FUnborderedBorder) return;
    FUnborderedBorder = widths;
    ApplyFrame();
}

TRect TCustomWPForm::BorderRect() const {
    return InsideBorder(Rect(0, 0, Width(), Height()), FNCBorder);
}

void TCustomWPForm::AdjustClientRect(TRect& rect) const {
    TCustomForm::AdjustClientRect(rect);
    rect = InsideBorder(rect, FNCBorder);
}

void TCustomWPForm::SetMinMax(const TRect& limits) {
    // Maxima never exceed 8192 pixels at the display's scale.
    const TDispMetrics* metrics = QuickCanvas()->Metrics();
    const int cap = metrics ? metrics->ScaleInt(8192) : 8192;
    FMinMax = TRect{limits.Left, limits.Top, std::min(limits.Right, cap), std::min(limits.Bottom, cap)};
    // Setting the current bounds again runs them through the new limits at once.
    SetBounds(Left(), Top(), Width(), Height());
}

void TCustomWPForm::SetBounds(int left, int top, int width, int height) {
    // A maximum of 0 or less means no upper limit. The minimum is applied last and wins over a
    // smaller maximum: a minimum of 100 with a maximum of 80 gives a width of 100.
    if (FMinMax.Right > 0) width = std::min(width, FMinMax.Right);
    if (FMinMax.Bottom > 0) height = std::min(height, FMinMax.Bottom);
    width = std::max(width, FMinMax.Left);
    height = std::max(height, FMinMax.Top);
    // Must be worked out before the base class stores the new size. A pure move does not
    // invalidate the paint list.
    const bool resized = width != Width() || height != Height();
    TCustomForm::SetBounds(left, top, width, height);
    if (resized) InvalidatePaintList(this);
}

void TCustomWPForm::ApplyQuickWindowStyle() {
    const winsys::Wnd h = WindowHandle();
    // Before the window exists there is nothing to style; CreateWnd calls this again once there is
    // a handle.
    if (!h) return;
    std::uint32_t ex = winsys::window_ex_style(h);
    ex = IsSolid() ? ex & ~winsys::ex_style::Transparent : ex | winsys::ex_style::Transparent;
    winsys::set_window_style(h, QuickWindowStyle(winsys::window_style(h), QuickFlags()));
    winsys::set_window_ex_style(h, ex);
    if (GuiSettings().InputDeviceType > 1) winsys::register_touch_window(h, true);
}

void TCustomWPForm::CreateWnd() {
    TCustomForm::CreateWnd();
    ApplyQuickWindowStyle();
}

void TCustomWPForm::ActivateIfShown() {
    if (WindowHandle() && IsShowing() && !Parent()) winsys::set_active_window(WindowHandle());
}

void TCustomWPForm::Paint() {
    if (TDIB* dib = QuickCanvas()->DIB) FillClip(*dib, Color());
    if (OnPaint) OnPaint(this);
}

void TCustomWPForm::WMPaint(TMessage&) {
    PaintQuickWindow(this);
}

void TCustomWPForm::Invalidate() {
    InvalidateRect(Rect(0, 0, Width(), Height()));
}

void TCustomWPForm::InvalidateRect(const TRect& r) {
    InvalidateQuickWindow(this, r);
}

void TCustomWPForm::CMVisibleChanged(TMessage& m) {
    InvalidatePaintList(this);
    TCustomForm::CMVisibleChanged(m);
}

void TCustomWPForm::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    DisableAlign();
    // Limits and borders are scaled before the base class, so bounds set during its scaling are
    // held to the new limits. Alignment stays off meanwhile, so children are not laid out with
    // half of the values scaled.
    FMinMax = TRect{MulDiv(FMinMax.Left, M, D), MulDiv(FMinMax.Top, M, D), MulDiv(FMinMax.Right, M, D),
                    MulDiv(FMinMax.Bottom, M, D)};
    FWindowBorder = ScaleWidths(FWindowBorder, M, D);
    FUnborderedBorder = ScaleWidths(FUnborderedBorder, M, D);
    // Chosen directly instead of through ApplyFrame, which would realign and invalidate in the
    // middle of scaling.
    FNCBorder = FBordered ? FWindowBorder : FUnborderedBorder;
    CaptionSize = TPoint{MulDiv(CaptionSize.X, M, D), MulDiv(CaptionSize.Y, M, D)};
    SnapBuffer = MulDiv(SnapBuffer, M, D);
    TCustomForm::ChangeScale(M, D);
    EnableAlign();
    InvalidatePaintList(this);
}

// Tests corners before edges, since a corner point also lies on an edge. An axis whose minimum
// equals its maximum cannot be sized and gives no edge code; corners need both axes to be sizable.
int TCustomWPForm::BorderHitTest(TPoint p) const {
    namespace hit = winsys::hit;
    const TRect all = Rect(0, 0, Width(), Height());
    if (!all.Contains(p)) return hit::Nowhere;
    if (!FBordered || Align() != alNone) return hit::Client;
    const bool sizesX = FMinMax.Left != FMinMax.Right;
    const bool sizesY = FMinMax.Top != FMinMax.Bottom;
    const bool left = p.X < FNCBorder.Left, right = p.X >= all.Right - FNCBorder.Right;
    const bool top = p.Y < FNCBorder.Top, bottom = p.Y >= all.Bottom - FNCBorder.Bottom;
    // A corner reaches 13 pixels along the edge, or a third of a short side, so opposite corners
    // cannot overlap. On a 300 x 200 form with a border of 4, point (2, 10) is on the left border
    // and near the top, giving TopLeft, while (2, 50) gives Left.
    const int cornerX = std::min(Width() / 3, 13), cornerY = std::min(Height() / 3, 13);
    const bool nearLeft = p.X < cornerX, nearRight = p.X >= all.Right - cornerX;
    const bool nearTop = p.Y < cornerY, nearBottom = p.Y >= all.Bottom - cornerY;
    if (sizesX && sizesY) {
        if ((top && nearLeft) || (left && nearTop)) return hit::TopLeft;
        if ((top && nearRight) || (right && nearTop)) return hit::TopRight;
        if ((bottom && nearLeft) || (left && nearBottom)) return hit::BottomLeft;
        if ((bottom && nearRight) || (right && nearBottom)) return hit::BottomRight;
    }
    if (sizesY && top) return hit::Top;
    if (sizesY && bottom) return hit::Bottom;
    if (sizesX && left) return hit::Left;
    if (sizesX && right) return hit::Right;
    return hit::Client;
}

void TCustomWPForm::WndProc(TMessage& m) {
    // Answered before the quick filter sees the message. A form that is not solid reports
    // Transparent for its border as well.
    if (m.Msg == winsys::msg::NcHitTest) {
        m.Result = IsSolid() ? BorderHitTest(ScreenToClient(winsys::param_point(m.LParam)))
                             : winsys::hit::Transparent;
        return;
    }
    if (FilterQuickWindowMessage(m)) return;
    TCustomForm::WndProc(m);
}

void TUnpaintedWPForm::Paint() {
    if (!Unpainted)
        TCustomWPForm::Paint();
    else if (OnPaint)
        OnPaint(this);
}

TWPForm::TWPForm(TComponent* AOwner) : TCustomWPForm(AOwner) {}

TWPForm::~TWPForm() = default;

void TWPForm::SetBorder(const TRect& widths) {
    if (widths == FPainter.Border) return;
    FPainter.Border = widths;
    Invalidate();
}

void TWPForm::SetBmp(const TDIBmp* bitmap) {
    // Null and an empty bitmap both remove the wallpaper.
    if (!bitmap || bitmap->GetEmpty()) {
        FBmp.reset();
    } else {
        if (!FBmp) FBmp = std::make_unique<TDIBmp>();
        FBmp->Assign(bitmap);
    }
    // The painter refers to the bitmap that FBmp owns, so it must be set again whenever FBmp is
    // created or dropped; otherwise it would keep pointing at a deleted bitmap.
    FPainter.Wallpaper = FBmp.get();
    Invalidate();
}

void TWPForm::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (dib) {
        // wpPlainBackground is in the default Options, so a bitmap shows only after that option
        // has been taken out.
        if (Options.Contains(wpPlainBackground) || !FBmp) {
            FillClip(*dib, Color());
        } else {
            FPainter.Paint(*dib, Rect(0, 0, Width(), Height()));
        }
    }
    if (OnPaint) OnPaint(this);
}

TVectorForm::TVectorForm(TComponent* AOwner) : TCustomWPForm(AOwner) {
    SetQuickFlags(QuickFlags() | qfClipByRegion);
    Scaled = false;
    SetPixelsPerInch(96);
    ControlStyle.Exclude(csGestures);
}

void TVectorForm::SetStyle(TVectorFormStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TVectorForm::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (dib) {
        FillClip(*dib, Color());
        // The sober look frames the form with a line a shade darker than its colour.
        if (FStyle == fsSober) {
            const TPixelColor base = ColorToPixel(Color());
            // Halves each colour channel; the mask drops the bit that the shift carries in from
            // the neighbouring channel. 0xFF804020 becomes 0xFF402010.
            const TPixelColor dark = 0xFF000000u | ((base >> 1) & 0x007F7F7Fu);
            const int w = QuickCanvas()->Metrics() ? std::max(1, QuickCanvas()->Metrics()->ThinLine) : 1;
            dib->FillBorder(Rect(0, 0, Width(), Height()), dark, 256, w);
        }
    }
    if (OnPaint) OnPaint(this);
}

TChildVectorForm::TChildVectorForm(TComponent* AOwner) : TVectorForm(AOwner) {
    TabStop = true;
    Options.Include(wpNoFlickerSizing);
}

TBaseGlassForm::TBaseGlassForm(TComponent* AOwner) : TChildVectorForm(AOwner) {}

void TBaseGlassForm::SetGlassAlpha(std::uint8_t alpha) {
    if (alpha == FGlassAlpha) return;
    FGlassAlpha = alpha;
    FGlassFactor = static_cast<float>(alpha) / 255.0f;
    Invalidate();
}

// The base class creates the window and applies the quick style first; the layered bit is then
// added to the style read back, so the other bits survive. Forms inside a parent are left as they
// are.
void TBaseGlassForm::CreateWnd() {
    TChildVectorForm::CreateWnd();
    // The surface carries its own alpha, so the desktop shows through the glass.
    if (const winsys::Wnd h = WindowHandle(); h && !Parent() && !ParentWindow()) {
        winsys::set_window_ex_style(h, winsys::window_ex_style(h) | winsys::ex_style::Layered);
        winsys::set_layered_attributes(h, 255, true);
    }
}

void TBaseGlassForm::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (dib) FillClip(*dib, Color());
    if (OnPaint) OnPaint(this);
    // Pixels are premultiplied: scaling every channel scales the alpha the same way.
    if (dib && FGlassAlpha < 255) {
        // Done after OnPaint so that the handler's drawing fades too. The border band is left out
        // and keeps its strength. An alpha of 128 gives a factor of about 0.502.
        TRect area = BorderRect();
        if (dib->ClipRect(area)) dib->MultiplyRect(area, FGlassFactor);
    }
}

TRect WorkAreaUnion() {
    TRect all{};
    bool any = false;
    for (const winsys::Monitor& m : winsys::monitors()) {
        // The first work area is taken as it is, so the initial zero rectangle never enters a
        // union. With no monitors the result stays zero.
        all = any ? winsys::union_rects(all, m.work_area) : m.work_area;
        any = true;
    }
    return all;
}
