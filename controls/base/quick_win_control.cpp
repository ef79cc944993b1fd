#include "controls/base/quick_win_control.h"

#include "controls/base/disabled_fade.h"
#include "controls/base/paint_root.h"
#include "controls/base/quick_canvas.h"
#include "controls/base/quick_capture.h"
#include "controls/touch/touch_engine.h"
#include "display/gui_settings.h"
#include "winsys/input.h"
#include "winsys/paint.h"
#include "winsys/window.h"

#include <cmath>

TQuickWinControl::TQuickWinControl(TComponent* AOwner) : TWinControl(AOwner), TQuickControl(*this, qfSolid) {}

TQuickWinControl::~TQuickWinControl() {
    QuickControlDestroying();
}

void TQuickWinControl::QuickFlagsChanged(TQuickFlags) {
    ApplyQuickWindowStyle();
}

void TQuickWinControl::ApplyQuickWindowStyle() {
    if (!HandleAllocated()) return;
    const winsys::Wnd h = WindowHandle();
    winsys::set_window_style(h, QuickWindowStyle(winsys::window_style(h), QuickFlags()));
    if ((ControlStyle.Contains(csAcceptsControls) || (QuickFlags() & qfTouchHitTest)) &&
        GuiSettings().InputDeviceType > 1)
        winsys::register_touch_window(h, true);
}

void TQuickWinControl::CreateWnd() {
    TWinControl::CreateWnd();
    ApplyQuickWindowStyle();
    // A root lists only windows that exist: now this one is painted, where it lies.
    if (QuickCanvas() && Parent()) {
        InvalidatePaintList(this);
        if (Visible()) Invalidate();
    }
}

void TQuickWinControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    const bool visible = HandleAllocated() && Visible() && Parent();
    if (visible) Invalidate();
    const bool aligning = Parent() && Parent()->AlignDisabled() && !ControlState.Contains(csAligning);
    if (aligning) ControlState.Include(csAligning);
    TWinControl::SetBounds(left, top, width, height);
    if (aligning) ControlState.Exclude(csAligning);
    InvalidatePaintList(this);
    // Under a root the window's pixels are the root's: those moved along may hold what lay in front
    // of it, and a grown part is painted by nobody else, so the root paints the new place.
    TPoint offset;
    const bool rootPainted = QuickCanvas() && FindPaintRoot(this, offset) != this;
    if (visible && (rootPainted || (QuickFlags() & qfTransparent) || GetRect_Outside() != ClientRect()))
        Invalidate();
}

void TQuickWinControl::UpdateBounds(int left, int top, int width, int height) {
    if (!HandleAllocated() || !(QuickFlags() & qfTransparent)) {
        TWinControl::UpdateBounds(left, top, width, height);
        return;
    }
    // The old pixels of a transparent window show what lay behind it there: never carry them.
    const bool resized = width != Width() || height != Height();
    TControl::UpdateBounds(left, top, width, height);
    winsys::set_window_pos(WindowHandle(), 0, left, top, width, height,
                           winsys::swp::NoZOrder | winsys::swp::NoActivate | winsys::swp::NoCopyBits |
                               (resized ? 0u : static_cast<std::uint32_t>(winsys::swp::NoSize)));
    if (resized) Realign();
}

void TQuickWinControl::Invalidate() {
    InvalidateRect(GetRect_Outside());
}

void TQuickWinControl::InvalidateRect(const TRect& r) {
    if (QuickCanvas())
        InvalidateQuickWindow(this, r);
    else
        TWinControl::InvalidateRect(r);
}

void TQuickWinControl::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    if (Parent()) {
        // The root painted it: what it showed must be painted again without it.
        if (Visible() && QuickCanvas()) InvalidateQuickWindow(this, GetRect_Outside(), true);
        InvalidatePaintList(Parent());
    }
    TWinControl::SetParent(parent);
    if (!Parent()) return;
    InvalidatePaintList(Parent());
    // Metrics come from the quick parent (forms keep their own).
    TQuickControlCanvasEx* mine = QuickCanvas();
    TQuickControlCanvasEx* theirs = QuickCanvasOf(Parent());
    if (mine && theirs) SetDisplayMetrics(this, theirs->Metrics());
}

void TQuickWinControl::CMVisibleChanged(TMessage& m) {
    const bool wasShown = HandleAllocated() && winsys::is_window_visible(WindowHandle());
    if (wasShown && !Visible() && QuickCanvas()) InvalidateQuickWindow(this, GetRect_Outside(), true);
    InvalidatePaintList(this);
    TWinControl::CMVisibleChanged(m);
    InvalidatePaintList(this);
    if (Visible()) Invalidate();
}

void TQuickWinControl::AlignControls(TControl* control, TRect& rect) {
    // While children move the list is in flux: invalidate whole rectangles meanwhile.
    TQuickControlCanvasEx* canvas = QuickCanvas();
    TQuickPaintList* list = canvas ? &canvas->PaintList() : nullptr;
    if (list) list->Lock();
    TWinControl::AlignControls(control, rect);
    if (list) list->Unlock();
    InvalidatePaintList(this);
}

void TQuickWinControl::WndProc(TMessage& m) {
    namespace wm = winsys::msg;
    switch (m.Msg) {
    case wm::NcHitTest:
        m.Result = (QuickFlags() & qfSolid) ? winsys::hit::Client : winsys::hit::Transparent;
        return;
    case wm::Touch:
        TouchEngine().HandleTouch(this, static_cast<std::uint32_t>(m.WParam), m.LParam);
        return;
    case wm::CaptureChanged:
        CaptureTaken(static_cast<winsys::Wnd>(m.LParam));
        TWinControl::WndProc(m);
        return;
    default:
        break;
    }
    if (FilterQuickWindowMessage(m) || FilterQuickMouse(m)) return;
    TWinControl::WndProc(m);
}

void TQuickWinControl::CaptureTaken(winsys::Wnd taker) {
    // The record names the new holder when the framework moves the capture and nobody when it
    // releases it (quick_capture.h): still naming a control of this window, the capture was taken
    // from it, and a drag in progress ends with an up outside everything.
    TControl* captured = GetCaptureControl();
    if (taker == WindowHandle() || !captured) return;
    TWinControl* holder = captured->HasWindow() ? static_cast<TWinControl*>(captured) : captured->Parent();
    if (holder != this) return;
    CaptureControlLost();
    captured->Perform(winsys::msg::LButtonUp, 0, winsys::make_point_param(-1, -1));
}

void TQuickWinControl::ScrollContent(int dx, int dy, unsigned) {
    if (dx == 0 && dy == 0) return;
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Align() != alNone || (QuickFlagsOf(c) & qfNoScroll)) continue;
        c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    }
    EnableAlign();
    Realign();
    InvalidatePaintList(this);
}

void TQuickWinControl::ScrollArea(const TRect& rect, int dx, int dy, unsigned flags) {
    if ((dx == 0 && dy == 0) || !HandleAllocated() || !winsys::is_window_visible(WindowHandle())) return;
    TRect area = rect;
    if (!(flags & saNoClip))
        area = winsys::intersect_rects(area, winsys::visible_region(WindowHandle()).bounds());
    if (winsys::rect_empty(area)) return;
    if (flags & saRepaint) {
        InvalidateRect(area);
        return;
    }
    // The window system carries the pending update along and invalidates what is uncovered.
    winsys::scroll_window(WindowHandle(), dx, dy, &area, &area, nullptr, winsys::sw::Invalidate);
}

TQuickWinControl::TTouchHit TQuickWinControl::TouchHitTest(TPoint p) const {
    auto distance = [&](const TRect& r) {
        const int dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
        const int dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
        return static_cast<int>(
            std::lround(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
    };
    constexpr TQuickFlags both = qfSolid | qfTouchHitTest;
    TTouchHit best;
    auto consider = [&](const TControl* c, const TRect& r) {
        const int d = distance(r);
        if (!best.Control || d < best.Distance) best = TTouchHit{const_cast<TControl*>(c), d};
    };
    // Front-most children first, so that the one on top wins a tie, and any child wins over us.
    for (int i = ControlCount() - 1; i >= 0; --i) {
        const TControl* c = Controls(i);
        if (!c->Visible() || !c->Enabled() || (QuickFlagsOf(c) & both) != both) continue;
        TRect r = c->ClientRect();
        OffsetRect(r, c->Left(), c->Top());
        consider(c, r);
    }
    if ((QuickFlags() & both) == both) consider(this, Rect(0, 0, Width(), Height()));
    return best;
}

TRect TQuickWinControl::ChildrenExtent() const {
    TRect extent{};
    bool any = false;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible() || (QuickFlagsOf(c) & qfNoScroll)) continue;
        extent = any ? winsys::union_rects(extent, c->BoundsRect()) : c->BoundsRect();
        any = true;
    }
    return extent;
}

void SetDisplayMetrics(TControl* control, TDispMetrics* metrics) {
    if (TQuickControlCanvasEx* canvas = QuickCanvasOf(control)) canvas->SetMetrics(metrics);
    if (!control->HasWindow()) return;
    auto* win = static_cast<TWinControl*>(control);
    for (int i = 0; i < win->ControlCount(); ++i) SetDisplayMetrics(win->Controls(i), metrics);
}

void EmbedInWindow(TWinControl* control, winsys::Wnd window) {
    if (!control) return;
    if (!window) control->Hide();
    control->SetParent(nullptr);
    control->SetParentWindow(window);
    if (window) control->Show();
}

void EmbedInControlWindow(TWinControl* control, winsys::Wnd window, TWinControl* owner) {
    if (!control) return;
    control->SetParent(nullptr);
    control->SetParentWindow(owner ? owner->Handle() : window);
}

void TQuickWinControl::SetZOrder(bool top) {
    InvalidatePaintList(this);
    TWinControl::SetZOrder(top);
    InvalidatePaintList(this);
    Invalidate();
}

void TQuickWinControl::Loaded() {
    TWinControl::Loaded();
    QuickFontLink().FollowParent();
}

void TQuickWinControl::CMParentFontChanged(TMessage& m) {
    TWinControl::CMParentFontChanged(m);
    QuickFontLink().FollowParent();
}

void TQuickWinControl::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    // Invalidation while the children move and scale goes to whole rectangles.
    TQuickControlCanvasEx* canvas = QuickCanvas();
    if (canvas) canvas->PaintList().Lock();
    QuickFontLink().Scale(M, D);
    TWinControl::ChangeScale(M, D);
    if (canvas) canvas->PaintList().Unlock();
    InvalidatePaintList(this);
}
