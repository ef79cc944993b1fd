/*
 * Builds the single Core with its back end, gives threads their queues and ids, and turns window
 * records into regions to paint and pixels to show. Functions ending in _locked, and queue_of,
 * expect the caller to hold Core::m. Invalidation adds to each window's update region and wakes
 * the owning thread. Pixels go from a window's client coordinates to its root's surface and then
 * to the back end. A thread sleeps on its queue's eventfd; whoever changes state under the lock
 * signals it, and call_proc runs window code after releasing its own hold on the lock.
 */
#include "winsys/core.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace winsys::detail {

namespace {

std::unique_ptr<Backend> choose_backend() {
    // An X display when one is set and can be opened, else the virtual screen.
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        if (auto x11 = make_x11_backend(display)) return x11;
    }
    return make_headless_backend();
}

// Ids start at 1 because 0 means "not assigned yet" in t_thread_id and "none" in
// Core::routing_thread.
std::atomic<ThreadId> g_next_thread{1};

// Ends the thread's queue when the thread ends: calls waiting on it return 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        Core& c = core();
        Lock lock(c.m);
        // Code that still holds a shared_ptr to this queue sees alive == false, while queue_of
        // stops finding it after the erase below. Everyone is woken because the senders of the
        // dropped calls may be on different threads.
        queue->alive = false;
        for (auto& call : queue->sent) call->done = true;
        queue->sent.clear();
        c.queues.erase(queue->id);
        wake_all_locked();
    }
};

thread_local ThreadId t_thread_id = 0;
thread_local QueueHolder t_queue;

} // namespace

Core& core() {
    // Built on first use and kept for the life of the process; the back end's own threads stop
    // in its destructor.
    static Core c;
    // Initialising a second static makes the back-end setup run exactly once, with other threads
    // blocked until it is done. Back-end construction must not call core(): re-entering this
    // initialiser is undefined behaviour.
    static const bool ready = [] {
        c.backend = choose_backend();
        c.backend->clipboard_source = clipboard_local;
        return true;
    }();
    (void)ready;
    return c;
}

// The thread-local holder answers repeat calls without locking. The map shares ownership, so other
// threads can reach the queue by id, and the holder's destructor takes it out again.
ThreadQueue& current_queue() {
    if (t_queue.queue) return *t_queue.queue;
    Core& c = core();
    Lock lock(c.m);
    auto q = std::make_shared<ThreadQueue>();
    q->id = current_thread_id();
    c.queues[q->id] = q;
    t_queue.queue = q;
    return *q;
}

std::shared_ptr<ThreadQueue> queue_of(ThreadId id) {
    Core& c = core();
    auto it = c.queues.find(id);
    return it == c.queues.end() ? nullptr : it->second;
}

ThreadQueue::ThreadQueue() : event(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadQueue::~ThreadQueue() {
    if (event >= 0) close(event);
}

// Each write adds 1 to the eventfd counter, and one read in wait_locked resets it to zero, so
// several signals before a wake-up collapse into one.
void ThreadQueue::signal() {
    const std::uint64_t one = 1;
    if (event >= 0) (void)!write(event, &one, sizeof one);
}

void wake_all_locked() {
    for (auto& [id, q] : core().queues)
        if (q->waiting) q->signal();
}

void wake_thread_locked(ThreadId id) {
    if (auto q = queue_of(id); q && q->waiting) q->signal();
}

// `waiting` is set before the lock is released, so a change made just before the poll still writes
// the eventfd and the poll returns at once. The mutex is recursive and only one level is released
// here: a caller holding it twice would sleep with other threads locked out. Wake-ups can be
// spurious, so callers must check their condition again.
void wait_locked(Lock& lock, ThreadQueue& q, std::int64_t deadline_ns) {
    q.waiting = true;
    lock.unlock();
    pollfd fd{q.event, POLLIN, 0};
    if (deadline_ns < 0) {
        poll(&fd, 1, -1);
    } else {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        // A deadline already past becomes a zero timeout, which only checks the descriptor. With
        // 2,500,000,000 ns left, the timespec is 2 s and 500,000,000 ns; ppoll keeps the
        // nanoseconds that poll would have to round to milliseconds.
        const std::int64_t left = std::max<std::int64_t>(deadline_ns - now, 0);
        const timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        ppoll(&fd, 1, &ts, nullptr);
    }
    std::uint64_t count = 0;
    (void)!read(q.event, &count, sizeof count);
    lock.lock();
    q.waiting = false;
}

void clock_changed() {
    Core& c = core();
    Lock lock(c.m);
    wake_all_locked();
}

// A window is visible only if it and each ancestor found carry the Visible style. A parent handle
// with no record ends the walk as if the top had been reached.
bool visible_locked(const WindowRec& w) {
    Core& c = core();
    const WindowRec* cur = &w;
    while (cur != nullptr) {
        if (cur->message_only || !(cur->style & style::Visible)) return false;
        cur = cur->parent ? c.find_any(cur->parent) : nullptr;
    }
    return true;
}

WindowRec* root_locked(WindowRec& w) {
    Core& c = core();
    WindowRec* cur = &w;
    while (cur->parent) {
        WindowRec* p = c.find_any(cur->parent);
        if (p == nullptr) break;
        cur = p;
    }
    return cur;
}

// The root's own bounds are left out, since its surface starts at (0,0). A button at (10,5) in a
// panel at (20,30) in a top-level at (100,100) gives (30,35); screen_origin_locked adds the root
// too and gives (130,135).
TPoint origin_in_root_locked(const WindowRec& w) {
    Core& c = core();
    TPoint o{0, 0};
    const WindowRec* cur = &w;
    while (cur->parent) {
        o.X += cur->bounds.Left;
        o.Y += cur->bounds.Top;
        cur = c.find_any(cur->parent);
        if (cur == nullptr) break;
    }
    return o;
}

TPoint screen_origin_locked(const WindowRec& w) {
    Core& c = core();
    TPoint o{0, 0};
    const WindowRec* cur = &w;
    while (cur != nullptr) {
        o.X += cur->bounds.Left;
        o.Y += cur->bounds.Top;
        cur = cur->parent ? c.find_any(cur->parent) : nullptr;
    }
    return o;
}

namespace {

// The part of the parent a child window occupies, in parent coordinates.
Region child_area(const WindowRec& child) {
    Region r(child.bounds);
    // The shape is kept in the child's own coordinates, so it is shifted by the child's position
    // before clipping.
    if (child.shape) r.intersect(child.shape->offset_by(child.bounds.Left, child.bounds.Top));
    return r;
}

} // namespace

// Starts from w's full rectangle and climbs: at each level it removes the visible siblings above
// and clips to the parent. The climb stops at the top-level, so other top-level windows do not
// reduce the result.
Region covered_region_locked(const WindowRec& w) {
    if (!visible_locked(w)) return Region{};
    Core& c = core();
    Region r(TRect{0, 0, w.width(), w.height()});
    if (w.shape) r.intersect(*w.shape);
    const WindowRec* cur = &w;
    TPoint off{0, 0}; // origin of cur in w's coordinates
    while (cur->parent && !r.empty()) {
        const WindowRec* p = c.find_any(cur->parent);
        if (p == nullptr) break;
        // For a window at (20,30) in its parent, the parent's origin lies at (-20,-30) in w's
        // coordinates. Carrying this offset upwards keeps all the region work in one coordinate
        // system.
        const TPoint poff{off.X - cur->bounds.Left, off.Y - cur->bounds.Top};
        for (Wnd s : p->children) {
            // Children are listed top first, so those before this one may cover it and those after
            // it cannot.
            if (s == cur->handle) break;
            const WindowRec* sr = c.find_any(s);
            if (sr == nullptr || !(sr->style & style::Visible)) continue;
            r.subtract(child_area(*sr).offset_by(poff.X, poff.Y));
        }
        Region pr(TRect{poff.X, poff.Y, poff.X + p->width(), poff.Y + p->height()});
        if (p->shape) pr.intersect(p->shape->offset_by(poff.X, poff.Y));
        r.intersect(pr);
        off = poff;
        cur = p;
    }
    return r;
}

Region visible_region_locked(const WindowRec& w) {
    Region r = covered_region_locked(w);
    if (r.empty() || !(w.style & style::ClipChildren)) return r;
    Core& c = core();
    for (Wnd ch : w.children) {
        const WindowRec* cr = c.find_any(ch);
        if (cr != nullptr && (cr->style & style::Visible)) r.subtract(child_area(*cr));
    }
    return r;
}

namespace {

// `covered`: w's covered region (w coordinates), computed by the caller so a parent with many
// children walks its sibling list once.
void invalidate_tree(WindowRec& w, const Region& covered, const Region& area, bool erase, int children) {
    Core& c = core();
    const bool clip_children = (w.style & style::ClipChildren) != 0;
    // With `children` 0, a ClipChildren window keeps the invalidation to itself; 1 goes down
    // regardless of style, and -1 matches neither test.
    const bool recurse = children == 1 || (children == 0 && !clip_children);
    Region above; // children seen so far, higher in the z-order
    for (Wnd ch : w.children) {
        WindowRec* cr = c.find_any(ch);
        if (cr == nullptr || !(cr->style & style::Visible) || cr->message_only) continue;
        Region ca = child_area(*cr);
        if (recurse && covered.intersects(ca.bounds()) && area.intersects(ca.bounds())) {
            // This is the child's covered region, still in w's coordinates, without walking its
            // siblings again. It must be computed before the child joins `above`, or the child
            // would hide itself.
            Region ccov = (covered & ca) - above;
            if (!ccov.empty()) {
                ccov.offset(-cr->bounds.Left, -cr->bounds.Top);
                invalidate_tree(*cr, ccov, area.offset_by(-cr->bounds.Left, -cr->bounds.Top), erase,
                                children == 1 ? 1 : 0);
            }
        }
        // Children that were not descended into are added as well, because they still cover lower
        // siblings and are cut from w under ClipChildren.
        above.unite(ca);
    }
    Region add = covered & area;
    if (clip_children) add.subtract(above);
    if (!add.empty()) {
        w.update.unite(add);
        // The flag is only ever raised here, so a later call without `erase` does not cancel an
        // earlier request; validate_locked lowers it once nothing is left to update.
        if (erase) w.erase = true;
        wake_thread_locked(w.thread);
    }
}

} // namespace

void invalidate_locked(WindowRec& w, const Region& client, bool erase, int children) {
    if (w.message_only || client.empty()) return;
    Region cov = covered_region_locked(w);
    if (cov.empty()) return;
    // Clipping to the bounds loses nothing, because the regions passed down to children lie inside
    // w's covered region.
    invalidate_tree(w, cov, Region(client).intersect(cov.bounds()), erase, children);
}

void validate_locked(WindowRec& w, const Region& client, bool children) {
    Core& c = core();
    w.update.subtract(client);
    // After a partial validation the erase request stays, since the remaining area still needs it.
    if (w.update.empty()) w.erase = false;
    if (!children) return;
    for (Wnd ch : w.children) {
        if (WindowRec* cr = c.find_any(ch))
            validate_locked(*cr, client.offset_by(-cr->bounds.Left, -cr->bounds.Top), true);
    }
}

void move_store_pixels(Surface& s, const Region& source, std::int32_t dx, std::int32_t dy) {
    const TRect all{0, 0, s.width, s.height};
    std::vector<std::uint32_t> tmp;
    // Copy out first, so overlapping source and destination cannot smear.
    for (const TRect& r0 : source.rects()) {
        const TRect r = intersect_rects(r0, all);
        for (std::int32_t y = r.Top; y < r.Bottom; ++y)
            tmp.insert(tmp.end(), &s.pixels[static_cast<std::size_t>(y) * s.width + r.Left],
                       &s.pixels[static_cast<std::size_t>(y) * s.width + r.Right]);
    }
    // The second pass visits rectangles, rows and columns in the same order as the first, so k
    // names the saved pixel. It advances even when the target falls outside the surface; otherwise
    // all later pixels would shift.
    std::size_t k = 0;
    for (const TRect& r0 : source.rects()) {
        const TRect r = intersect_rects(r0, all);
        for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
            for (std::int32_t x = r.Left; x < r.Right; ++x, ++k) {
                const std::int32_t tx = x + dx, ty = y + dy;
                if (tx >= 0 && ty >= 0 && tx < s.width && ty < s.height)
                    s.pixels[static_cast<std::size_t>(ty) * s.width + tx] = tmp[k];
            }
        }
    }
}

// Translates client coordinates to the root's surface and clips to its size. Nothing is shown when
// the root has no surface.
void present_locked(WindowRec& w, const Region& client) {
    Core& c = core();
    WindowRec* top = root_locked(w);
    if (top->surface == nullptr || client.empty()) return;
    const TPoint o = origin_in_root_locked(w);
    Region store = client.offset_by(o.X, o.Y);
    store.intersect(TRect{0, 0, top->surface->width, top->surface->height});
    if (!store.empty()) c.backend->surface_present(*top, store);
}

void expose_locked(WindowRec& top, const Region& store) {
    if (!top.surface || store.empty()) return;
    // Exposures pile up here until present_exposed_locked runs for the owning thread, so repeated
    // losses are shown in one go.
    top.exposed.unite(store);
    wake_thread_locked(top.thread);
}

void present_exposed_locked(ThreadId thread) {
    Core& c = core();
    for (Wnd t : c.tops) {
        WindowRec* r = c.find(t);
        if (r == nullptr || r->thread != thread || r->exposed.empty()) continue;
        if (r->surface) c.backend->surface_present(*r, r->exposed);
        r->exposed.clear();
    }
}

void restack_locked() {
    Core& c = core();
    // TopMost windows go to the front; the stable partition keeps the existing order within both
    // groups.
    std::stable_partition(c.tops.begin(), c.tops.end(), [&](Wnd w) {
        const WindowRec* r = c.find_any(w);
        return r != nullptr && (r->ex_style & ex_style::TopMost);
    });
    // Owned windows stay above their owners.
    for (std::size_t pass = 0; pass < c.tops.size(); ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < c.tops.size() && !moved; ++i) {
            const WindowRec* r = c.find_any(c.tops[i]);
            if (r == nullptr || r->owner == 0) continue;
            // Only the entries above window i are searched, so a hit means the owner is wrongly on
            // top. In [A, B, C] with C owned by A, C moves to give [C, A, B]. `owner` survives the
            // erase because it points before the erased element.
            auto owner = std::find(c.tops.begin(), c.tops.begin() + static_cast<std::ptrdiff_t>(i), r->owner);
            if (owner == c.tops.begin() + static_cast<std::ptrdiff_t>(i)) continue;
            const Wnd w = c.tops[i];
            c.tops.erase(c.tops.begin() + static_cast<std::ptrdiff_t>(i));
            c.tops.insert(owner, w);
            moved = true;
        }
        // Each pass makes at most one move and then rescans. The pass count is bounded by the
        // number of windows, so a cycle of owners cannot loop forever.
        if (!moved) break;
    }
    c.backend->surface_restack(c.tops);
}

// The procedure and the calling thread's hooks are copied under the lock and run after it, so they
// may destroy the window or change the hook list. Hooks see their own Message; the procedure gets
// the original arguments. An unknown window gives 0.
LResult call_proc(Wnd window, Msg message, WParam wparam, LParam lparam) {
    Core& c = core();
    WindowProc proc = nullptr;
    std::vector<CallWindowProcHook> hooks;
    Message m;
    {
        Lock lock(c.m);
        WindowRec* w = c.find_any(window);
        if (w == nullptr) return 0;
        proc = w->proc;
        ThreadQueue& q = current_queue();
        for (const Hook& h : q.hooks)
            if (h.call_proc) hooks.push_back(h.call_proc);
        if (!hooks.empty()) m = make_message(window, message, wparam, lparam);
    }
    for (auto& h : hooks) h(m);
    return proc != nullptr ? proc(window, message, wparam, lparam) : 0;
}

} // namespace winsys::detail

namespace winsys {

ThreadId current_thread_id() {
    using namespace detail;
    if (t_thread_id == 0) t_thread_id = g_next_thread.fetch_add(1);
    return t_thread_id;
}

} // namespace winsys
