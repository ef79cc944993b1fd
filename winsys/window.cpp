/*
 * Keeps the window classes and the tree of window records in the shared core, and turns changes to
 * them into surface updates, repaint regions and messages. A top-level window owns a pixel
 * surface, while child windows draw into the surface of their root. Functions look a record up by
 * handle under the core lock, change it, and send messages after their lock scope has ended,
 * because window procedures may call back into this code. No record pointer is kept across a send;
 * the handle is looked up again. Helpers ending in _locked expect the caller to hold the lock.
 */
#include "winsys/window.h"

#include <algorithm>
#include <cstring>

#include "winsys/core.h"
#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/messages.h"
#include "winsys/paint.h"
#include "winsys/queue.h"

namespace winsys {

using namespace detail;

bool register_class(const WindowClass& cls) {
    if (cls.proc == nullptr || cls.name.empty()) return false;
    Core& c = core();
    Lock lock(c.m);
    if (c.closed) return false;
    // emplace leaves an existing entry alone, so registering a name twice returns false and the
    // first class stays in force.
    return c.classes.emplace(cls.name, cls).second;
}

bool unregister_class(std::u16string_view name) {
    Core& c = core();
    Lock lock(c.m);
    auto it = c.classes.find(std::u16string(name));
    if (it == c.classes.end()) return false;
    // A class stays registered while any window record still carries its name, including windows
    // that are being torn down.
    for (auto& [h, w] : c.windows)
        if (w->class_name == it->first) return false;
    c.classes.erase(it);
    return true;
}

std::optional<WindowClass> find_class(std::u16string_view name) {
    Core& c = core();
    Lock lock(c.m);
    auto it = c.classes.find(std::u16string(name));
    if (it == c.classes.end()) return std::nullopt;
    return it->second;
}

namespace {

// Gives a window a zeroed buffer of its current size, with negative sizes taken as 0. The surface
// is attached to the record before the back end is called, because the back end receives just the
// record.
void make_surface_locked(WindowRec& w) {
    Core& c = core();
    auto s = std::make_unique<Surface>();
    s->width = std::max(w.width(), 0);
    s->height = std::max(w.height(), 0);
    s->pixels.assign(static_cast<std::size_t>(s->width) * s->height, 0);
    w.surface = std::move(s);
    c.backend->surface_create(w);
}

void drop_surface_locked(WindowRec& w) {
    if (!w.surface) return;
    // The back end goes first, while the record still has its surface; resetting earlier would
    // leave it nothing to work from. Windows without a surface, such as children, return above.
    core().backend->surface_destroy(w);
    w.surface.reset();
}

void resize_surface_locked(WindowRec& w) {
    Surface& s = *w.surface;
    const std::int32_t nw = std::max(w.width(), 0), nh = std::max(w.height(), 0);
    if (nw == s.width && nh == s.height) return;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(nw) * nh, 0);
    const std::int32_t cw = std::min(nw, s.width), ch = std::min(nh, s.height);
    // Rows are copied one by one because the row length differs between the buffers. Going from 4
    // by 3 to 6 by 2 copies two rows of 4 pixels, 16 bytes each; the two new columns stay zero and
    // the third row is lost.
    for (std::int32_t y = 0; y < ch; ++y)
        std::memcpy(&px[static_cast<std::size_t>(y) * nw], &s.pixels[static_cast<std::size_t>(y) * s.width],
                    static_cast<std::size_t>(cw) * 4);
    s.pixels = std::move(px);
    s.width = nw;
    s.height = nh;
}

// Unlinks the window from its parent's child list or the top-level list.
void unlink_locked(WindowRec& w) {
    Core& c = core();
    if (w.parent) {
        if (WindowRec* p = c.find_any(w.parent)) std::erase(p->children, w.handle);
    } else {
        std::erase(c.tops, w.handle);
    }
}

// Places w in its sibling list according to an insert-after value.
void place_locked(WindowRec& w, Wnd after) {
    Core& c = core();
    std::vector<Wnd>* list = &c.tops;
    if (w.parent) {
        WindowRec* p = c.find_any(w.parent);
        if (p == nullptr) return;
        list = &p->children;
    } else if (w.message_only) {
        return;
    }
    // Taken out first so the handle cannot appear twice. The front of the list is the top of the
    // stacking order and the back is the bottom.
    std::erase(*list, w.handle);
    if (after == place::TopMost && !w.parent) w.ex_style |= ex_style::TopMost;
    if (after == place::NoTopMost && !w.parent) w.ex_style &= ~ex_style::TopMost;
    if (after == place::Bottom) {
        list->push_back(w.handle);
    } else if (after == place::Top || after == place::TopMost || after == place::NoTopMost) {
        list->insert(list->begin(), w.handle);
    } else {
        // The window lands directly below the given sibling: with A, B, C, placing C after A gives
        // A, C, B. A handle that is not in this list puts the window at the top.
        auto it = std::find(list->begin(), list->end(), after);
        list->insert(it == list->end() ? list->begin() : it + 1, w.handle);
    }
    if (!w.parent) restack_locked();
}

void collect_subtree_locked(WindowRec& w, std::vector<Wnd>& out) {
    Core& c = core();
    out.push_back(w.handle);
    for (Wnd ch : w.children)
        if (WindowRec* r = c.find_any(ch)) collect_subtree_locked(*r, out);
}

// Drops every reference the input state and the queues hold to a window being removed.
void purge_window_locked(Wnd w) {
    Core& c = core();
    for (auto& [id, q] : c.queues) {
        std::erase_if(q->posted, [w](const Message& m) { return m.window == w; });
        std::erase_if(q->input, [w](const Message& m) { return m.window == w; });
        std::erase_if(q->timers, [w](const MessageTimer& t) { return t.window == w; });
        // Call records are shared and can outlive their place in the queue, so they are marked
        // done before being dropped. The wake at the end comes after every queue has been cleaned.
        for (auto& call : q->sent)
            if (call->message.window == w) call->done = true;
        std::erase_if(q->sent, [w](const std::shared_ptr<SentCall>& s) { return s->message.window == w; });
    }
    wake_all_locked();
}

// Tears a window down in two passes: msg::Destroy goes out from the top downwards, then
// msg::NcDestroy from the leaves upwards, with each record erased right after its own
// msg::NcDestroy. Owned windows go before child windows.
void destroy_tree(Wnd handle) {
    Core& c = core();
    std::vector<Wnd> owned, kids;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(handle);
        if (w == nullptr || w->dying) return;
        // Guards against re-entry: a procedure that destroys the same window again while handling
        // msg::Destroy gets no second teardown.
        w->dying = true;
    }
    send_message(handle, msg::Destroy, 0, 0);
    {
        // Gathered after msg::Destroy, as its handler may have added or removed windows. The
        // handles are copied because the recursive calls erase entries from the very containers
        // being read.
        Lock lock(c.m);
        for (auto& [h, r] : c.windows)
            if (r->owner == handle && !r->dying) owned.push_back(h);
        if (WindowRec* w = c.find_any(handle)) kids = w->children;
    }
    for (Wnd o : owned) destroy_tree(o);
    for (Wnd k : kids) destroy_tree(k);
    send_message(handle, msg::NcDestroy, 0, 0);
    Lock lock(c.m);
    // Messages ran without the lock, so the record is looked up afresh. It has to stay in the
    // table until its links, surface, input state and queued messages are gone, as these steps
    // work from the record or its handle.
    WindowRec* w = c.find_any(handle);
    if (w == nullptr) return;
    w->destroying = true;
    unlink_locked(*w);
    drop_surface_locked(*w);
    drop_window_input_state_locked(handle);
    purge_window_locked(handle);
    c.windows.erase(handle);
}

} // namespace

// Builds the record under the lock, then lets the window procedure take part through messages.
// Returns 0 when the calling thread has no queue, when the class, parent or owner is unknown, or
// when the window does not survive msg::Create.
Wnd create_window(const CreateParams& params) {
    Core& c = core();
    Wnd handle = 0;
    if (current_queue() == nullptr) return 0;
    {
        Lock lock(c.m);
        auto cls = c.classes.find(std::u16string(params.class_name));
        if (cls == c.classes.end()) return 0;
        WindowRec* parent = nullptr;
        if (params.parent) {
            parent = c.find(params.parent);
            if (parent == nullptr) return 0;
        }
        if (params.owner && c.find(params.owner) == nullptr) return 0;
        auto rec = std::make_unique<WindowRec>();
        handle = c.next_handle;
        c.next_handle += 4;
        rec->handle = handle;
        rec->class_name = cls->first;
        rec->proc = cls->second.proc;
        rec->class_style = cls->second.style;
        rec->class_cursor = cls->second.cursor;
        rec->title = std::u16string(params.title);
        // Visibility is applied after msg::Create, as a show.
        rec->style = (params.style & ~style::Visible) | (parent ? style::Child : 0);
        // The Child bit follows from having a parent, whatever the caller passed in.
        if (!parent) rec->style &= ~style::Child;
        rec->ex_style = params.ex_style;
        rec->bounds = params.bounds;
        // Inverted bounds collapse to an empty size: Left 100 with Right 40 becomes Right 100,
        // width 0.
        if (rec->bounds.Right < rec->bounds.Left) rec->bounds.Right = rec->bounds.Left;
        if (rec->bounds.Bottom < rec->bounds.Top) rec->bounds.Bottom = rec->bounds.Top;
        rec->parent = params.parent;
        rec->owner = parent ? 0 : params.owner;
        rec->message_only = params.message_only;
        rec->user_data = params.user_data;
        rec->thread = current_thread_id();
        // The reference stays valid after the move below, since only ownership of the heap record
        // passes to the table.
        WindowRec& w = *rec;
        c.windows.emplace(handle, std::move(rec));
        if (parent) {
            parent->children.insert(parent->children.begin(), handle);
        } else if (!w.message_only) {
            c.tops.insert(c.tops.begin(), handle);
            make_surface_locked(w);
            restack_locked();
        }
    }
    // The parameters are passed by address, so the pointer in lparam is good only during this
    // call. An answer of -1 vetoes the window, which is then destroyed in the normal way.
    if (send_message(handle, msg::Create, 0, reinterpret_cast<LParam>(&params)) == -1) {
        destroy_window(handle);
        return 0;
    }
    // The handler may have destroyed or moved the window without answering -1, so both its
    // existence and its bounds are read again before the first size and position are announced.
    if (!is_window(handle)) return 0;
    const TRect b = window_bounds(handle);
    send_message(handle, msg::Size, 0, make_point_param(b.Width(), b.Height()));
    send_message(handle, msg::Move, 0, make_point_param(b.Left, b.Top));
    if (params.style & style::Visible)
        show_window(handle, (params.ex_style & ex_style::NoActivate) ? Show::ShowNoActivate : Show::Show);
    return handle;
}

bool destroy_window(Wnd window) {
    Core& c = core();
    Region old_area;
    Wnd parent = 0, owner = 0;
    bool was_active = false;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr || w->dying || w->thread != current_thread_id()) return false;
        // Once the thread's queue has ended its messages cannot be delivered.
        if (current_queue() == nullptr) return false;
        owner = w->owner;
        was_active = c.active == window;
        // The area to repaint must be taken now, while the record exists. It is shifted from the
        // window's own coordinates to the parent's, because the parent is what gets invalidated
        // afterwards.
        if (w->parent) {
            old_area = covered_region_locked(*w).offset_by(w->bounds.Left, w->bounds.Top);
            parent = w->parent;
        }
        if (w->surface && (w->style & style::Visible)) c.backend->surface_show(*w, false, false);
    }
    destroy_tree(window);
    // The owner takes over activation, as the user expects when a dialog closes.
    if (was_active && owner) set_active_window(owner);
    // The parent is looked up again, since procedures that ran during the teardown may have
    // destroyed it too.
    Lock lock(c.m);
    if (WindowRec* p = c.find(parent)) invalidate_locked(*p, old_area, true, 1);
    return true;
}

bool is_window(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    return c.find(window) != nullptr;
}

bool is_message_only(Wnd window) {
    return window_field(window, &WindowRec::message_only);
}

bool is_window_visible(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    return w != nullptr && visible_locked(*w);
}

bool is_window_enabled(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    return w != nullptr && !(w->style & style::Disabled);
}

// The result is the earlier state, true when the window was disabled, and not a sign of success.
// An unknown window gives false as well.
bool enable_window(Wnd window, bool enable) {
    Core& c = core();
    bool was_disabled = false;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        was_disabled = (w->style & style::Disabled) != 0;
        // Nothing changes and no message goes out when the state already matches: enabling an
        // enabled window compares false with false and returns.
        if (was_disabled == !enable) return was_disabled;
        if (enable) {
            w->style &= ~style::Disabled;
        } else {
            w->style |= style::Disabled;
        }
    }
    // A disabled window must not keep capture or focus. Only the window itself is checked here;
    // descendants holding either are left alone.
    if (!enable) {
        if (capture_window() == window) release_capture();
        if (focus_window() == window) set_focus(0);
    }
    send_message(window, msg::Enable, enable ? 1 : 0, 0);
    return was_disabled;
}

bool show_window(Wnd window, Show how) {
    Core& c = core();
    bool was = false, activate = false;
    std::vector<Wnd> subtree;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        was = (w->style & style::Visible) != 0;
        // Leaves early when hiding a hidden window or showing a shown one, so msg::ShowWindow
        // marks real changes. The result is the previous visibility, not success.
        if ((how == Show::Hide) == !was) return was;
        if (how == Show::Hide) {
            Region old_area;
            if (w->parent) old_area = covered_region_locked(*w).offset_by(w->bounds.Left, w->bounds.Top);
            w->style &= ~style::Visible;
            // Hiding a window takes its descendants out of sight with it, so their handles are
            // kept to test below whether capture or focus sits anywhere in the subtree.
            collect_subtree_locked(*w, subtree);
            if (w->surface) c.backend->surface_show(*w, false, false);
            if (WindowRec* p = w->parent ? c.find(w->parent) : nullptr)
                invalidate_locked(*p, old_area, true, 1);
        } else {
            w->style |= style::Visible;
            // Only a top-level window that is neither message-only nor marked NoActivate takes
            // activation, and only for Show::Show; other ways of showing leave the active window
            // as it is.
            activate =
                how == Show::Show && !w->parent && !w->message_only && !(w->ex_style & ex_style::NoActivate);
            if (w->surface) c.backend->surface_show(*w, true, activate);
            invalidate_locked(*w, Region(TRect{0, 0, w->width(), w->height()}), true, 1);
        }
    }
    if (how == Show::Hide) {
        const Wnd cap = capture_window(), foc = focus_window();
        if (std::find(subtree.begin(), subtree.end(), cap) != subtree.end()) release_capture();
        if (std::find(subtree.begin(), subtree.end(), foc) != subtree.end()) set_focus(0);
        // Activation passes to the owner, or to none when the owner is 0.
        if (active_window() == window) set_active_window(owner_window(window));
    }
    send_message(window, msg::ShowWindow, how == Show::Hide ? 0 : 1, 0);
    if (activate) set_active_window(window);
    return was;
}

namespace {} // namespace

// Moves, resizes, restacks, shows or hides in one call. A child window has its pixels carried or
// repainted within the root's surface, while a top-level window changes its own surface. Messages
// follow once the lock scope has ended, and only for what really changed.
bool set_window_pos(Wnd window, Wnd insert_after, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::uint32_t flags) {
    Core& c = core();
    bool moved = false, sized = false;
    TRect nb;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        const TRect ob = w->bounds;
        nb = ob;
        // Each flag keeps one half of the old rectangle. A window at (10, 10) of size 100 by 50,
        // moved to (30, 40) with NoSize, ends up as 30, 40, 130, 90; with NoMove instead, the
        // corner stays and the new size is measured from it.
        if (!(flags & swp::NoMove)) nb = TRect{x, y, x + ob.Width(), y + ob.Height()};
        if (!(flags & swp::NoSize))
            nb.Right = nb.Left + std::max(width, 0), nb.Bottom = nb.Top + std::max(height, 0);
        moved = nb.Left != ob.Left || nb.Top != ob.Top;
        sized = nb.Width() != ob.Width() || nb.Height() != ob.Height();
        const bool restack = !(flags & swp::NoZOrder);
        const bool redraw = !(flags & swp::NoRedraw);
        if (w->parent) {
            WindowRec* p = c.find(w->parent);
            // Covered areas are taken before and after the change, both in the parent's
            // coordinates, so that their difference is exactly what the window uncovers.
            const Region old_area = covered_region_locked(*w).offset_by(ob.Left, ob.Top);
            w->bounds = nb;
            if (restack) place_locked(*w, insert_after);
            if (flags & swp::ShowWindow) w->style |= style::Visible;
            if (flags & swp::HideWindow) w->style &= ~style::Visible;
            const Region new_area = covered_region_locked(*w).offset_by(nb.Left, nb.Top);
            if (redraw && p != nullptr) {
                Region self = new_area.offset_by(-nb.Left, -nb.Top);
                // Pixels can be reused only for a pure move. After a resize the whole visible part
                // is repainted, since its content may depend on the size.
                if (moved && !sized && !(flags & swp::NoCopyBits) && !old_area.empty()) {
                    // Carry what was visible before; only the rest needs painting.
                    Region kept = old_area.offset_by(-ob.Left, -ob.Top) & self;
                    if (WindowRec* top = root_locked(*w); top->surface && !kept.empty()) {
                        const TPoint o = origin_in_root_locked(*w);
                        const std::int32_t dx = nb.Left - ob.Left, dy = nb.Top - ob.Top;
                        // The bounds are already new, so the origin is the new one and subtracting
                        // the shift finds the old pixels. A child going from x 10 to x 30 in a
                        // root at 0 has o.X 30 and dx 20: pixels are read at 10 and land at 30.
                        move_store_pixels(*top->surface, kept.offset_by(o.X - dx, o.Y - dy), dx, dy);
                        present_locked(*w, kept);
                    }
                    self.subtract(kept);
                } else if (!moved && !sized) {
                    // A pure change of stacking order repaints only the part that was hidden
                    // before; what was already visible still holds the right pixels.
                    self.subtract(old_area.offset_by(-ob.Left, -ob.Top));
                }
                invalidate_locked(*w, self, true, 1);
                invalidate_locked(*p, old_area - new_area, true, 1);
            }
        } else {
            w->bounds = nb;
            if (restack) place_locked(*w, insert_after);
            if (w->surface) {
                // The buffer gets its new size before the back end is told of the new bounds, so
                // the two agree when it looks at the record. A move alone needs no repaint,
                // because the surface travels with the window.
                if (sized) resize_surface_locked(*w);
                if (moved || sized) c.backend->surface_bounds(*w);
                if (sized) invalidate_locked(*w, Region(TRect{0, 0, nb.Width(), nb.Height()}), true, 1);
            }
        }
    }
    if (flags & swp::ShowWindow)
        show_window(window, (flags & swp::NoActivate) ? Show::ShowNoActivate : Show::Show);
    if (flags & swp::HideWindow) show_window(window, Show::Hide);
    // Sent from the rectangle computed above, in the order size, move, then the closing
    // msg::WindowPosChanged. A call that changes neither position nor size sends none of the
    // three.
    if (sized) send_message(window, msg::Size, 0, make_point_param(nb.Width(), nb.Height()));
    if (moved) send_message(window, msg::Move, 0, make_point_param(nb.Left, nb.Top));
    if (moved || sized) send_message(window, msg::WindowPosChanged, 0, 0);
    return true;
}

bool move_window(Wnd window, const TRect& bounds, bool repaint) {
    // The insert-after value of 0 has no effect, because NoZOrder skips the restacking.
    return set_window_pos(window, 0, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                          swp::NoZOrder | swp::NoActivate | (repaint ? 0 : swp::NoRedraw));
}

TRect window_bounds(Wnd window) {
    return window_field(window, &WindowRec::bounds);
}

TRect window_rect(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return TRect{};
    const TPoint o = screen_origin_locked(*w);
    return TRect{o.X, o.Y, o.X + w->width(), o.Y + w->height()};
}

TRect client_rect(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    // The client area spans the whole window, so it has the same size as window_rect() with its
    // corner at (0, 0).
    return w ? TRect{0, 0, w->width(), w->height()} : TRect{};
}

TPoint client_to_screen(Wnd window, TPoint p) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return p;
    const TPoint o = screen_origin_locked(*w);
    return TPoint{p.X + o.X, p.Y + o.Y};
}

TPoint screen_to_client(Wnd window, TPoint p) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return p;
    const TPoint o = screen_origin_locked(*w);
    return TPoint{p.X - o.X, p.Y - o.Y};
}

// A handle of 0 stands for the screen on either side. From a window at screen (100, 50) to one at
// (30, 20), the point (5, 5) becomes (105, 55) and then (75, 35).
TPoint map_point(Wnd from, Wnd to, TPoint p) {
    if (from) p = client_to_screen(from, p);
    if (to) p = screen_to_client(to, p);
    return p;
}

Wnd parent_window(Wnd window) {
    return window_field(window, &WindowRec::parent);
}

Wnd set_parent(Wnd window, Wnd parent) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr || w->message_only) return 0;
    WindowRec* p = nullptr;
    if (parent) {
        p = c.find(parent);
        if (p == nullptr || p->thread != w->thread) return 0;
        // Walks up from the new parent to the top; meeting the window itself would close a loop in
        // the tree, and walks such as is_child() would then not end.
        for (WindowRec* a = p; a != nullptr; a = a->parent ? c.find(a->parent) : nullptr)
            if (a == w) return 0;
    }
    const Wnd old = w->parent;
    if (old == parent) return old ? old : window; // nothing to do; still a success
    Region old_area;
    if (old) old_area = covered_region_locked(*w).offset_by(w->bounds.Left, w->bounds.Top);
    // Unlinking reads the record's parent field to find the right list, so it has to happen before
    // that field is overwritten.
    unlink_locked(*w);
    if (WindowRec* op = old ? c.find(old) : nullptr) invalidate_locked(*op, old_area, true, 1);
    w->parent = parent;
    if (p) {
        // A child draws into its root's surface and has no owner, so both its own surface and its
        // owner are given up.
        w->style |= style::Child;
        drop_surface_locked(*w);
        w->owner = 0;
        p->children.insert(p->children.begin(), window);
    } else {
        w->style &= ~style::Child;
        // Bounds stay as numbers; callers place the new top-level themselves.
        c.tops.insert(c.tops.begin(), window);
        // A window that becomes top-level starts with a fresh zeroed surface. Nothing is copied
        // from the old root, which is why the whole window is invalidated below.
        make_surface_locked(*w);
        restack_locked();
        if (w->style & style::Visible) c.backend->surface_show(*w, true, false);
    }
    invalidate_locked(*w, Region(TRect{0, 0, w->width(), w->height()}), true, 1);
    // 0 means failure, so a former top-level reports itself as the old parent.
    return old ? old : window;
}

Wnd owner_window(Wnd window) {
    return window_field(window, &WindowRec::owner);
}

Wnd root_window(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    return w ? root_locked(*w)->handle : 0;
}

bool is_child(Wnd parent, Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    // Climbs the parent links, so descendants at any depth count, but a window is not a child of
    // itself.
    while (w != nullptr && w->parent) {
        if (w->parent == parent) return true;
        w = c.find(w->parent);
    }
    return false;
}

std::vector<Wnd> child_windows(Wnd window) {
    return window_field(window, &WindowRec::children);
}

std::vector<Wnd> top_level_windows() {
    Core& c = core();
    Lock lock(c.m);
    return c.tops;
}

namespace {

bool contains_locked(const WindowRec& w, TPoint p_parent) {
    if (!w.bounds.Contains(p_parent)) return false;
    // The shape is kept in the window's own coordinates: for a window at (20, 10), the parent's
    // point (25, 12) is tested as (5, 2).
    return !w.shape || w.shape->contains(TPoint{p_parent.X - w.bounds.Left, p_parent.Y - w.bounds.Top});
}

} // namespace

Wnd child_window_from_point(Wnd parent, TPoint client) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(parent);
    if (w == nullptr || !TRect{0, 0, w->width(), w->height()}.Contains(client)) return 0;
    // Children are ordered from top to bottom, so the first visible hit is the one on top. Only
    // direct children are tested, and a point inside the parent that hits none of them returns the
    // parent itself.
    for (Wnd ch : w->children) {
        const WindowRec* cr = c.find(ch);
        if (cr != nullptr && (cr->style & style::Visible) && contains_locked(*cr, client)) return ch;
    }
    return parent;
}

std::uint32_t window_style(Wnd window) {
    return window_field(window, &WindowRec::style);
}

std::uint32_t window_ex_style(Wnd window) {
    return window_field(window, &WindowRec::ex_style);
}

bool set_window_style(Wnd window, std::uint32_t value) {
    Core& c = core();
    bool show_change = false;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        show_change = ((w->style ^ value) & style::Visible) != 0;
        // Neither Child nor Visible is written directly. Child belongs to set_parent(), and a
        // change of Visible goes through show_window() below so that the surface, focus and
        // messages keep in step with the bit.
        const std::uint32_t keep = w->style & (style::Child | style::Visible);
        w->style = (value & ~(style::Child | style::Visible)) | keep;
    }
    if (show_change) show_window(window, (value & style::Visible) ? Show::ShowNoActivate : Show::Hide);
    return true;
}

bool set_window_ex_style(Wnd window, std::uint32_t value) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    const std::uint32_t changed = w->ex_style ^ value;
    w->ex_style = value;
    // The back end hears only of bits that affect the surface, and only for windows that have one;
    // other bits are just stored.
    if (w->surface && (changed & (ex_style::Layered | ex_style::Transparent | ex_style::TopMost))) {
        if (changed & ex_style::TopMost) restack_locked();
        c.backend->surface_attributes(*w);
    }
    return true;
}

bool set_window_text(Wnd window, std::u16string_view text) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    w->title = std::u16string(text);
    if (w->surface) c.backend->surface_title(*w);
    return true;
}

std::u16string window_text(Wnd window) {
    return window_field(window, &WindowRec::title);
}

std::u16string window_class_name(Wnd window) {
    return window_field(window, &WindowRec::class_name);
}

bool set_user_data(Wnd window, void* data) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find_any(window);
    if (w == nullptr) return false;
    w->user_data = data;
    return true;
}

void* user_data(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find_any(window);
    return w ? w->user_data : nullptr;
}

WindowProc set_window_proc(Wnd window, WindowProc proc) {
    if (proc == nullptr) return nullptr;
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return nullptr;
    // Only this window's record changes, not its class. The old procedure is returned so that the
    // new one can pass messages on to it.
    WindowProc old = w->proc;
    w->proc = proc;
    return old;
}

WindowProc window_proc(Wnd window) {
    return window_field(window, &WindowRec::proc);
}

// Fallback for messages a window procedure does not handle. Several cases ask the parent first,
// and if that parent also falls back to this function the question climbs to the root.
LResult default_window_proc(Wnd window, Msg message, WParam wparam, LParam lparam) {
    switch (message) {
    case msg::NcHitTest:
        return hit::Client;
    case msg::MouseActivate: {
        // The parent may decide for its children.
        if (Wnd p = parent_window(window)) {
            if (LResult r = send_message(p, msg::MouseActivate, wparam, lparam)) return r;
        }
        return mouse_activate::Activate;
    }
    case msg::SetCursor: {
        if (Wnd p = parent_window(window)) {
            if (send_message(p, msg::SetCursor, wparam, lparam)) return 1;
        }
        // The hit code is in the low 16 bits and is read as signed, so that negative codes
        // survive: 0xFFFE comes back as -2, hit::Error.
        const int hit_code = static_cast<std::int16_t>(lparam & 0xFFFF);
        if (hit_code == hit::Client) {
            Cursor cls = 0;
            {
                Core& c = core();
                Lock lock(c.m);
                if (WindowRec* w = c.find(window)) cls = w->class_cursor;
            }
            if (cls) {
                set_cursor(cls);
                return 1;
            }
            return 0;
        }
        set_cursor(standard_cursor(StandardCursor::Arrow));
        return 0;
    }
    case msg::RButtonUp: {
        // The button message carries client coordinates, while msg::ContextMenu is given screen
        // coordinates. They therefore stay correct as the message is passed up from parent to
        // parent, and wparam keeps naming the window that was clicked.
        const TPoint p = client_to_screen(window, param_point(lparam));
        send_message(window, msg::ContextMenu, window, make_point_param(p.X, p.Y));
        return 0;
    }
    case msg::ContextMenu:
        if (Wnd p = parent_window(window)) return send_message(p, msg::ContextMenu, wparam, lparam);
        return 0;
    case msg::Close:
        destroy_window(window);
        return 0;
    case msg::Paint: {
        PaintInfo info;
        begin_paint(window, info);
        end_paint(window, info);
        return 0;
    }
    case msg::EraseBackground:
        return 0;
    case msg::Touch:
        // The message brings a touch input handle in lparam, and a window that leaves the message
        // to this function has it closed here.
        close_touch_input_handle(lparam);
        return 0;
    default:
        return 0;
    }
}

ThreadId window_thread(Wnd window) {
    return window_field(window, &WindowRec::thread);
}

bool embed_in_native(Wnd window, std::uint64_t native_parent) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    // Only a window with its own surface can be embedded, which leaves out children and
    // message-only windows. The native parent is recorded once the back end has accepted it.
    if (w == nullptr || !w->surface) return false;
    if (!c.backend->surface_embed(*w, native_parent)) return false;
    w->surface->native_parent = native_parent;
    return true;
}

std::uint64_t native_handle(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    return (w && w->surface) ? c.backend->surface_native(*w) : 0;
}

} // namespace winsys
