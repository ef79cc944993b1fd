/*
 * Keeps the bounds, hot rectangle and paint-list entry of a window-less control in step, and draws
 * the control into bitmaps. Changes of bounds, parent, visibility or z-order mark the paint list
 * as stale, and repaint requests made through InvalidateRect are turned into parent coordinates
 * there. PaintControl and PaintTo both end in PaintDirect, which relies on its caller having moved
 * the bitmap's origin to the control's (0, 0) and set the clip.
 */
#include "controls/base/quick_graphic_control.h"

#include "controls/base/paint_root.h"
#include "forms/win_control.h"
#include "render/dib.h"

#include <climits>

namespace {

// Window-less invalidation: everything the control may draw into.
constexpr TRect kEverything{-INT_MAX, -INT_MAX, INT_MAX, INT_MAX};

} // namespace

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner), TQuickControl(*this, qfSolid | qfTouchHitTest) {
    CreateQuickCanvas();
    // A virtual call from a constructor reaches this class's version, not an override, so a
    // subclass with its own UpdateHotRect has to run it again once it is constructed.
    UpdateHotRect();
}

TQuickGraphicControl::~TQuickGraphicControl() {
    QuickControlDestroying();
}

void TQuickGraphicControl::QuickFlagsChanged(TQuickFlags old) {
    // The exclusive or leaves only the flags that differ, so other flag changes do not touch a hot
    // rectangle set by a subclass.
    if ((old ^ QuickFlags()) & qfHotMargins) UpdateHotRect();
}

void TQuickGraphicControl::UpdateHotRect() {
    TRect r = Rect(0, 0, Width(), Height());
    if (QuickFlags() & qfHotMargins) {
        const TMargins* m = Margins();
        // A control of 100 x 20 with margins of 5 all round gets (-5, -5, 105, 25).
        r = Rect(-m->Left(), -m->Top(), Width() + m->Right(), Height() + m->Bottom());
    }
    FHotRect = r;
}

void TQuickGraphicControl::Resize() {
    UpdateHotRect();
    TGraphicControl::Resize();
}

void TQuickGraphicControl::SetBounds(int left, int top, int width, int height) {
    // Limited before the comparison below, so a width of -5 on a control that is already 0 wide
    // counts as no change.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    const bool resized = width != Width() || height != Height();
    const bool visible = Parent() && Visible();
    // The old place has to be invalidated before UpdateBounds, because Invalidate works from the
    // current position and size; the call after it covers the new place.
    if (visible) Invalidate();
    // Moved by an aligning parent: the anchors stay as they are.
    const bool aligning = Parent() && Parent()->AlignDisabled() && !ControlState.Contains(csAligning);
    // Set only if it was not set already, so the Exclude below never clears a state that an outer
    // caller still needs. While it is set, the anchor rules are not updated and no new alignment
    // is requested.
    if (aligning) ControlState.Include(csAligning);
    UpdateBounds(left, top, width, height);
    UpdateHotRect();
    InvalidatePaintList(this);
    if (visible) Invalidate();
    if (!ControlState.Contains(csAligning)) {
        UpdateAnchorRules();
        RequestAlign();
    }
    if (aligning) ControlState.Exclude(csAligning);
    if (resized && !IsLoading()) Resize();
}

void TQuickGraphicControl::Invalidate() {
    InvalidateRect(kEverything);
}

void TQuickGraphicControl::InvalidateRect(const TRect& r) {
    if (!Parent()) return;
    // Cutting to the outside rectangle comes before the offset: kEverything reaches to INT_MAX,
    // and adding Left() or Top() to that would overflow.
    TRect area = winsys::intersect_rects(r, GetRect_Outside());
    if (winsys::rect_empty(area)) return;
    OffsetRect(area, Left(), Top());
    InvalidateChildArea(Parent(), this, area);
}

void TQuickGraphicControl::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    // Parent() changes in the call below, so the old parent's list is dropped before it and the
    // new parent's after it.
    if (Parent()) InvalidatePaintList(Parent());
    TGraphicControl::SetParent(parent);
    if (Parent()) {
        InvalidatePaintList(Parent());
        if (auto* canvas = QuickCanvasOf(Parent())) QuickCanvas()->SetMetrics(canvas->Metrics());
    }
}

void TQuickGraphicControl::CMVisibleChanged(TMessage& m) {
    // Hidden: what the list still shows of it goes; shown: what the new list shows comes.
    if (!Visible() && Parent()) {
        TRect area = winsys::intersect_rects(GetRect_Outside(), kEverything);
        OffsetRect(area, Left(), Top());
        InvalidateChildArea(Parent(), this, area, true);
    }
    InvalidatePaintList(this);
    TGraphicControl::CMVisibleChanged(m);
    if (Visible()) Invalidate();
}

void TQuickGraphicControl::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    // Taken before scaling, since a SetBounds on the way recomputes FHotRect. With a width of 100
    // and a hot right edge of 105, scaling to 150 puts that edge at 155: the margin itself is not
    // scaled.
    const TRect hot = FHotRect;
    const int w = Width(), h = Height();
    QuickFontLink().Scale(M, D);
    TGraphicControl::ChangeScale(M, D);
    // The hot rectangle keeps its distance to the bounds.
    FHotRect = Rect(hot.Left, hot.Top, Width() + (hot.Right - w), Height() + (hot.Bottom - h));
}

void TQuickGraphicControl::WndProc(TMessage& m) {
    if (m.Msg == CM_HITTEST) {
        // The flag alone decides; the point in the message is not looked at.
        m.Result = (QuickFlags() & qfSolid) ? winsys::hit::Client : winsys::hit::Nowhere;
        return;
    }
    if (FilterQuickMouse(m)) return;
    TGraphicControl::WndProc(m);
}

void TQuickGraphicControl::PaintDirect(TDIB& dib) {
    const TRect saved = dib.GetClip();
    const winsys::Region clip(saved);
    if ((QuickFlags() & qfClipByRegion) && !clip.is_rect()) {
        for (const TRect& r : clip.rects()) {
            dib.SetClip(r);
            PaintControlInto(this, dib);
        }
        dib.SetClip(saved);
    } else {
        PaintControlInto(this, dib);
    }
}

void TQuickGraphicControl::PaintControl(const winsys::PixelTarget& target) {
    // Painted by a parent that is not a paint root: draw through a bitmap of our own, or
    // straight into the target.
    auto direct = TDIB::CreateOver(target.pixels, target.width, target.height, target.stride, 32);
    direct->MoveOrigin(target.origin.X, target.origin.Y);
    // The target's clip counts from its first pixel, the bitmap's from the moved origin: with an
    // origin of 20, a left edge of 30 becomes 10.
    direct->SetClip(TRect{target.clip.Left - target.origin.X, target.clip.Top - target.origin.Y,
                          target.clip.Right - target.origin.X, target.clip.Bottom - target.origin.Y});
    if (!(QuickFlags() & qfNoFlicker)) {
        PaintDirect(*direct);
        return;
    }
    // The buffered way is limited to the bounds as well as the clip, so the temporary bitmap is no
    // larger than what can show.
    const TRect area = winsys::intersect_rects(direct->GetClip(), Rect(0, 0, Width(), Height()));
    if (winsys::rect_empty(area)) return;
    TDIB temp(area.Width(), area.Height(), 32, true);
    // Lets the control draw in its own coordinates: if the area starts at x = 40, that column
    // lands in column 0 of the small bitmap.
    temp.MoveOrigin(-area.Left, -area.Top);
    temp.ResetClip();
    // What the parent has painted so far is the background a transparent control lies on.
    if (QuickFlags() & qfTransparent) direct->CopyTo(temp, area.Left, area.Top, area);
    PaintDirect(temp);
    temp.CopyTo(*direct, area.Left, area.Top, area);
}

void TQuickGraphicControl::PaintTo(TDIB& dib, int x, int y) {
    ControlState.Include(csPaintCopy);
    const TRect saved = dib.GetClip();
    dib.MoveOrigin(x, y);
    if (dib.IntersectClip(Rect(0, 0, Width(), Height()))) PaintDirect(dib);
    // The origin goes back first, because the saved clip was read relative to the unmoved origin.
    dib.MoveOrigin(-x, -y);
    dib.SetClip(saved);
    ControlState.Exclude(csPaintCopy);
}

void TQuickGraphicControl::PaintBackgroundTo(TDIB& dib, int x, int y) {
    TPoint offset;
    TWinControl* root = QuickPainterOf(FindPaintRoot(this, offset));
    if (!root) return;
    const TRect saved = dib.GetClip();
    dib.MoveOrigin(x, y);
    if (dib.IntersectClip(GetRect_Outside())) {
        // The offset is the control's position in its root. For a control at (30, 10) the origin
        // moves 30 left and 10 up, so that the root's own coordinates fit the bitmap.
        dib.MoveOrigin(-offset.X, -offset.Y);
        PaintQuickBehind(root, dib, winsys::Region(dib.GetClip()), this);
        dib.MoveOrigin(offset.X, offset.Y);
    }
    dib.MoveOrigin(-x, -y);
    dib.SetClip(saved);
}

void TQuickGraphicControl::SetZOrder(bool top) {
    // What it showed before may now show others, and what it shows now others showed before.
    if (Visible()) Invalidate();
    InvalidatePaintList(this);
    TGraphicControl::SetZOrder(top);
    InvalidatePaintList(this);
    Invalidate();
}

void TQuickGraphicControl::Loaded() {
    TGraphicControl::Loaded();
    QuickFontLink().FollowParent();
}

// FollowParent changes nothing unless ParentFont is set and the parent already has a QuickFont.
void TQuickGraphicControl::CMParentFontChanged(TMessage& m) {
    TGraphicControl::CMParentFontChanged(m);
    QuickFontLink().FollowParent();
}
