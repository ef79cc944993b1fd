/*
 * Moves messages from posting, sending and routing code to each thread's window procedures. Posts
 * and input are appended to a ThreadQueue, and a waiting owner is signalled. The owner pulls them
 * out with peek_message or get_message and hands them to dispatch_message, which runs the
 * procedure. Quit, paint and timer messages are not stored: peek_message builds them from a flag,
 * update regions and due times once posted messages and input give nothing. The state here is
 * guarded by the core lock: functions ending in _locked expect it held, while window procedures
 * and mouse hooks run with it released so that they can call back in.
 */
#include "winsys/queue.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "winsys/clock.h"
#include "winsys/core.h"
#include "winsys/messages.h"
#include "winsys/paint.h"
#include "winsys/window.h"

namespace winsys {

using namespace detail;

namespace detail {

// The time and pointer position are taken here, so a posted message carries those of the moment it
// was posted, while a paint, timer or quit message gets those of its retrieval. The `extra` field
// keeps its default.
Message make_message(Wnd w, Msg m, WParam wp, LParam lp) {
    Message out;
    out.window = w;
    out.message = m;
    out.wparam = wp;
    out.lparam = lp;
    out.time = tick_count();
    out.pt = core().pointer;
    return out;
}

// The caller holds the core lock. If the window's thread has no queue, the message is dropped.
void post_input_locked(WindowRec& w, const Message& m) {
    if (auto q = queue_of(w.thread)) {
        q->input.push_back(m);
        if (q->waiting) q->signal();
    }
}

// Runs on the thread that owns `q` and empties its list of sent calls, including ones that arrive
// meanwhile. Each call is popped before it runs, so a nested message loop inside the procedure
// goes on with the next call instead of repeating this one.
void handle_sent_messages(ThreadQueue& q) {
    Core& c = core();
    for (;;) {
        std::shared_ptr<SentCall> call;
        bool routes_for_sender = false;
        {
            Lock lock(c.m);
            if (q.sent.empty()) return;
            call = q.sent.front();
            q.sent.pop_front();
            // A sender that is routing input waits for this call: a message loop run by it routes
            // on in its place.
            if (c.routing_thread == call->from) {
                c.routing_thread = q.id;
                routes_for_sender = true;
            }
        }
        // The lock is free here because the procedure may post, send or run its own message loop.
        const LResult r = call_proc(call->message.window, call->message.message, call->message.wparam,
                                    call->message.lparam, call->message.extra);
        // The result is stored before `done`, both under the lock under which send_message tests
        // `done`, so a sender that sees the call finished also sees its result.
        Lock lock(c.m);
        if (routes_for_sender) c.routing_thread = call->from;
        call->result = r;
        call->done = true;
        wake_thread_locked(call->from);
    }
}

namespace {

// Depth first: the window itself, then its children in list order. The thread is compared for each
// window, so a child of this thread is found even below a parent that belongs to another one.
Wnd paint_in_tree(Core& c, const WindowRec& w, ThreadId thread) {
    if (w.thread == thread && !w.update.empty()) return w.handle;
    for (Wnd ch : w.children)
        if (const WindowRec* r = c.find(ch))
            if (Wnd p = paint_in_tree(c, *r, thread)) return p;
    return 0;
}

} // namespace

Wnd paint_candidate_locked(ThreadId thread) {
    Core& c = core();
    // Back to front, parents before children, so a parent that paints over its children comes
    // first.
    for (auto it = c.tops.rbegin(); it != c.tops.rend(); ++it)
        if (const WindowRec* r = c.find(*it))
            if (Wnd p = paint_in_tree(c, *r, thread)) return p;
    return 0;
}

// Returns the int64 maximum when there are no timers. has_pending_locked then finds nothing due,
// and wait_message tests for that value before it computes a wake-up time.
std::int64_t next_timer_due_locked(ThreadQueue& q) {
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    for (const MessageTimer& t : q.timers) due = std::min(due, t.due_ns);
    return due;
}

// Covers each source that peek_message draws on, without looking at filters. A top window with an
// exposed area counts as well, so the thread wakes and peek_message can present it.
bool has_pending_locked(ThreadQueue& q) {
    Core& c = core();
    for (Wnd t : c.tops)
        if (const WindowRec* r = c.find(t); r && r->thread == q.id && !r->exposed.empty()) return true;
    return !q.sent.empty() || !q.posted.empty() || !q.input.empty() || raw_input_for_locked(q) || q.quit ||
           paint_candidate_locked(q.id) != 0 || next_timer_due_locked(q) <= now_ns();
}

} // namespace detail

namespace {

bool in_range(Msg m, Msg min, Msg max) {
    return (min == 0 && max == 0) || (m >= min && m <= max);
}

// A filter window also lets through messages for its descendants: with A the parent of B and B the
// parent of C, a message for C climbs C, B, A and passes filter A.
bool window_matches(Core& c, Wnd filter, Wnd w) {
    if (filter == 0 || filter == w) return true;
    const WindowRec* r = c.find(w);
    while (r != nullptr && r->parent) {
        if (r->parent == filter) return true;
        r = c.find(r->parent);
    }
    return false;
}

bool is_mouse_message(Msg m) {
    return (m >= msg::MouseFirst && m <= msg::MouseLast) ||
           (m >= msg::NcMouseMove && m <= msg::NcXButtonDblClk);
}

// Runs the mouse hooks; true when one discards the message.
bool mouse_hooks_discard(ThreadQueue& q, const Message& m) {
    // The hooks are copied under the lock and called without it, so a hook may add or remove hooks
    // without disturbing this loop. A hook removed by another one during the loop still sees this
    // message.
    Core& c = core();
    std::vector<MouseHook> hooks;
    MouseHookInfo info;
    {
        Lock lock(c.m);
        for (const Hook& h : q.hooks)
            if (h.mouse) hooks.push_back(h.mouse);
        if (hooks.empty()) return false;
        info.pt = m.pt;
        info.window = m.window;
        info.extra = m.extra;
        // Non-client mouse messages carry their hit-test code in wparam. The others are reported
        // as client area.
        info.hit_test = (m.message >= msg::NcMouseMove && m.message <= msg::NcXButtonDblClk)
                            ? static_cast<int>(m.wparam)
                            : hit::Client;
    }
    bool discard = false;
    // The hook call stands left of `||`, so later hooks still run after one has asked to discard.
    for (auto& h : hooks) discard = h(m.message, info) || discard;
    return discard;
}

// Gives the hook an id and adds it to this thread's queue; 0 when the thread has none.
HookId add_hook(Hook h) {
    Core& c = core();
    ThreadQueue* q = current_queue();
    if (q == nullptr) return 0;
    Lock lock(c.m);
    // Ids come from one counter shared by the threads, which lets remove_hook find a hook by its
    // id alone.
    h.id = c.next_hook++;
    q->hooks.push_back(std::move(h));
    return q->hooks.back().id;
}

} // namespace

bool post_message(Wnd window, Msg message, WParam wparam, LParam lparam) {
    Core& c = core();
    // The shared pointer keeps the queue alive for the signal, which is sent after the lock is
    // gone.
    std::shared_ptr<ThreadQueue> q;
    bool wake = false;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return false;
        q = queue_of(w->thread);
        if (!q) return false;
        q->posted.push_back(make_message(window, message, wparam, lparam));
        wake = q->waiting;
    }
    // Woken after the lock is free, so the waiter does not wake only to block on it.
    if (wake) q->signal();
    return true;
}

bool post_thread_message(ThreadId thread, Msg message, WParam wparam, LParam lparam) {
    Core& c = core();
    std::shared_ptr<ThreadQueue> q;
    bool wake = false;
    {
        Lock lock(c.m);
        q = queue_of(thread);
        if (!q) return false;
        // Window 0 marks a thread message. peek_message exempts it from the destroyed-window
        // check, and dispatch_message returns 0 for it without calling a procedure.
        q->posted.push_back(make_message(0, message, wparam, lparam));
        wake = q->waiting;
    }
    if (wake) q->signal();
    return true;
}

// For a window of the calling thread `call` stays null and the procedure is called directly.
// Otherwise a SentCall shared by both threads goes into the target's list, and the sender loops
// until it is marked done.
LResult send_message(Wnd window, Msg message, WParam wparam, LParam lparam) {
    Core& c = core();
    std::shared_ptr<SentCall> call;
    ThreadQueue* own_queue = current_queue();
    if (own_queue == nullptr) return 0;
    ThreadQueue& own = *own_queue;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return 0;
        if (w->thread != own.id) {
            auto q = queue_of(w->thread);
            if (!q || !q->alive) return 0;
            call = std::make_shared<SentCall>();
            call->message = make_message(window, message, wparam, lparam);
            call->from = own.id;
            q->sent.push_back(call);
            if (q->waiting) q->signal();
        }
    }
    if (!call) return call_proc(window, message, wparam, lparam);
    for (;;) {
        // Keep answering calls sent to this thread, so two threads sending to each other go on.
        handle_sent_messages(own);
        Lock lock(c.m);
        if (call->done) return call->result;
        // Checked under the same lock as `done`: a call that arrived since handle_sent_messages
        // ran is answered before this thread sleeps.
        if (own.sent.empty()) wait_locked(lock, own, -1);
    }
}

// Each pass tries the sources in a fixed order and returns the first match. Whenever the lock was
// dropped for hooks or raw input that changed something, the pass starts over from the sent calls,
// because the queues may have changed.
bool peek_message(Message& out, Wnd window, Msg min, Msg max, std::uint32_t remove) {
    Core& c = core();
    ThreadQueue* own = current_queue();
    if (own == nullptr) return false;
    ThreadQueue& q = *own;
    for (;;) {
        handle_sent_messages(q);
        Lock lock(c.m);
        present_exposed_locked(q.id);
        for (auto it = q.posted.begin(); it != q.posted.end();) {
            // Messages for destroyed windows are thrown out here even when they do not match the
            // filter.
            if (it->window != 0 && c.find(it->window) == nullptr) {
                it = q.posted.erase(it);
                continue;
            }
            if (window_matches(c, window, it->window) && in_range(it->message, min, max)) {
                out = *it;
                if (remove & pm::Remove) q.posted.erase(it);
                return true;
            }
            ++it;
        }
        bool hooked = false;
        for (auto it = q.input.begin(); it != q.input.end(); ++it) {
            if (c.find(it->window) == nullptr) {
                // Erasing may invalidate the iterator, so the scan stops and begins again.
                q.input.erase(it);
                hooked = true; // rescan
                break;
            }
            if (window_matches(c, window, it->window) && in_range(it->message, min, max)) {
                out = *it;
                // A message that is looked at but left in the queue does not run the mouse hooks.
                // They run when it is removed.
                if (!(remove & pm::Remove)) return true;
                q.input.erase(it);
                if (!is_mouse_message(out.message)) return true;
                // The message is already out of the queue, so a discard needs no more than another
                // pass. The lock is released because mouse_hooks_discard takes it and then calls
                // foreign code.
                lock.unlock();
                if (!mouse_hooks_discard(q, out)) return true;
                hooked = true;
                break;
            }
        }
        if (hooked) continue;
        // Raw input is routed one item at a time, after the queued input gave no match. Routing
        // may queue new messages, hence the new pass on success.
        if (!c.raw.empty()) {
            lock.unlock();
            if (route_one_raw_input()) continue;
            lock.lock();
        }
        // Quit is a flag, so matching posted messages and input come out before it. A call that
        // filters by window does not receive it, and the flag then stays set for a later call.
        if (q.quit && in_range(msg::Quit, min, max) && window == 0) {
            out = make_message(0, msg::Quit, static_cast<WParam>(q.quit_code), 0);
            if (remove & pm::Remove) q.quit = false;
            return true;
        }
        if (in_range(msg::Paint, min, max)) {
            // The Remove flag plays no part here: the message comes back until the window's update
            // region is emptied, which dispatch_message does after the procedure returns.
            if (Wnd p = paint_candidate_locked(q.id); p != 0 && window_matches(c, window, p)) {
                out = make_message(p, msg::Paint, 0, 0);
                return true;
            }
        }
        if (in_range(msg::Timer, min, max)) {
            const std::int64_t now = now_ns();
            MessageTimer* best = nullptr;
            // Of the timers that are due, the one waiting longest wins, so a fast timer cannot
            // starve a slow one. With due times 90 and 100 at time 120, the timer due at 90 is
            // chosen.
            for (MessageTimer& t : q.timers)
                if (t.due_ns <= now && window_matches(c, window, t.window) &&
                    (!best || t.due_ns < best->due_ns))
                    best = &t;
            // Example: a timer due at 100 with period 10 that is removed at 135 is next due at
            // 145. If the message is left in the queue, the due time stays and the same timer can
            // be found again.
            if (best != nullptr) {
                out = make_message(best->window, msg::Timer, best->id, 0);
                // Late timers do not pile up: one message, then the next period from now.
                if (remove & pm::Remove) best->due_ns = now + best->period_ns;
                return true;
            }
        }
        return false;
    }
}

bool wait_message(std::int32_t timeout_ms) {
    using std::chrono::steady_clock;
    Core& c = core();
    ThreadQueue* own = current_queue();
    if (own == nullptr) return false;
    ThreadQueue& q = *own;
    // With a timeout of 0 the deadline is already reached at the first check, so the call polls
    // once without sleeping. A negative timeout has no deadline, and this value is then ignored.
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    for (;;) {
        handle_sent_messages(q);
        Lock lock(c.m);
        // Tested before the deadline, so a message that arrives just as time runs out is still
        // reported. The lock stays held from here to wait_locked, so nothing can be queued in
        // between.
        if (has_pending_locked(q)) return true;
        const auto now = steady_clock::now();
        if (timeout_ms >= 0 && now >= deadline) return false;
        std::optional<steady_clock::time_point> until;
        if (timeout_ms >= 0) until = deadline;
        // A manual clock wakes waiters itself when it moves.
        const std::int64_t due = next_timer_due_locked(q);
        if (!clock_is_manual() && due != std::numeric_limits<std::int64_t>::max()) {
            // The remaining time is measured on the message clock and added to steady_clock, as
            // the two need not share a starting point. An overdue timer gives 0, not a time in the
            // past.
            const auto t = now + std::chrono::nanoseconds(std::max<std::int64_t>(due - now_ns(), 0));
            if (!until || t < *until) until = t;
        }
        wait_locked(
            lock, q,
            until ? std::chrono::duration_cast<std::chrono::nanoseconds>(until->time_since_epoch()).count()
                  : -1);
    }
}

bool get_message(Message& out, Wnd window, Msg min, Msg max) {
    // Without a queue there is nothing to wait for. Returning false ends an ordinary message loop.
    if (current_queue() == nullptr) {
        out = Message{};
        return false;
    }
    for (;;) {
        if (peek_message(out, window, min, max, pm::Remove)) return out.message != msg::Quit;
        wait_message(-1);
    }
}

bool translate_message(const Message& m) {
    if ((m.message != msg::KeyDown && m.message != msg::SysKeyDown) || m.extra == 0) return false;
    // peek_message looks at posted messages before input, so the character is retrieved ahead of
    // input that is still queued behind this key.
    return post_message(m.window, m.message == msg::KeyDown ? msg::Char : msg::SysChar, m.extra, m.lparam);
}

LResult dispatch_message(const Message& m) {
    if (m.window == 0 || !is_window(m.window)) return 0;
    const LResult r = call_proc(m.window, m.message, m.wparam, m.lparam, m.extra);
    if (m.message == msg::Paint) {
        // A procedure that ignored the paint would be asked again forever.
        Core& c = core();
        Lock lock(c.m);
        // Looked up again because the procedure may have destroyed the window.
        if (WindowRec* w = c.find(m.window)) {
            w->update.clear();
            w->erase = false;
        }
    }
    return r;
}

void post_quit_message(int exit_code) {
    Core& c = core();
    ThreadQueue* q = current_queue();
    if (q == nullptr) return;
    // No signal is needed, since the thread that sets the flag is the one that reads it. A second
    // call before the quit is retrieved replaces the exit code.
    Lock lock(c.m);
    q->quit = true;
    q->quit_code = exit_code;
}

std::size_t pending_message_count() {
    Core& c = core();
    ThreadQueue* q = current_queue();
    if (q == nullptr) return 0;
    Lock lock(c.m);
    // Sent calls, paints, timers and a pending quit are not counted.
    return q->posted.size() + q->input.size();
}

std::size_t remove_queued_messages(Wnd window, Msg min, Msg max,
                                   const std::function<bool(const Message&)>& keep) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return 0;
    auto q = queue_of(w->thread);
    if (!q) return 0;
    std::size_t removed = 0;
    for (auto it = q->posted.begin(); it != q->posted.end();) {
        // The window must match exactly, so messages for its children stay. An empty `keep` drops
        // each message in the range. The callback runs with the core lock held.
        if (it->window == window && in_range(it->message, min, max) && !(keep && keep(*it))) {
            it = q->posted.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

std::uintptr_t set_timer(Wnd window, std::uintptr_t id, std::uint32_t elapse_ms) {
    Core& c = core();
    ThreadQueue* own = current_queue();
    if (own == nullptr) return 0;
    ThreadQueue& q = *own;
    Lock lock(c.m);
    if (window != 0) {
        WindowRec* w = c.find(window);
        // Timers are kept in the calling thread's queue, so the window must belong to that thread.
        if (w == nullptr || w->thread != q.id) return 0;
    } else if (id == 0) {
        id = 1;
        // Picks the lowest free id among the timers without a window: with 1, 2 and 4 taken it
        // gives 3.
        while (std::any_of(q.timers.begin(), q.timers.end(),
                           [&](const MessageTimer& t) { return t.window == 0 && t.id == id; }))
            ++id;
    }
    // Milliseconds become nanoseconds, at least one millisecond: 0 gives 1,000,000 and 250 gives
    // 250,000,000. A zero period would leave the timer due again at once.
    const std::int64_t period = std::max<std::int64_t>(elapse_ms, 1) * 1'000'000;
    for (MessageTimer& t : q.timers) {
        // Window and id together identify a timer. Restarting in place keeps that pair unique
        // within the queue.
        if (t.window == window && t.id == id) {
            t.period_ns = period;
            t.due_ns = now_ns() + period;
            return id;
        }
    }
    q.timers.push_back(MessageTimer{window, id, period, now_ns() + period});
    return id;
}

bool kill_timer(Wnd window, std::uintptr_t id) {
    Core& c = core();
    ThreadQueue* q = current_queue();
    if (q == nullptr) return false;
    Lock lock(c.m);
    return std::erase_if(q->timers, [&](const MessageTimer& t) { return t.window == window && t.id == id; }) >
           0;
}

HookId add_call_window_proc_hook(CallWindowProcHook hook) {
    // An empty function is refused because calling it later would throw.
    if (!hook) return 0;
    Hook h;
    h.call_proc = std::move(hook);
    return add_hook(std::move(h));
}

HookId add_mouse_hook(MouseHook hook) {
    if (!hook) return 0;
    // One Hook record serves both kinds, and the field that is set tells them apart:
    // mouse_hooks_discard skips records whose `mouse` is empty.
    Hook h;
    h.mouse = std::move(hook);
    return add_hook(std::move(h));
}

bool remove_hook(HookId id) {
    Core& c = core();
    Lock lock(c.m);
    // Searches the queues of all threads, so a hook can be removed from a thread other than the
    // one that installed it.
    for (auto& [tid, q] : c.queues)
        if (std::erase_if(q->hooks, [id](const Hook& h) { return h.id == id; }) > 0) return true;
    return false;
}

} // namespace winsys
