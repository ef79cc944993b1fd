/*
 * Paints a tree of quick controls through a list that the paint root builds from front to back.
 * BuildPaintList walks the children from the top of the z-order down and passes along a region of
 * what is still visible, while a second region marks where windows painted by others lie. WMPaint
 * on the root brings the list up to date, cuts the update region by that exclusion and draws by
 * way of a buffer or straight into the window. Controls below a root leave painting to it.
 */
#include "controls/quick_custom_control.h"

#include "controls/disabled_fade.h"
#include "controls/paint_root.h"
#include "render/dib.h"
#include "winsys/paint.h"

TQuickCustomControl::TQuickCustomControl(TComponent* AOwner)
    : TQuickWinControl(AOwner), FCanvas(std::make_unique<TQuickControlCanvasEx>(this)) {
    FCanvas->QuickFlags = QuickFlags();
}

TQuickCustomControl::~TQuickCustomControl() = default;

// Takes visible in this control's coordinates and changes it while walking. The exclusion stays in
// the root's coordinates, and exclusionOffset is this control's position there: a child at (10,
// 20) inside one at (5, 5) gets (15, 25).
void TQuickCustomControl::BuildPaintList(winsys::Region& visible, winsys::Region* exclusion,
                                         TPoint exclusionOffset) {
    if (IsDestroying()) return;
    TQuickPaintList& list = FCanvas->PaintList();
    list.Clear();
    // Marked valid even when the control is hidden: an empty list is then the right answer and
    // needs no rebuilding.
    list.SetValid(true);
    if (!Visible()) {
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* child = dynamic_cast<TQuickCustomControl*>(Controls(i))) {
                child->FCanvas->PaintList().Clear();
                child->FCanvas->PaintList().SetValid(true);
            }
        return;
    }
    const TQuickFlags flags = QuickFlags();
    // Only the outermost call on a paint root starts an exclusion; nested calls get the root's
    // region and add to it.
    if (!exclusion && (flags & qfPaintRoot)) {
        list.SetExclusion(std::make_unique<winsys::Region>(GetRgn_BaseClip()));
        exclusion = list.Exclusion();
        exclusionOffset = TPoint{0, 0};
    }
    // Taken before the children cut pieces out of visible, so the entries below are all limited to
    // the same bounds.
    const TRect requested = winsys::intersect_rects(Rect(0, 0, Width(), Height()), visible.bounds());

    if (flags & qfOverlay) list.Add(this, TPoint{0, 0}, requested, visible, peOverlayEntry, TRect{});

    // Windowed children lie above the window-less ones; both from the top of the z-order down.
    for (int i = ControlCount() - 1; i >= 0; --i) {
        TControl* c = Controls(i);
        if (!c->HasWindow()) continue;
        const TPoint pos{c->Left(), c->Top()};
        auto* child = dynamic_cast<TQuickCustomControl*>(c);
        if (child && !(child->QuickFlags() & qfPaintRoot)) {
            if (child->HandleAllocated() && child->Visible()) {
                TRect r = child->GetRect_Outside();
                OffsetRect(r, pos.X, pos.Y);
                list.Add(child, pos, winsys::intersect_rects(r, requested), visible, peWindowed, TRect{});
            }
            const TPoint childExclusion{exclusionOffset.X + pos.X, exclusionOffset.Y + pos.Y};
            if (child->FPaintAlpha > 255) {
                // Opaque: what the child's descendants cover is gone for everything behind.
                visible.offset(-pos.X, -pos.Y);
                // The region is shifted into the child's coordinates for the call and must be
                // shifted back by the same amount, or the siblings behind would be clipped in the
                // wrong place.
                child->BuildPaintList(visible, exclusion, childExclusion);
                visible.offset(pos.X, pos.Y);
            } else {
                // A translucent child works on a copy, so what its descendants cover still counts
                // as visible for the controls behind it.
                winsys::Region copy = visible.offset_by(-pos.X, -pos.Y);
                child->BuildPaintList(copy, exclusion, childExclusion);
            }
        } else if (c->Visible() && exclusion) {
            // A window this root does not paint: keep off it.
            visible.subtract(c->BoundsRect());
            // The exclusion is in root coordinates, unlike visible, so the bounds are moved before
            // they are subtracted.
            TRect r = c->BoundsRect();
            OffsetRect(r, exclusionOffset.X, exclusionOffset.Y);
            exclusion->subtract(r);
        }
    }
    for (int i = ControlCount() - 1; i >= 0; --i) {
        TControl* c = Controls(i);
        if (c->HasWindow() || !c->Visible() || (QuickFlagsOf(c) & qfNotListed)) continue;
        const TPoint pos{c->Left(), c->Top()};
        TRect r = c->GetRect_Outside();
        OffsetRect(r, pos.X, pos.Y);
        TRect opaque = c->GetRect_Opacity();
        OffsetRect(opaque, pos.X, pos.Y);
        list.Add(c, pos, winsys::intersect_rects(r, requested), visible, 0, opaque);
    }
    if (!(flags & qfNotListed))
        list.Add(this, TPoint{0, 0}, requested, visible, peBackground, GetRect_Opacity());
    // An exclusion equal to the whole requested rectangle cuts nothing off. Dropping it saves
    // WMPaint the intersection.
    if (list.Exclusion() && *list.Exclusion() == winsys::Region(requested)) list.SetExclusion(nullptr);
}

void TQuickCustomControl::PaintWindowed(TDIB& dib, const winsys::Region& clip) {
    PaintQuickContent(this, dib, clip, nullptr);
}

void TQuickCustomControl::WMPaint(TMessage&) {
    if (!HandleAllocated()) return;
    const winsys::Wnd h = WindowHandle();
    TPoint offset;
    if (FindPaintRoot(this, offset) != this) {
        // The window must be marked as painted although nothing is drawn here, or it would keep
        // asking to be painted.
        winsys::validate_rect(h, nullptr); // the root paints us
        return;
    }
    winsys::PaintInfo info;
    if (!winsys::begin_paint(h, info)) return;
    if (!IsDestroying() && !winsys::rect_empty(info.clip_box)) {
        const winsys::PixelTarget& t = info.target;
        auto window = TDIB::CreateOver(t.pixels, t.width, t.height, t.stride, 32);
        window->MoveOrigin(t.origin.X, t.origin.Y);
        window->SetClip(info.clip_box);
        winsys::Region clip = info.clip;
        TQuickPaintList* list = FCanvas->PaintListIfAny();
        if ((QuickFlags() & qfNoFlicker) || list) {
            // The exclusion read on the next line belongs to the list, so an outdated list is
            // rebuilt first.
            if (list && !list->Valid()) EnsurePaintList(this);
            if (list && list->Exclusion()) clip.intersect(*list->Exclusion());
            if (!clip.empty()) {
                // One bitmap the size of the dirty area for the whole paint, copied once.
                const TRect area = clip.bounds();
                // The moved origin lets painting go on in window coordinates. A clip with bounds
                // (10, 20, 110, 70) gets a 100 x 50 buffer whose origin is moved by (-10, -20).
                TDIB buffer(area.Width(), area.Height(), 32, true);
                buffer.MoveOrigin(-area.Left, -area.Top);
                buffer.ResetClip();
                PaintWindowed(buffer, clip);
                // Copies just the rectangles of the clip; the bounds may also span excluded areas,
                // which must not be overwritten.
                for (const TRect& r : clip.rects()) buffer.CopyTo(*window, r.Left, r.Top, r);
            }
        } else {
            // Straight into the window, rectangle by rectangle so nothing outside the update is touched.
            for (const TRect& r : clip.rects()) {
                window->SetClip(r);
                PaintWindowed(*window, winsys::Region(r));
            }
        }
    }
    // Reached after each successful begin_paint, even if the control is being destroyed or the
    // clip box is empty.
    winsys::end_paint(h, info);
}

void TQuickCustomControl::PaintWindow(TCanvas&) {
    // Quick painting goes through WMPaint; the framework's own path is not used.
}

void TQuickCustomControl::WndProc(TMessage& m) {
    TQuickWinControl::WndProc(m);
}

void TQuickCustomControl::DisabledFadeTick() {
    const TDisabledFadeStep step = StepDisabledFade(FDisabledFade, AnimationElapsedMs());
    ApplyDisabledFade(this, FDisabledFade, step);
}

TExtraQuickCustomControl::TExtraQuickCustomControl(TComponent* AOwner) : TQuickCustomControl(AOwner) {}

void TExtraQuickCustomControl::SetFillAlpha(int value) {
    if (value == FFillAlpha) return;
    FFillAlpha = value;
    Invalidate();
}

void TExtraQuickCustomControl::SetOnDropFiles(TOnDropFilesEvent handler) {
    // Stored before the handle test, so a handler set early is kept and CreateWnd applies the
    // window style later.
    FOnDropFiles = handler;
    if (!HandleAllocated()) return;
    const winsys::Wnd h = WindowHandle();
    std::uint32_t ex = winsys::window_ex_style(h);
    ex = FOnDropFiles ? ex | winsys::ex_style::AcceptFiles : ex & ~winsys::ex_style::AcceptFiles;
    winsys::set_window_ex_style(h, ex);
}

void TExtraQuickCustomControl::CreateWnd() {
    TQuickCustomControl::CreateWnd();
    if (FOnDropFiles) SetOnDropFiles(FOnDropFiles);
}

void TExtraQuickCustomControl::WndProc(TMessage& m) {
    if (m.Msg == WM_DROPFILES) {
        const auto* drop = reinterpret_cast<const TDropFiles*>(m.WParam);
        if (drop && FOnDropFiles) {
            TStringList files;
            // File names longer than the platform's path limit are cut there.
            for (const std::u16string& name : drop->Files)
                files.Add(std::u16string_view(name).substr(0, 260));
            // The list is a local object: a handler that needs the names after it returns has to
            // copy them.
            FOnDropFiles(this, &files, drop->Point);
        }
        // The message counts as handled even without a handler and does not reach the base class.
        m.Result = 0;
        return;
    }
    TQuickCustomControl::WndProc(m);
}
