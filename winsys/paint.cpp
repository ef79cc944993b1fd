/*
 * Keeps the region each window still has to paint and lends callers the part of the top-level's
 * pixel store where they may draw. Invalidation adds to that region, update_window turns it into
 * paint messages, begin_paint takes it and fills the target, and end_paint presents the result.
 * Window records are shared and used under the core lock, which is released before messages go
 * out, so handles are looked up again afterwards.
 */
#include "winsys/paint.h"

#include "winsys/core.h"
#include "winsys/messages.h"
#include "winsys/queue.h"

namespace winsys {

using namespace detail;

namespace {

// Client coordinates start at 0, 0, so the window's position in its parent plays no part.
Region whole(const WindowRec& w) {
    return Region(TRect{0, 0, w.width(), w.height()});
}

// Needs the core lock held and info.clip already set, since the box and the target's clip are
// derived from it.
bool fill_target(WindowRec& w, PaintInfo& info) {
    WindowRec* top = root_locked(w);
    if (!top->surface) return false;
    Surface& s = *top->surface;
    const TPoint o = origin_in_root_locked(w);
    info.clip_box = info.clip.bounds();
    info.target.pixels = s.pixels.empty() ? nullptr : s.pixels.data();
    info.target.stride = s.width * 4;
    info.target.width = s.width;
    info.target.height = s.height;
    info.target.origin = o;
    // The target's clip is in store coordinates and must not leave the store: a box of 0, 0, 50,
    // 20 at origin 280, 10 in a 300 x 200 store becomes 280, 10, 300, 30.
    info.target.clip = intersect_rects(TRect{info.clip_box.Left + o.X, info.clip_box.Top + o.Y,
                                             info.clip_box.Right + o.X, info.clip_box.Bottom + o.Y},
                                       TRect{0, 0, s.width, s.height});
    return true;
}

} // namespace

bool invalidate_rect(Wnd window, const TRect* rect, bool erase) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    invalidate_locked(*w, rect ? Region(*rect) : whole(*w), erase, 0);
    return true;
}

bool invalidate_region(Wnd window, const Region& region, bool erase) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    invalidate_locked(*w, region, erase, 0);
    return true;
}

bool validate_rect(Wnd window, const TRect* rect) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    validate_locked(*w, rect ? Region(*rect) : whole(*w), false);
    return true;
}

bool validate_region(Wnd window, const Region& region) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    validate_locked(*w, region, false);
    return true;
}

// A region takes precedence over a rect. The flags are applied in a fixed order, so Invalidate
// with Validate ends with the area validated.
bool redraw_window(Wnd window, const TRect* rect, const Region* region, std::uint32_t flags) {
    Core& c = core();
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        Region area = region ? *region : rect ? Region(*rect) : whole(*w);
        // 1 includes children, -1 leaves them out, 0 lets the window's style decide; AllChildren
        // wins when both flags are given.
        const int children = (flags & rdw::AllChildren) ? 1 : (flags & rdw::NoChildren) ? -1 : 0;
        if (flags & rdw::Invalidate) invalidate_locked(*w, area, (flags & rdw::Erase) != 0, children);
        if (flags & rdw::Validate) validate_locked(*w, area, children == 1);
        // Comes after the invalidation, so it cancels an erase request from this call as well as
        // one left by earlier calls.
        if (flags & rdw::NoErase) w->erase = false;
    }
    if (flags & rdw::UpdateNow) update_window(window);
    return true;
}

bool get_update_region(Wnd window, Region& out) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) {
        out.clear();
        return false;
    }
    out = w->update;
    return !out.empty();
}

TRect get_update_rect(Wnd window) {
    Region r;
    get_update_region(window, r);
    return r.bounds();
}

// Works in two passes: handles are collected under the lock, then painted without it, because
// paint handlers call back into these functions and may change the window tree.
bool update_window(Wnd window) {
    Core& c = core();
    std::vector<Wnd> order;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        // The window, then its descendants, parents first.
        std::vector<WindowRec*> stack{w};
        while (!stack.empty()) {
            WindowRec* r = stack.back();
            stack.pop_back();
            // Windows of other threads are not painted from here, but their children are still
            // walked.
            if (r->thread == current_thread_id()) order.push_back(r->handle);
            // Pushed in reverse so that the first child is popped, and painted, first.
            for (auto it = r->children.rbegin(); it != r->children.rend(); ++it)
                if (WindowRec* ch = c.find(*it)) stack.push_back(ch);
        }
    }
    for (Wnd h : order) {
        bool pending = false;
        {
            Lock lock(c.m);
            // An earlier paint handler may have destroyed this window or validated it, so its
            // state is read just before its turn.
            WindowRec* r = c.find(h);
            pending = r != nullptr && !r->update.empty();
        }
        if (pending) dispatch_message(make_message(h, msg::Paint, 0, 0));
    }
    return true;
}

Region visible_region(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    return w ? visible_region_locked(*w) : Region{};
}

bool begin_paint(Wnd window, PaintInfo& info) {
    Core& c = core();
    info = PaintInfo{};
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        info.clip = w->update & visible_region_locked(*w);
        info.erase = w->erase;
        // Taken before the erase message and the visibility test: what a handler invalidates from
        // now on stays pending for the next paint, and a hidden window does not keep its old
        // update.
        w->update.clear();
        w->erase = false;
        if (!visible_locked(*w)) {
            info.clip.clear();
            return false;
        }
    }
    // The window erases its background first when the invalidation asked for it; an answer of
    // non-zero says it did.
    if (info.erase && !info.clip.empty() && send_message(window, msg::EraseBackground, 0, 0) != 0)
        info.erase = false;
    // The erase handler ran without the lock and may have destroyed the window, so the earlier
    // record pointer cannot be reused.
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    return w != nullptr && fill_target(*w, info);
}

void end_paint(Wnd window, const PaintInfo& info) {
    Core& c = core();
    Lock lock(c.m);
    if (WindowRec* w = c.find(window)) present_locked(*w, info.clip);
}

// Leaves the update region alone, so a pending paint still happens later and may draw over this.
bool begin_draw(Wnd window, PaintInfo& info) {
    Core& c = core();
    Lock lock(c.m);
    info = PaintInfo{};
    WindowRec* w = c.find(window);
    if (w == nullptr || !visible_locked(*w)) return false;
    info.clip = visible_region_locked(*w);
    return fill_target(*w, info);
}

void end_draw(Wnd window, const PaintInfo& info) {
    end_paint(window, info);
}

bool scroll_window(Wnd window, std::int32_t dx, std::int32_t dy, const TRect* scroll, const TRect* clip,
                   Region* uncovered, std::uint32_t flags) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (uncovered) uncovered->clear();
    if (w == nullptr) return false;
    const Region all = whole(*w);
    const Region area = (scroll ? Region(*scroll) : all) & all;
    const Region limit = (clip ? Region(*clip) : all) & all;
    const Region vis = visible_region_locked(*w);
    const Region space = area & limit & vis;
    // Destination pixels that have a visible source.
    const Region dst = (space.offset_by(dx, dy) & limit & vis);
    if (WindowRec* top = root_locked(*w); top->surface && !dst.empty() && (dx != 0 || dy != 0)) {
        const TPoint o = origin_in_root_locked(*w);
        // The region passed is the source in store coordinates, hence the origin added and the
        // move taken back.
        move_store_pixels(*top->surface, dst.offset_by(o.X - dx, o.Y - dy), dx, dy);
        present_locked(*w, dst);
    }
    // Pending paint travels with the pixels.
    const Region inside = w->update & area & limit;
    if (!inside.empty()) {
        // Subtract before uniting, as old and new places can overlap: rows 40 to 60 moved by -10
        // must become 30 to 50, and the other order would lose rows 40 to 50.
        w->update.subtract(inside);
        w->update.unite(inside.offset_by(dx, dy) & limit);
    }
    // Also holds places whose source pixels were hidden, for instance under a sibling, since those
    // had nothing to copy.
    const Region exposed = space - dst;
    if (uncovered) *uncovered = exposed;
    if (flags & sw::ScrollChildren) {
        for (Wnd ch : w->children) {
            WindowRec* cr = c.find(ch);
            // A child that only touches the area still moves as a whole. Just its bounds change
            // here; no move message is sent.
            if (cr == nullptr || !area.intersects(cr->bounds)) continue;
            cr->bounds = TRect{cr->bounds.Left + dx, cr->bounds.Top + dy, cr->bounds.Right + dx,
                               cr->bounds.Bottom + dy};
        }
    }
    if (flags & sw::Invalidate) invalidate_locked(*w, exposed, (flags & sw::Erase) != 0, 0);
    return true;
}

bool set_layered_attributes(Wnd window, std::uint8_t opacity, bool per_pixel_alpha) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr || !w->surface || !(w->ex_style & ex_style::Layered)) return false;
    w->surface->opacity = opacity;
    w->surface->per_pixel_alpha = per_pixel_alpha;
    // Opacity and alpha use apply to the whole store when it is shown, so the back end is told and
    // nothing is invalidated.
    c.backend->surface_attributes(*w);
    return true;
}

bool layered_attributes(Wnd window, std::uint8_t& opacity, bool& per_pixel_alpha) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr || !w->surface || !(w->ex_style & ex_style::Layered)) return false;
    opacity = w->surface->opacity;
    per_pixel_alpha = w->surface->per_pixel_alpha;
    return true;
}

bool set_window_region(Wnd window, const Region* region, bool redraw) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    Region old_area;
    // Must be read before the shape changes; the offset turns it into parent coordinates for the
    // comparison below.
    if (w->parent) old_area = covered_region_locked(*w).offset_by(w->bounds.Left, w->bounds.Top);
    if (region) {
        w->shape = *region;
    } else {
        w->shape.reset();
    }
    // Pending paint outside the new shape is dropped, keeping the update region within the visible
    // one.
    w->update.intersect(visible_region_locked(*w));
    if (w->surface) c.backend->surface_attributes(*w);
    if (redraw) {
        if (WindowRec* p = w->parent ? c.find(w->parent) : nullptr) {
            const Region new_area = covered_region_locked(*w).offset_by(w->bounds.Left, w->bounds.Top);
            // The parent repaints only what the window gave up: a child at left 20 cut from width
            // 100 to 60 uncovers columns 80 to 120 of the parent.
            invalidate_locked(*p, old_area - new_area, true, 1);
        }
        invalidate_locked(*w, whole(*w), true, 1);
    }
    return true;
}

bool get_window_region(Wnd window, Region& out) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    // A window without a region gives false, while one set to an empty region gives true with an
    // empty result.
    if (w == nullptr || !w->shape) {
        out.clear();
        return false;
    }
    out = *w->shape;
    return true;
}

} // namespace winsys
