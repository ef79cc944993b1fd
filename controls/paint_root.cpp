/*
 * Paints a tree of quick controls into one bitmap and works out which part of a window needs
 * repainting. PaintQuickContent walks a paint list from last entry to first, cuts the clip region
 * down to what shows of an entry and passes it to PaintEntry, which shifts the origin and draws
 * the control or, for a windowed entry, returns to PaintQuickContent. Without a list, or during a
 * paint copy, PaintWithoutList visits the children directly. InvalidatePaintList marks a root's
 * list stale and InvalidateChildArea has it rebuilt through EnsurePaintList; painting itself does
 * not check validity, so the list must be current beforehand.
 */
#include "controls/paint_root.h"

#include "controls/quick_custom_control.h"
#include "controls/quick_graphic_control.h"
#include "render/dib.h"
#include "winsys/paint.h"

#include <vector>

namespace {

// Reaches the framework's protected per-control paint entry for controls that are not quick.
struct TPaintAccess : TControl {
    // Naming the member through the derived class satisfies protected access, while the call
    // itself is made on a plain TControl, so no object is cast to TPaintAccess.
    static void Paint(TControl* control, const winsys::PixelTarget& target) {
        (control->*(&TPaintAccess::PaintControl))(target);
    }
};

TRect Moved(TRect r, TPoint by) {
    OffsetRect(r, by.X, by.Y);
    return r;
}

bool PaintEntry(TDIB& dib, const TQuickPaintEntry& entry, const winsys::Region& visible,
                const TControl* stopAt);

// Draws the control once or, with qfClipByRegion, once per rectangle of its visible part.
void PaintBody(TControl* control, TDIB& dib, std::uint32_t flags, const winsys::Region& local) {
    TQuickControlCanvasEx* canvas = QuickCanvasOf(control);
    auto once = [&] {
        if (canvas && (flags & peOverlay)) canvas->State |= qcsOverlay;
        PaintControlInto(control, dib, flags);
        if (canvas) canvas->State &= static_cast<std::uint8_t>(~qcsOverlay);
    };
    // PaintEntry has already narrowed the clip to the bounds of the visible part, which is exact
    // when that part is one rectangle; only split regions need the loop.
    if ((QuickFlagsOf(control) & qfClipByRegion) && !local.is_rect()) {
        const TRect saved = dib.GetClip();
        for (const TRect& r : local.rects()) {
            // IntersectClip only shrinks the clip, so each pass starts from the saved one;
            // otherwise the second of two disjoint rectangles would find an empty clip.
            dib.SetClip(saved);
            if (dib.IntersectClip(r)) once();
        }
        dib.SetClip(saved);
    } else {
        once();
    }
}

// A windowed entry recurses into that control's own content, the one way stopAt can be met at this
// level. The cast is unchecked, so peWindowed may be set only for a TQuickCustomControl.
bool PaintEntryContent(TControl* control, TDIB& dib, std::uint32_t flags, const winsys::Region& local,
                       const TControl* stopAt) {
    if (flags & peWindowed)
        return PaintQuickContent(static_cast<TQuickCustomControl*>(control), dib, local, stopAt);
    PaintBody(control, dib, flags, local);
    return false;
}

// The visible region arrives in the list owner's coordinates and is shifted into the entry's: with
// an offset of (30, 10), a corner at (40, 25) becomes (10, 15). Origin and clip are back at their
// old values on return, so the caller can go straight on to the next entry.
bool PaintEntry(TDIB& dib, const TQuickPaintEntry& entry, const winsys::Region& visible,
                const TControl* stopAt) {
    const TRect saved = dib.GetClip();
    dib.MoveOrigin(entry.Offset.X, entry.Offset.Y);
    bool stopped = false;
    const winsys::Region local = visible.offset_by(-entry.Offset.X, -entry.Offset.Y);
    if (dib.IntersectClip(local.bounds())) {
        TControl* control = entry.Control;
        const int alpha = control->FPaintAlpha;
        // Opacity of 256 or more draws straight into the bitmap, 1 to 255 goes through a copy, and
        // 0 or less draws nothing. Background entries skip the opacity test.
        if (alpha > 255 || (entry.Flags & peBackground)) {
            stopped = PaintEntryContent(control, dib, entry.Flags, local, stopAt);
        } else if (alpha >= 1) {
            // Translucent: the control paints over a copy of what lies behind it, and the copy is
            // blended back at the control's opacity.
            const TRect box = dib.GetClip();
            TDIB temp(box.Width(), box.Height(), 32, true);
            // Keeps the control's coordinates usable in the smaller bitmap: a box from (10, 20) to
            // (50, 60) needs 40 by 40 pixels, and point (10, 20) lands on pixel (0, 0).
            temp.MoveOrigin(-box.Left, -box.Top);
            temp.ResetClip();
            dib.CopyTo(temp, box.Left, box.Top, box);
            stopped = PaintEntryContent(control, temp, entry.Flags, local, stopAt);
            // Also runs when stopAt was reached, so whatever was painted behind it still gets into
            // the target.
            temp.AlphaBlendTo(dib, box.Left, box.Top, box, -alpha);
        }
    }
    // The saved clip was read under the outer origin, so the origin is restored first.
    dib.MoveOrigin(-entry.Offset.X, -entry.Offset.Y);
    dib.SetClip(saved);
    return stopped;
}

// Without a paint list: the control's background where no opaque child lies, then its
// window-less children in z-order.
void PaintWithoutList(TQuickCustomControl* control, TDIB& dib, const winsys::Region& clip) {
    const TRect area = clip.bounds();
    std::vector<TControl*> children;
    winsys::Region background = clip;
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* c = control->Controls(i);
        if (c->HasWindow() || !c->Visible() || c->FPaintAlpha < 1) continue;
        const TRect outside = Moved(c->GetRect_Outside(), TPoint{c->Left(), c->Top()});
        if (!RectsOverlap(outside, area)) continue;
        children.push_back(c);
        if (c->ControlStyle.Contains(csOpaque)) background.subtract(c->BoundsRect());
    }
    const TRect saved = dib.GetClip();
    // With qfNotListed the background is left out, but the children are still painted.
    if (!background.empty() && !(control->QuickFlags() & qfNotListed)) {
        for (const TRect& r : background.rects()) {
            dib.SetClip(saved);
            if (dib.IntersectClip(r)) PaintControlInto(control, dib, peBackground);
        }
    }
    for (TControl* c : children) {
        // The clip is reset under the parent's origin; the child's outside rectangle is in the
        // child's own coordinates and can be applied only after the origin has moved.
        dib.SetClip(saved);
        dib.MoveOrigin(c->Left(), c->Top());
        if (dib.IntersectClip(c->GetRect_Outside())) PaintControlInto(c, dib, 0);
        dib.MoveOrigin(-c->Left(), -c->Top());
    }
    dib.SetClip(saved);
}

} // namespace

TQuickControlCanvasEx* QuickCanvasOf(const TControl* control) {
    if (auto* g = dynamic_cast<const TQuickGraphicControl*>(control)) return g->QuickCanvas();
    if (auto* w = dynamic_cast<const TQuickWinControl*>(control)) return w->QuickCanvas();
    return nullptr;
}

unsigned QuickFlagsOf(const TControl* control) {
    if (auto* g = dynamic_cast<const TQuickGraphicControl*>(control)) return g->QuickFlags();
    if (auto* w = dynamic_cast<const TQuickWinControl*>(control)) return w->QuickFlags();
    return 0;
}

// The sum is kept apart until a root is found and is then added to the offset, so callers start
// from zero. A control at (5, 6) in a panel at (10, 20) on the root gives (15, 26); the root's own
// position is not counted.
TControl* FindPaintRoot(TControl* control, TPoint& offset) {
    TPoint passed{0, 0};
    for (TControl* c = control; c; c = c->Parent()) {
        if (auto* canvas = QuickCanvasOf(c); canvas && (canvas->QuickFlags & qfPaintRoot)) {
            offset.X += passed.X;
            offset.Y += passed.Y;
            return c;
        }
        passed.X += c->Left();
        passed.Y += c->Top();
    }
    return control;
}

void InvalidatePaintList(TControl* control) {
    if (!control) return;
    TPoint offset;
    TControl* root = FindPaintRoot(control, offset);
    auto* custom = dynamic_cast<TQuickCustomControl*>(root);
    if (!custom) return;
    TQuickControlCanvasEx* canvas = custom->QuickCanvas();
    // A root's list comes into being here; a control without a root keeps painting without one.
    if (canvas->QuickFlags & qfPaintRoot)
        canvas->PaintList().SetValid(false);
    else if (TQuickPaintList* list = canvas->PaintListIfAny())
        list->SetValid(false);
}

// Does nothing to a list that is still valid. A rebuild covers the root's whole area, not just the
// part that is dirty at the moment.
bool EnsurePaintList(TControl* root) {
    auto* custom = dynamic_cast<TQuickCustomControl*>(root);
    if (!custom) return false;
    TQuickPaintList* list = custom->QuickCanvas()->PaintListIfAny();
    if (!list) return false;
    if (!list->Valid()) {
        winsys::Region visible(Rect(0, 0, custom->Width(), custom->Height()));
        custom->BuildPaintList(visible, nullptr, TPoint{0, 0});
    }
    return true;
}

void InvalidateChildArea(TWinControl* parent, TControl* child, const TRect& rect) {
    if (!parent || winsys::rect_empty(rect)) return;
    TPoint offset;
    auto* root = dynamic_cast<TWinControl*>(FindPaintRoot(parent, offset));
    if (!root || !root->HandleAllocated() || !winsys::is_window_visible(root->WindowHandle())) return;
    const winsys::Wnd window = root->WindowHandle();
    constexpr std::uint32_t how = winsys::rdw::Invalidate | winsys::rdw::NoChildren;

    TQuickControlCanvasEx* canvas = QuickCanvasOf(parent);
    TQuickPaintList* list = canvas ? canvas->PaintListIfAny() : nullptr;
    TQuickControlCanvasEx* rootCanvas = QuickCanvasOf(root);
    TQuickPaintList* rootList = rootCanvas ? rootCanvas->PaintListIfAny() : nullptr;
    // The lists are consulted only while neither is locked and the root is not making a paint
    // copy; in other cases the whole rectangle is invalidated below.
    if (!root->ControlState.Contains(csPaintCopy) && list && list->LockCount() == 0 && rootList &&
        rootList->LockCount() == 0) {
        if (!list->Valid() || !rootList->Valid()) EnsurePaintList(root);
        // Looked up after the possible rebuild, so that the entry reflects the current layout.
        const TQuickPaintEntry* entry = list->Find(child);
        if (!entry) return; // nothing of the child can be seen
        winsys::Region area;
        if (entry->Rgn) {
            area = *entry->Rgn;
            area.intersect(rect);
        } else {
            area = winsys::Region(winsys::intersect_rects(rect, entry->Bounds));
        }
        if (area.empty()) return;
        // Moves from parent to root coordinates: a dirty (0, 0)-(50, 50) against bounds (20,
        // 20)-(100, 100) leaves (20, 20)-(50, 50), and an offset of (10, 5) makes that (30,
        // 25)-(60, 55).
        area.offset(offset.X, offset.Y);
        winsys::redraw_window(window, nullptr, &area, how);
        return;
    }
    if (!child->Visible()) return;
    const TRect moved = Moved(rect, offset);
    winsys::redraw_window(window, &moved, nullptr, how);
}

bool PaintQuickContent(TQuickCustomControl* control, TDIB& dib, const winsys::Region& clip,
                       const TControl* stopAt) {
    TQuickPaintList* list = control->QuickCanvas()->PaintListIfAny();
    if (!list || control->ControlState.Contains(csPaintCopy)) {
        PaintWithoutList(control, dib, clip);
        return false;
    }
    const TRect area = clip.bounds();
    const bool plain = clip.is_rect();
    // The list is ordered front to back, so counting down lets nearer controls paint over farther
    // ones.
    for (int i = list->Count() - 1; i >= 0; --i) {
        const TQuickPaintEntry& entry = list->Items(i);
        // Tested before the overlap check, so that the walk also stops at a control lying outside
        // the clip.
        if (stopAt && entry.Control == stopAt) return true;
        if (!RectsOverlap(entry.Bounds, area)) continue;
        winsys::Region visible;
        if (entry.Rgn) {
            visible = *entry.Rgn;
            visible.intersect(clip);
        } else if (plain) {
            visible = winsys::Region(winsys::intersect_rects(entry.Bounds, area));
        } else {
            visible = clip;
            visible.intersect(entry.Bounds);
        }
        if (visible.empty()) continue;
        // A stop inside a nested windowed control ends this walk too, as the remaining entries lie
        // in front of it.
        if (PaintEntry(dib, entry, visible, stopAt)) return true;
    }
    return false;
}

void PaintControlInto(TControl* control, TDIB& dib, unsigned entryFlags) {
    if (TQuickControlCanvasEx* canvas = QuickCanvasOf(control)) {
        canvas->Attach(&dib);
        control->Paint();
        canvas->Detach();
        return;
    }
    (void)entryFlags;
    const winsys::PixelTarget target = TargetOverDIB(dib);
    TPaintAccess::Paint(control, target);
}
