/*
 * Paints a tree of quick controls through the window of their paint root and keeps the lists that
 * say what of them can be seen. An invalidation walks up to the root and, where lists are usable,
 * redraws only the visible part of the child. A paint rebuilds a stale list from the root down,
 * draws its entries back to front into a buffer and copies the dirty rectangles to the window.
 * Without a list the control tree is painted directly. Regions are in the coordinates of the
 * control being handled, except the exclusion, which is in the root's.
 */
#include "controls/base/paint_root.h"

#include "controls/base/quick_canvas.h"
#include "forms/win_control.h"
#include "render/dib.h"
#include "winsys/paint.h"

#include <vector>

namespace {

// Reaches the framework's protected per-control paint entry for controls that are not quick.
struct TPaintAccess : TControl {
    // Naming the protected member through the derived struct is allowed and yields a pointer to a
    // TControl member, so it can be called on any control without a cast.
    static void Paint(TControl* control, const winsys::PixelTarget& target) {
        (control->*(&TPaintAccess::PaintControl))(target);
    }
};

TRect Moved(TRect r, TPoint by) {
    OffsetRect(r, by.X, by.Y);
    return r;
}

// What a painted control's windowed descendants are painted from: the paint lists (a paint of the
// root), or the controls themselves, each whole (what lies behind a control).
enum class TPaintSource { Lists, Whole };

// Draws the control once or, with qfClipByRegion, once per rectangle of its visible part.
void PaintBody(TControl* control, TDIB& dib, std::uint32_t flags, const winsys::Region& local) {
    TQuickControlCanvasEx* canvas = QuickCanvasOf(control);
    auto once = [&] {
        // The same control can have both a background and an overlay entry; this bit is how its
        // Paint can tell which one is being drawn, so it is cleared again right after the call.
        if (canvas && (flags & peOverlay)) canvas->State |= qcsOverlay;
        PaintControlInto(control, dib);
        if (canvas) canvas->State &= static_cast<std::uint8_t>(~qcsOverlay);
    };
    if ((QuickFlagsOf(control) & qfClipByRegion) && !local.is_rect()) {
        const TRect saved = dib.GetClip();
        for (const TRect& r : local.rects()) {
            // IntersectClip narrows the current clip, so each rectangle has to start from the
            // saved one; otherwise the second of two separate rectangles would meet an already
            // reduced clip and draw nothing.
            dib.SetClip(saved);
            if (dib.IntersectClip(r)) once();
        }
        dib.SetClip(saved);
    } else {
        once();
    }
}

bool PaintEntryContent(TControl* control, TDIB& dib, std::uint32_t flags, const winsys::Region& local,
                       TPaintSource source, const TControl* stopAt) {
    // Only a peWindowed entry stands for a control with everything it holds. The background and
    // overlay entries of a window lack that bit and draw just its own body, which also ends the
    // recursion.
    if (!(flags & peWindowed)) {
        PaintBody(control, dib, flags, local);
        return false;
    }
    auto* window = static_cast<TWinControl*>(control);
    if (source == TPaintSource::Whole) return PaintQuickBehind(window, dib, local, stopAt);
    PaintQuickContent(window, dib, local);
    return false;
}

// Paints one control (an entry's, or a control taken whole) at `offset` within `visible` (the
// owner's coordinates): opaque ones straight into the bitmap, translucent ones over a copy of
// what lies behind them that is blended back at their opacity. True when `stopAt` was reached.
bool PaintEntry(TDIB& dib, TControl* control, TPoint offset, std::uint32_t flags,
                const winsys::Region& visible, TPaintSource source, const TControl* stopAt = nullptr) {
    const TRect saved = dib.GetClip();
    // The clip is read before the origin moves and put back after it has moved back, so both
    // happen under the same origin.
    dib.MoveOrigin(offset.X, offset.Y);
    bool stopped = false;
    const winsys::Region local = visible.offset_by(-offset.X, -offset.Y);
    if (!local.empty() && dib.IntersectClip(local.bounds())) {
        const int alpha = control->FPaintAlpha;
        // A background entry ignores FPaintAlpha: for a translucent window the entry in its parent
        // already blends the whole content, and applying the opacity here too would fade the
        // background twice. An alpha below 1 draws nothing.
        if (alpha > 255 || (flags & peBackground)) {
            stopped = PaintEntryContent(control, dib, flags, local, source, stopAt);
        } else if (alpha >= 1) {
            const TRect box = dib.GetClip();
            TDIB temp(box.Width(), box.Height(), 32, true);
            temp.MoveOrigin(-box.Left, -box.Top);
            temp.ResetClip();
            // Starting from a copy of what lies behind means that pixels the control leaves alone
            // blend with themselves and stay unchanged. With alpha 100, a painted pixel ends up as
            // 100/256 of the control and 156/256 of what was there.
            dib.CopyTo(temp, box.Left, box.Top, box);
            stopped = PaintEntryContent(control, temp, flags, local, source, stopAt);
            temp.AlphaBlendTo(dib, box.Left, box.Top, box, -alpha);
        }
    }
    dib.MoveOrigin(-offset.X, -offset.Y);
    dib.SetClip(saved);
    return stopped;
}

// Without a paint list: the control's background where no opaque child lies, then its
// window-less children in z-order.
void PaintWithoutList(TWinControl* control, TDIB& dib, const winsys::Region& clip) {
    const TRect area = clip.bounds();
    std::vector<TControl*> children;
    winsys::Region background = clip;
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* c = control->Controls(i);
        if (c->HasWindow() || !c->Visible() || c->FPaintAlpha < 1) continue;
        const TRect outside = Moved(c->GetRect_Outside(), TPoint{c->Left(), c->Top()});
        if (!RectsOverlap(outside, area)) continue;
        children.push_back(c);
        // The region only spares the control's own background from being drawn under opaque
        // children; the children themselves are limited by the bitmap's clip and not by this
        // region.
        if (c->ControlStyle.Contains(csOpaque)) background.subtract(c->BoundsRect());
    }
    const TRect saved = dib.GetClip();
    if (!background.empty() && !(QuickFlagsOf(control) & qfNotListed)) {
        for (const TRect& r : background.rects()) {
            dib.SetClip(saved);
            if (dib.IntersectClip(r)) PaintControlInto(control, dib);
        }
    }
    for (TControl* c : children) {
        dib.SetClip(saved);
        dib.MoveOrigin(c->Left(), c->Top());
        // Clips to the outside rectangle and not to the bounds, so that a control can draw beyond
        // its edges. The clip was reset before the origin moved, as it belongs to the parent's
        // coordinates.
        if (dib.IntersectClip(c->GetRect_Outside())) PaintControlInto(c, dib);
        dib.MoveOrigin(-c->Left(), -c->Top());
    }
    dib.SetClip(saved);
}

} // namespace

// Adds to offset the way from control up to its root: a control at (5, 5) in a panel at (10, 20)
// directly inside the root adds (15, 25). When there is no root it returns the control itself and
// leaves offset alone, so a result equal to control means either "is the root" or "has none";
// qfPaintRoot tells them apart.
TControl* FindPaintRoot(TControl* control, TPoint& offset) {
    TPoint passed{0, 0};
    for (TControl* c = control; c; c = c->Parent()) {
        TQuickControlCanvasEx* canvas = QuickCanvasOf(c);
        if (canvas && (canvas->QuickFlags & qfPaintRoot)) {
            offset.X += passed.X;
            offset.Y += passed.Y;
            return c;
        }
        if (!canvas && c->HasWindow()) break; // a window no root paints: what lies in it paints itself
        passed.X += c->Left();
        passed.Y += c->Top();
    }
    return control;
}

// Only the root's list is marked. That is enough because rebuilding it also rebuilds the lists of
// the windowed quick children below it.
void InvalidatePaintList(TControl* control) {
    if (!control) return;
    TPoint offset;
    TControl* root = FindPaintRoot(control, offset);
    if (!QuickPainterOf(root)) return;
    TQuickControlCanvasEx* canvas = QuickCanvasOf(root);
    // A root's list comes into being here; a control without a root keeps painting without one.
    if (canvas->QuickFlags & qfPaintRoot)
        canvas->PaintList().SetValid(false);
    else if (TQuickPaintList* list = canvas->PaintListIfAny())
        list->SetValid(false);
}

// Returns false when there is no list at all, and does not create one; the caller then has to
// paint or invalidate without it.
bool EnsurePaintList(TControl* root) {
    TWinControl* painter = QuickPainterOf(root);
    if (!painter) return false;
    TQuickPaintList* list = QuickCanvasOf(painter)->PaintListIfAny();
    if (!list) return false;
    if (!list->Valid()) {
        winsys::Region visible(Rect(0, 0, painter->Width(), painter->Height()));
        // Passing no exclusion lets a root start its own from its base clip and hand it down to
        // its children.
        BuildPaintList(painter, visible, nullptr, TPoint{0, 0});
    }
    return true;
}

// Takes rect in the parent's coordinates. The list searched is the parent's, but the window
// redrawn is the root's, so offset carries the result from one to the other. With asListed set, a
// child that is already hidden still gets its area redrawn.
void InvalidateChildArea(TWinControl* parent, TControl* child, const TRect& rect, bool asListed) {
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
    // Both lists count: the parent's holds the child's entry, and the root's is the one whose
    // validity decides about a rebuild. A lock on either, or a paint copy in progress at the root,
    // falls through to redrawing the whole rectangle.
    if (!root->ControlState.Contains(csPaintCopy) && list && list->LockCount() == 0 && rootList &&
        rootList->LockCount() == 0) {
        const bool valid = list->Valid() && rootList->Valid();
        if (!valid && asListed) {
            // What the child showed before the change is not known any more: all of it.
            const TRect moved = Moved(rect, offset);
            winsys::redraw_window(window, &moved, nullptr, how);
            return;
        }
        // Rebuilding from the root refills the parent's list in place, so the pointer taken above
        // stays usable.
        if (!valid) EnsurePaintList(root);
        const TQuickPaintEntry* entry = list->Find(child);
        if (!entry) return; // nothing of the child can be seen
        winsys::Region area;
        if (entry->Rgn) {
            // The stored region is copied before it is cut, since the entry must keep the full
            // visible part for later paints.
            area = *entry->Rgn;
            area.intersect(rect);
        } else {
            area = winsys::Region(winsys::intersect_rects(rect, entry->Bounds));
        }
        if (area.empty()) return;
        area.offset(offset.X, offset.Y);
        winsys::redraw_window(window, nullptr, &area, how);
        return;
    }
    if (!child->Visible() && !asListed) return;
    const TRect moved = Moved(rect, offset);
    winsys::redraw_window(window, &moved, nullptr, how);
}

// Draws what the control holds, limited to clip in the control's own coordinates. During a paint
// copy the lists are bypassed, because they leave out what other controls cover.
void PaintQuickContent(TWinControl* control, TDIB& dib, const winsys::Region& clip) {
    TQuickPaintList* list = QuickCanvasOf(control)->PaintListIfAny();
    if (!list || control->ControlState.Contains(csPaintCopy)) {
        PaintWithoutList(control, dib, clip);
        return;
    }
    const TRect area = clip.bounds();
    const bool plain = clip.is_rect();
    // Entries are stored front to back, so counting down puts the rear-most on the bitmap first
    // and lets nearer ones draw over it.
    for (int i = list->Count() - 1; i >= 0; --i) {
        const TQuickPaintEntry& entry = list->Items(i);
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
        PaintEntry(dib, entry.Control, entry.Offset, entry.Flags, visible, TPaintSource::Lists);
    }
}

// Paints the owner and its content up to, but not including, stopAt, and returns true once that
// control is reached. The lists are not used: they omit what is covered, while here the covered
// parts are exactly what is wanted.
bool PaintQuickBehind(TWinControl* owner, TDIB& dib, const winsys::Region& clip, const TControl* stopAt) {
    // The order of a paint, back to front: the owner's background, its window-less children,
    // its windowed quick children (each with what it holds), its overlay.
    const TQuickFlags flags = QuickFlagsOf(owner);
    winsys::Region area = clip;
    area.intersect(Rect(0, 0, owner->Width(), owner->Height()));
    auto within = [&](const TControl* c) {
        winsys::Region part = area;
        part.intersect(Moved(c->GetRect_Outside(), TPoint{c->Left(), c->Top()}));
        return part;
    };
    if (!(flags & qfNotListed)) PaintEntry(dib, owner, TPoint{0, 0}, peBackground, area, TPaintSource::Whole);
    for (int i = 0; i < owner->ControlCount(); ++i) {
        TControl* c = owner->Controls(i);
        if (c->HasWindow()) continue;
        // Tested before visibility, so the walk ends at the right place in the z-order even when
        // stopAt itself is hidden.
        if (c == stopAt) return true;
        if (!c->Visible() || (QuickFlagsOf(c) & qfNotListed)) continue;
        PaintEntry(dib, c, TPoint{c->Left(), c->Top()}, 0, within(c), TPaintSource::Whole);
    }
    for (int i = 0; i < owner->ControlCount(); ++i) {
        TWinControl* child = QuickPainterOf(owner->Controls(i));
        // A child that is a paint root of its own draws into its own window and is left out.
        if (!child || (QuickFlagsOf(child) & qfPaintRoot) || !child->Visible()) continue;
        const TPoint pos{child->Left(), child->Top()};
        // Everything after this child lies in front of stopAt, so the walk ends here whatever
        // PaintEntry reports; with an alpha of 0 it paints nothing and returns false.
        if (stopAt && child->ContainsControl(stopAt)) {
            PaintEntry(dib, child, pos, peWindowed, within(child), TPaintSource::Whole, stopAt);
            return true;
        }
        if (child->HandleAllocated())
            PaintEntry(dib, child, pos, peWindowed, within(child), TPaintSource::Whole);
    }
    if (flags & qfOverlay) PaintEntry(dib, owner, TPoint{0, 0}, peOverlayEntry, area, TPaintSource::Whole);
    return false;
}

// A quick control can draw only between Attach and Detach, which lend its canvas the bitmap for
// this one Paint.
void PaintControlInto(TControl* control, TDIB& dib) {
    if (TQuickControlCanvasEx* canvas = QuickCanvasOf(control)) {
        canvas->Attach(&dib);
        control->Paint();
        canvas->Detach();
        return;
    }
    const winsys::PixelTarget target = TargetOverDIB(dib);
    TPaintAccess::Paint(control, target);
}

// Fills the owner's list and those of its windowed quick children from front to back. visible
// comes in as what can still be seen, in the owner's coordinates, and goes out reduced by what the
// owner's tree covers. exclusionOffset is the owner's origin in the root's coordinates.
void BuildPaintList(TWinControl* owner, winsys::Region& visible, winsys::Region* exclusion,
                    TPoint exclusionOffset) {
    if (owner->IsDestroying()) return;
    TQuickPaintList& list = QuickCanvasOf(owner)->PaintList();
    list.Clear();
    list.SetValid(true);
    // A hidden owner and its direct windowed quick children get empty lists marked valid, so old
    // entries are gone and lookups find nothing.
    if (!owner->Visible()) {
        for (int i = 0; i < owner->ControlCount(); ++i)
            if (TWinControl* child = QuickPainterOf(owner->Controls(i))) {
                QuickCanvasOf(child)->PaintList().Clear();
                QuickCanvasOf(child)->PaintList().SetValid(true);
            }
        return;
    }
    const unsigned flags = QuickFlagsOf(owner);
    if (!exclusion && (flags & qfPaintRoot)) {
        list.SetExclusion(std::make_unique<winsys::Region>(owner->GetRgn_BaseClip()));
        exclusion = list.Exclusion();
        exclusionOffset = TPoint{0, 0};
    }
    // Fixed before anything is cut away, because the background entry and the final exclusion
    // check need the original extent.
    const TRect requested =
        winsys::intersect_rects(Rect(0, 0, owner->Width(), owner->Height()), visible.bounds());

    if (flags & qfOverlay) list.Add(owner, TPoint{0, 0}, requested, visible, peOverlayEntry, TRect{});

    // Windowed children lie above the window-less ones; both from the top of the z-order down.
    for (int i = owner->ControlCount() - 1; i >= 0; --i) {
        TControl* c = owner->Controls(i);
        if (!c->HasWindow()) continue;
        const TPoint pos{c->Left(), c->Top()};
        TWinControl* child = QuickPainterOf(c);
        if (child && !(QuickFlagsOf(child) & qfPaintRoot)) {
            // The entry goes in before the recursion so that it records the child's visible part
            // before its own content is cut out. As peWindowed it removes nothing; the recursion
            // does the cutting.
            if (child->HandleAllocated() && child->Visible())
                list.Add(child, pos, winsys::intersect_rects(Moved(child->GetRect_Outside(), pos), requested),
                         visible, peWindowed, TRect{});
            const TPoint childExclusion{exclusionOffset.X + pos.X, exclusionOffset.Y + pos.Y};
            if (child->FPaintAlpha > 255) {
                // Opaque: what the child's descendants cover is gone for everything behind.
                visible.offset(-pos.X, -pos.Y);
                BuildPaintList(child, visible, exclusion, childExclusion);
                visible.offset(pos.X, pos.Y);
            } else {
                // A translucent child works on a copy: its content hides things inside it, but
                // what lies behind must stay listed, since the blend shows it through.
                winsys::Region copy = visible.offset_by(-pos.X, -pos.Y);
                BuildPaintList(child, copy, exclusion, childExclusion);
            }
        } else if (c->Visible() && exclusion) {
            // A window this root does not paint: keep off it.
            visible.subtract(c->BoundsRect());
            // With the owner at (30, 40) in the root and a 20 x 20 window at (10, 10) in it, this
            // removes (40, 50) to (60, 70) from the root's region.
            exclusion->subtract(Moved(c->BoundsRect(), exclusionOffset));
        }
    }
    for (int i = owner->ControlCount() - 1; i >= 0; --i) {
        TControl* c = owner->Controls(i);
        if (c->HasWindow() || !c->Visible() || (QuickFlagsOf(c) & qfNotListed)) continue;
        const TPoint pos{c->Left(), c->Top()};
        list.Add(c, pos, winsys::intersect_rects(Moved(c->GetRect_Outside(), pos), requested), visible, 0,
                 Moved(c->GetRect_Opacity(), pos));
    }
    if (!(flags & qfNotListed))
        list.Add(owner, TPoint{0, 0}, requested, visible, peBackground, owner->GetRect_Opacity());
    // A region covering the whole rectangle excludes nothing, and null says the same more cheaply.
    // This has to come last, as exclusion points to the region freed here.
    if (list.Exclusion() && *list.Exclusion() == winsys::Region(requested)) list.SetExclusion(nullptr);
}

void InvalidateQuickWindow(TWinControl* control, const TRect& rect, bool asListed) {
    TPoint offset;
    TControl* root = FindPaintRoot(control, offset);
    // Anything below a root has its area passed on in the parent's coordinates, hence the shift by
    // Left and Top. A root, or a control without one, invalidates its own window.
    if (root != control && control->Parent()) {
        InvalidateChildArea(control->Parent(), control, Moved(rect, TPoint{control->Left(), control->Top()}),
                            asListed);
        return;
    }
    if (!control->HandleAllocated()) return;
    // A root paints its children itself: their windows need no paint of their own.
    const std::uint32_t how =
        winsys::rdw::Invalidate | ((QuickFlagsOf(control) & qfPaintRoot) ? winsys::rdw::NoChildren : 0);
    winsys::redraw_window(control->WindowHandle(), &rect, nullptr, how);
}

void PaintQuickWindow(TWinControl* control) {
    if (!control->HandleAllocated()) return;
    const winsys::Wnd h = control->WindowHandle();
    TPoint offset;
    if (FindPaintRoot(control, offset) != control) {
        // Validating clears the pending update, so the window does not keep asking for a paint it
        // will not do itself.
        winsys::validate_rect(h, nullptr); // the root paints us
        return;
    }
    winsys::PaintInfo info;
    if (!winsys::begin_paint(h, info)) return;
    TQuickControlCanvasEx* canvas = QuickCanvasOf(control);
    if (canvas && !control->IsDestroying() && !winsys::rect_empty(info.clip_box)) {
        const winsys::PixelTarget& t = info.target;
        auto window = TDIB::CreateOver(t.pixels, t.width, t.height, t.stride, 32);
        window->MoveOrigin(t.origin.X, t.origin.Y);
        window->SetClip(info.clip_box);
        winsys::Region clip = info.clip;
        TQuickPaintList* list = canvas->PaintListIfAny();
        if ((canvas->QuickFlags & qfNoFlicker) || list) {
            // The rebuild comes before the exclusion is read, because it replaces that region.
            if (list && !list->Valid()) EnsurePaintList(control);
            if (list && list->Exclusion()) clip.intersect(*list->Exclusion());
            if (!clip.empty()) {
                // One bitmap the size of the dirty area for the whole paint, copied once.
                const TRect area = clip.bounds();
                // For a dirty area from (100, 50) to (300, 150) this is a 200 x 100 bitmap, and
                // the origin of (-100, -50) lets the controls go on drawing in window coordinates.
                TDIB buffer(area.Width(), area.Height(), 32, true);
                buffer.MoveOrigin(-area.Left, -area.Top);
                buffer.ResetClip();
                PaintQuickContent(control, buffer, clip);
                // Copied by rectangle because the buffer spans the bounding box: its pixels
                // between the dirty rectangles may never have been painted.
                for (const TRect& r : clip.rects()) buffer.CopyTo(*window, r.Left, r.Top, r);
            }
        } else {
            // Straight into the window, rectangle by rectangle so nothing outside the update is touched.
            for (const TRect& r : clip.rects()) {
                // There is no list on this path, and window-less children are then held back only
                // by the bitmap's clip, so it must be set to the single rectangle.
                window->SetClip(r);
                PaintQuickContent(control, *window, winsys::Region(r));
            }
        }
    }
    // Reached by every paint that was begun, even if nothing was drawn.
    winsys::end_paint(h, info);
}
