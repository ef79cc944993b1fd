/*
 * Turns queued raw input into window messages and keeps the state this needs: pointer, buttons,
 * keys, capture, focus, activation and hover. route_one_raw_input takes one event at a time and
 * hands it to a route function, which updates the state under the core's lock, picks a target by
 * capture, hit test or focus, and posts the message. Window procedures are called with the lock
 * released and may change any of this state or destroy windows, so handles read earlier must be
 * looked up again. The public capture, focus and activation functions work on the same state and
 * send their notifications after changing it.
 */
#include "winsys/input.h"

#include <algorithm>
#include <cstdlib>

#include "winsys/clock.h"
#include "winsys/core.h"
#include "winsys/keys.h"
#include "winsys/messages.h"
#include "winsys/queue.h"
#include "winsys/window.h"

namespace winsys {

using namespace detail;

namespace {

// A window of 0 has two meanings, told apart by swallowed: nothing lies under the point, or a
// disabled top-level does. route_button takes the activation away only in the first case.
struct Hit {
    Wnd window = 0;
    int code = hit::Nowhere;
    bool swallowed = false; // a disabled top-level took the point
};

// Asks a window when it lives on this thread; windows of other threads get the default answer
// rather than a blocking cross-thread call in the middle of input routing.
LResult ask(Wnd w, Msg m, WParam wp, LParam lp, LResult fallback) {
    if (w == 0 || window_thread(w) != current_thread_id()) return fallback;
    return send_message(w, m, wp, lp);
}

// Appends the windows under the point in the order they are to be asked: each child with its own
// subtree, then the window itself. The point is made relative at every level, so (50, 40) in a
// parent is (20, 30) in a child at (30, 10). A child that fails a test is skipped with all its
// descendants. The caller holds the lock.
void candidates_in(Core& c, const WindowRec& w, TPoint client, bool for_input, std::vector<Wnd>& out) {
    for (Wnd ch : w.children) {
        const WindowRec* cr = c.find(ch);
        if (cr == nullptr || !(cr->style & style::Visible)) continue;
        // Its parent is still added after the loop, so a press on a disabled child goes to the
        // parent.
        if (for_input && (cr->style & style::Disabled)) continue;
        if (!cr->bounds.Contains(client)) continue;
        const TPoint local{client.X - cr->bounds.Left, client.Y - cr->bounds.Top};
        if (cr->shape && !cr->shape->contains(local)) continue;
        candidates_in(c, *cr, local, for_input, out);
    }
    out.push_back(w.handle);
}

// The window under a screen point and its hit-test answer; windows that answer
// hit::Transparent let the point through to the next candidate (children before parents, upper
// windows before lower ones). For input, disabled children are passed over and a disabled
// top-level swallows the point; otherwise they are found like any other.
Hit hit_at(TPoint pt, bool for_input = true) {
    Core& c = core();
    std::vector<Wnd> candidates;
    {
        Lock lock(c.m);
        for (Wnd t : c.tops) {
            const WindowRec* w = c.find(t);
            if (w == nullptr || !(w->style & style::Visible)) continue;
            // Both styles together let the point through the whole top-level, children included,
            // without asking any window.
            if ((w->ex_style & ex_style::Layered) && (w->ex_style & ex_style::Transparent)) continue;
            if (!w->bounds.Contains(pt)) continue;
            const TPoint local{pt.X - w->bounds.Left, pt.Y - w->bounds.Top};
            if (w->shape && !w->shape->contains(local)) continue;
            if (for_input && (w->style & style::Disabled)) {
                // The 0 marks where the disabled top-level lies: windows above it are still asked
                // first, and nothing below it is reached.
                candidates.push_back(0);
                break;
            }
            candidates_in(c, *w, local, for_input, candidates);
        }
    }
    // Asked without the lock: an answer may run a message loop.
    for (Wnd w : candidates) {
        if (w == 0) return Hit{0, hit::Nowhere, true};
        const int code =
            static_cast<int>(ask(w, msg::NcHitTest, 0, make_point_param(pt.X, pt.Y), hit::Client));
        if (code != hit::Transparent) return Hit{w, code};
    }
    return Hit{};
}

// Bit n of c.buttons belongs to button number n, so a mask of 5 gives LButton and MButton. Shift
// and Control count when either side is down. The caller holds the lock.
WParam mouse_flags_locked() {
    Core& c = core();
    WParam f = 0;
    if (c.buttons & 1) f |= mk::LButton;
    if (c.buttons & 2) f |= mk::RButton;
    if (c.buttons & 4) f |= mk::MButton;
    if (c.buttons & 8) f |= mk::XButton1;
    if (c.buttons & 16) f |= mk::XButton2;
    if (c.keys[vk::LShift] || c.keys[vk::RShift]) f |= mk::Shift;
    if (c.keys[vk::LControl] || c.keys[vk::RControl]) f |= mk::Control;
    return f;
}

// Does nothing when the window no longer exists, which can happen after a hit test or an
// activation has run window procedures. Position and time are those of the raw event, not of the
// posting.
void post_to(Wnd w, Msg m, WParam wp, LParam lp, std::uintptr_t extra, TPoint pt, std::uint32_t time) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* r = c.find(w);
    if (r == nullptr) return;
    Message out = make_message(w, m, wp, lp);
    out.extra = extra;
    out.pt = pt;
    out.time = time;
    post_input_locked(*r, out);
}

// Client message when the hit is the client area (or the window has the capture), else the
// matching non-client message with the hit code.
void post_mouse(Wnd target, int code, bool captured, Msg client_msg, Msg nc_msg, WParam extra_w,
                const RawInput& in) {
    if (target == 0) return;
    WParam flags;
    {
        Lock lock(core().m);
        // route_button has already updated the mask, so a down message includes its own button's
        // flag and an up message does not.
        flags = mouse_flags_locked();
    }
    if (captured || code == hit::Client) {
        const TPoint p = screen_to_client(target, in.pt);
        post_to(target, client_msg, flags | extra_w, make_point_param(p.X, p.Y), in.extra, in.pt, in.time);
    } else if (nc_msg != 0) {
        // Non-client messages carry the hit code where client messages carry the button flags, and
        // keep screen coordinates.
        post_to(target, nc_msg, static_cast<WParam>(code) | extra_w, make_point_param(in.pt.X, in.pt.Y),
                in.extra, in.pt, in.time);
    }
}

// Posts the leave before the enter. A window of 0 means the pointer is over none of ours and gives
// only the leave. The new value is stored first, so repeated moves inside one window post nothing.
void update_hover(Wnd now, const RawInput& in) {
    Core& c = core();
    Wnd old;
    {
        Lock lock(c.m);
        old = c.hover;
        if (old == now) return;
        c.hover = now;
    }
    if (old) post_to(old, msg::MouseLeave, 0, 0, in.extra, in.pt, in.time);
    if (now) {
        const TPoint p = screen_to_client(now, in.pt);
        post_to(now, msg::MouseEnter, 0, make_point_param(p.X, p.Y), in.extra, in.pt, in.time);
    }
}

// Right and Bottom lie just outside the rectangle: with x from 0 to 100, a pointer at 250 is held
// at 99. An empty rectangle is ignored because clamp needs its lower bound not above its upper
// one. The caller holds the lock.
TPoint confined(TPoint p) {
    Core& c = core();
    if (!c.confine) return p;
    const TRect& r = *c.confine;
    if (rect_empty(r)) return p;
    return TPoint{std::clamp(p.X, r.Left, r.Right - 1), std::clamp(p.Y, r.Top, r.Bottom - 1)};
}

void route_move(RawInput in) {
    Core& c = core();
    Wnd cap;
    {
        Lock lock(c.m);
        in.pt = confined(in.pt);
        // Button and wheel events take their position from here, so it has to hold the confined
        // point.
        c.pointer = in.pt;
        cap = c.capture;
    }
    const Hit h = hit_at(in.pt);
    // Hover follows the window under the pointer even while another window has the capture.
    update_hover(h.window, in);
    // Asked at once, before the move is posted, and left out during a capture so that windows
    // passed over do not change the cursor.
    if (cap == 0 && h.window != 0)
        ask(h.window, msg::SetCursor, h.window, make_long(static_cast<std::uint32_t>(h.code), msg::MouseMove),
            0);
    // The capturing window gets client messages wherever the pointer is, so their coordinates may
    // be negative or beyond its size.
    post_mouse(cap ? cap : h.window, cap ? hit::Client : h.code, cap != 0, msg::MouseMove, msg::NcMouseMove,
               0, in);
}

// The messages one button makes, in the client area and outside it, with the key code its state is
// stored under.
struct ButtonMessages {
    Msg down, up, dbl, nc_down, nc_up, nc_dbl;
    int vk;
};

// Buttons 3 and 4 share their messages and differ only in vk; route_button adds the number that
// tells them apart. Any number not listed is treated as the left button.
ButtonMessages button_messages(int button) {
    switch (button) {
    case 1:
        return {msg::RButtonDown, msg::RButtonUp,       msg::RButtonDblClk, msg::NcRButtonDown,
                msg::NcRButtonUp, msg::NcRButtonDblClk, vk::RButton};
    case 2:
        return {msg::MButtonDown, msg::MButtonUp,       msg::MButtonDblClk, msg::NcMButtonDown,
                msg::NcMButtonUp, msg::NcMButtonDblClk, vk::MButton};
    case 3:
        return {msg::XButtonDown, msg::XButtonUp,       msg::XButtonDblClk, msg::NcXButtonDown,
                msg::NcXButtonUp, msg::NcXButtonDblClk, vk::XButton1};
    case 4:
        return {msg::XButtonDown, msg::XButtonUp,       msg::XButtonDblClk, msg::NcXButtonDown,
                msg::NcXButtonUp, msg::NcXButtonDblClk, vk::XButton2};
    default:
        return {msg::LButtonDown, msg::LButtonUp,       msg::LButtonDblClk, msg::NcLButtonDown,
                msg::NcLButtonUp, msg::NcLButtonDblClk, vk::LButton};
    }
}

void route_button(RawInput in) {
    Core& c = core();
    const ButtonMessages bm = button_messages(in.button);
    Wnd cap;
    {
        Lock lock(c.m);
        const std::uint32_t bit = 1u << in.button;
        // A release whose press went to another program is not ours. A press of a button still
        // marked down means its release went elsewhere (capture was let go while it was held):
        // that window got it, so the state just catches up and the press counts.
        if (!in.down && !(c.buttons & bit)) return;
        c.buttons = in.down ? (c.buttons | bit) : (c.buttons & ~bit);
        // Buttons also have places in the key table, which is how key_state can answer for them.
        c.keys[bm.vk] = in.down ? 1 : 0;
        // The event's own position is not used: a press happens where the last routed move left
        // the pointer.
        in.pt = c.pointer;
        cap = c.capture;
    }
    // A capture skips the hit test and counts as a client hit.
    const Hit h = cap ? Hit{cap, hit::Client} : hit_at(in.pt);
    if (h.window == 0) {
        bool desktop;
        {
            Lock lock(c.m);
            // A press swallowed by a disabled top-level leaves the activation alone.
            desktop = in.down && !h.swallowed && c.backend->desktop_takes_activation();
        }
        if (desktop) set_active_window(0);
        return;
    }
    // The high word names the extra button: button 3 gives 1 << 16, button 4 gives 2 << 16.
    const WParam xw = in.button >= 3 ? (static_cast<WParam>(in.button - 2) << 16) : 0;
    Msg m = in.down ? bm.down : bm.up;
    Msg nc = in.down ? bm.nc_down : bm.nc_up;
    if (in.down) {
        const Wnd top = root_window(h.window);
        if (top != active_window()) {
            // The window is asked before it is activated and may refuse. A window of another
            // thread is not asked and counts as agreeing.
            const LResult r = ask(h.window, msg::MouseActivate, top,
                                  make_long(static_cast<std::uint32_t>(h.code), m), mouse_activate::Activate);
            const bool may_activate = !(window_ex_style(top) & ex_style::NoActivate);
            // The NoActivate style overrides the window's answer, but the press is still
            // delivered.
            if ((r == mouse_activate::Activate || r == mouse_activate::ActivateAndEat) && may_activate)
                set_active_window(top);
            // An eaten press posts nothing, though the button is already marked down, so its
            // release is still routed.
            if (r == mouse_activate::ActivateAndEat || r == mouse_activate::NoActivateAndEat) return;
        }
        bool dbl = false;
        {
            Lock lock(c.m);
            WindowRec* w = c.find(h.window);
            const Core::Click& last = c.last_click;
            const TSize box = double_click_size();
            // The second press must hit the same window with the same button, in time, and within
            // half the box: with a size of 4, two pixels away counts and three does not. Only
            // classes with the DoubleClicks style take part.
            if (w != nullptr && (w->class_style & class_style::DoubleClicks) && last.window == h.window &&
                last.button == in.button && in.time - last.time <= c.dblclick_ms &&
                std::abs(in.pt.X - last.pt.X) <= box.cx / 2 && std::abs(in.pt.Y - last.pt.Y) <= box.cy / 2) {
                dbl = true;
                // Forgetting the pair makes a quick third press a plain one that starts a new
                // pair.
                c.last_click = Core::Click{};
            } else {
                c.last_click = Core::Click{h.window, in.button, in.time, in.pt};
            }
        }
        if (dbl) {
            m = bm.dbl;
            nc = bm.nc_dbl;
        }
    }
    post_mouse(h.window, h.code, cap != 0, m, nc, xw, in);
}

void route_wheel(RawInput in) {
    Core& c = core();
    Wnd cap;
    WParam flags;
    {
        Lock lock(c.m);
        in.pt = c.pointer;
        cap = c.capture;
        flags = mouse_flags_locked();
    }
    // The wheel goes to the capture or the window under the pointer, whatever has the focus.
    const Wnd target = cap ? cap : hit_at(in.pt).window;
    if (target == 0) return;
    // Narrowing to 16 bits first keeps a negative delta's sign bits out of the rest of the value:
    // -120 becomes 0xFF88 in the high word.
    const WParam wp = flags | (static_cast<WParam>(static_cast<std::uint16_t>(in.delta)) << 16);
    post_to(target, in.horizontal ? msg::MouseHWheel : msg::MouseWheel, wp,
            make_point_param(in.pt.X, in.pt.Y), in.extra, in.pt, in.time);
}

// State is kept per side while messages carry the plain code. Pressing the right Control key sets
// RControl and Control in the table and posts KeyDown with the code Control and the extended flag.
// The message goes to the focus, or to the active window when nothing has the focus, and is
// dropped when there is neither.
void route_key(const RawInput& in) {
    Core& c = core();
    Wnd target;
    LParam lp;
    Msg m;
    int key = in.vk;
    // A generic modifier code stands for the left-hand key: a keyboard only ever has sides.
    if (key == vk::Shift) key = vk::LShift;
    if (key == vk::Control) key = vk::LControl;
    if (key == vk::Menu) key = vk::LMenu;
    int code = key;
    {
        Lock lock(c.m);
        // The key tables are indexed directly, so codes outside 1 to 255 must stop here.
        if (key <= 0 || key > 255) return;
        const bool was_down = c.keys[key] != 0;
        c.keys[key] = in.down ? 1 : 0;
        // Only the first press flips the toggle; repeats of a held key find it already down.
        if (in.down && !was_down) c.toggles[key] ^= 1;
        // Messages carry the plain modifier code; the right-hand keys are marked extended. The
        // plain code's state tells whether either side is down.
        bool extended = in.extended;
        auto either = [&](int plain, int left, int right) {
            code = plain;
            // Releasing one side while the other is held leaves the plain code down.
            c.keys[plain] = (c.keys[left] || c.keys[right]) ? 1 : 0;
        };
        switch (key) {
        case vk::LShift:
        case vk::RShift:
            either(vk::Shift, vk::LShift, vk::RShift);
            break;
        case vk::LControl:
            either(vk::Control, vk::LControl, vk::RControl);
            break;
        case vk::RControl:
            either(vk::Control, vk::LControl, vk::RControl);
            extended = true;
            break;
        case vk::LMenu:
            either(vk::Menu, vk::LMenu, vk::RMenu);
            break;
        case vk::RMenu:
            either(vk::Menu, vk::LMenu, vk::RMenu);
            extended = true;
            break;
        default:
            break;
        }
        // Read after the key's own change, so pressing Alt without Ctrl is itself a system key.
        const bool alt = c.keys[vk::Menu] != 0;
        const bool ctrl = c.keys[vk::Control] != 0;
        // Alt combinations and F10 are system keys, unless Ctrl makes them ordinary shortcuts.
        const bool sys = (alt || code == vk::F1 + 9) && !ctrl;
        m = in.down ? (sys ? msg::SysKeyDown : msg::KeyDown) : (sys ? msg::SysKeyUp : msg::KeyUp);
        // The low bits hold a repeat count of 1: every raw event posts its own message, and a
        // repeat shows as kKeyWasDown.
        lp = 1 | (extended ? kKeyExtended : 0) | (alt ? kKeyAltDown : 0) | (was_down ? kKeyWasDown : 0) |
             (in.down ? 0 : kKeyReleased);
        target = c.focus ? c.focus : c.active;
    }
    // The character travels in the extra field; a release carries none.
    if (target) post_to(target, m, static_cast<WParam>(code), lp, in.down ? in.ch : 0, in.pt, in.time);
}

void route_touch(const RawInput& in) {
    Core& c = core();
    if (in.touches.empty()) return;
    // Positions come in hundredths, so 12345 is pixel 123.
    const TPoint first{in.touches.front().x / 100, in.touches.front().y / 100};
    // A finger stays with the window it went down on, wherever it moves.
    Wnd target = 0;
    {
        Lock lock(c.m);
        // The first record decides for the whole group. If the window that owned the finger is
        // gone, the point is hit-tested afresh.
        if (auto it = c.touch_owner.find(in.touches.front().id);
            it != c.touch_owner.end() && c.find(it->second))
            target = it->second;
    }
    if (target == 0) target = hit_at(first).window;
    bool registered = false;
    {
        Lock lock(c.m);
        for (const TouchInput& t : in.touches) {
            // The target is already chosen, so the lifting finger's last record still reaches its
            // owner.
            if (t.flags & touch::Up) {
                c.touch_owner.erase(t.id);
            } else if (t.flags & touch::Down) {
                c.touch_owner[t.id] = target;
            }
        }
        WindowRec* w = c.find(target);
        registered = w != nullptr && w->touch;
        if (registered) {
            // The message carries only a count and this handle. The records stay in the table
            // until close_touch_input_handle removes them, so the receiver has to close each
            // handle.
            const LParam handle = c.next_touch_handle++;
            c.touch_handles[handle] = in.touches;
            Message out = make_message(target, msg::Touch, in.touches.size(), handle);
            out.time = in.time;
            post_input_locked(*w, out);
            return;
        }
    }
    // Windows that did not ask for touch get the primary point as mouse input, marked as such.
    const TouchInput* primary = &in.touches.front();
    for (const TouchInput& t : in.touches)
        if (t.flags & touch::Primary) primary = &t;
    RawInput m;
    m.pt = TPoint{primary->x / 100, primary->y / 100};
    m.time = in.time;
    m.extra = kTouchSignature;
    // The move must come first, since route_button works at the pointer position that it stores.
    route_move(m);
    // Only the primary contact presses and releases the left button; the other fingers have no
    // effect here.
    if (primary->flags & (touch::Down | touch::Up)) {
        m.kind = RawInput::Kind::Button;
        m.button = 0;
        m.down = (primary->flags & touch::Down) != 0;
        route_button(m);
    }
}

bool is_sided_modifier(int key) {
    return key == vk::LShift || key == vk::RShift || key == vk::LControl || key == vk::RControl ||
           key == vk::LMenu || key == vk::RMenu || key == vk::LWin || key == vk::RWin;
}

// Keys released while another program had the input are released now, with key-up messages to
// the focus, which had their presses. Buttons released over another program's window only
// catch up: that window got the release. Modifiers held meanwhile count as down from here on,
// without messages: their press went elsewhere, but a click with them held means what the user
// sees.
void route_sync(const RawInput& in) {
    Core& c = core();
    // These keys stay marked down for now: route_key clears them itself and needs to find them
    // held to set kKeyWasDown.
    std::vector<int> keys_up;
    {
        Lock lock(c.m);
        bool held[256] = {};
        for (int k : in.held_keys)
            if (k > 0 && k < 256) held[k] = true;
        for (int k = 1; k < 256; ++k) {
            const bool button = k == vk::LButton || k == vk::RButton || k == vk::MButton ||
                                k == vk::XButton1 || k == vk::XButton2;
            const bool plain = k == vk::Shift || k == vk::Control || k == vk::Menu;
            // Buttons are settled through their own mask below, and the plain codes are derived
            // from the sides.
            if (button || plain) continue;
            if (c.keys[k] && !held[k]) {
                keys_up.push_back(k);
            } else if (!c.keys[k] && held[k] && is_sided_modifier(k)) {
                c.keys[k] = 1;
            }
        }
        // Sides waiting in keys_up still count as down here; route_key works the plain code out
        // again as it releases each one.
        c.keys[vk::Shift] = (c.keys[vk::LShift] || c.keys[vk::RShift]) ? 1 : 0;
        c.keys[vk::Control] = (c.keys[vk::LControl] || c.keys[vk::RControl]) ? 1 : 0;
        c.keys[vk::Menu] = (c.keys[vk::LMenu] || c.keys[vk::RMenu]) ? 1 : 0;
        for (int b = 0; b < 5; ++b) {
            const std::uint32_t bit = 1u << b;
            // Buttons are only cleared here. One that is held now but was not known to be down is
            // not taken over.
            if (!(c.buttons & bit) || (in.held_buttons & bit)) continue;
            c.buttons &= ~bit;
            c.keys[button_messages(b).vk] = 0;
        }
    }
    for (int k : keys_up) {
        // The copy keeps the time of the sync event for every release.
        RawInput up = in;
        up.kind = RawInput::Kind::Key;
        up.vk = k;
        up.down = false;
        route_key(up);
    }
}

// Moves the activation to a top-level, or out of the program for 0. The state changes first; then
// the old window is told, then the new one, and the focus follows. Gaining the activation
// announces ActivateApp before the new window hears of it; losing it does so last, after the focus
// has been cleared.
void activate_top(Wnd top, WParam how) {
    Core& c = core();
    Wnd old;
    bool app_change = false;
    std::vector<Wnd> thread_tops;
    {
        Lock lock(c.m);
        old = c.active;
        if (old == top) return;
        c.active = top;
        // True when the program as a whole gains or loses the activation (0 to A, or A to 0),
        // false between two of its windows.
        app_change = (old == 0) != (top == 0);
        // Collected before any message goes out, because a handler may change c.tops. Only this
        // thread's windows are told.
        if (app_change)
            for (Wnd t : c.tops)
                if (WindowRec* r = c.find(t); r && r->thread == current_thread_id()) thread_tops.push_back(t);
        WindowRec* r = c.find(top);
        c.backend->surface_focus(r && r->surface ? r : nullptr);
    }
    if (old) send_message(old, msg::Activate, activate::Inactive, static_cast<LParam>(top));
    if (app_change && top)
        for (Wnd t : thread_tops) send_message(t, msg::ActivateApp, 1, 0);
    if (top) {
        send_message(top, msg::Activate, how, static_cast<LParam>(old));
        const Wnd f = focus_window();
        // A focus already inside the window stays, for instance one its Activate handler has just
        // set.
        if (f != top && !is_child(top, f)) set_focus(top);
    } else {
        set_focus(0);
    }
    if (app_change && !top)
        for (Wnd t : thread_tops) send_message(t, msg::ActivateApp, 0, 0);
}

} // namespace

namespace detail {

// A time of 0 means now. All threads are woken because whichever retrieves input first may do the
// routing.
void queue_raw_input(RawInput in) {
    Core& c = core();
    Lock lock(c.m);
    if (in.time == 0) in.time = tick_count();
    c.raw.push_back(std::move(in));
    wake_all_locked();
}

// A thread may route when nobody else does, or when it is the routing thread itself, running a
// nested loop. The caller holds the lock.
bool raw_input_for_locked(const ThreadQueue& q) {
    Core& c = core();
    return !c.raw.empty() && (c.routing_thread == 0 || c.routing_thread == q.id);
}

// Routes one event on the calling thread, and returns false when there is none or another thread
// is routing. Holding routing_thread for the whole call keeps events in order even though
// procedures run without the lock.
bool route_one_raw_input() {
    Core& c = core();
    const ThreadId self = current_thread_id();
    RawInput in;
    bool outermost;
    {
        Lock lock(c.m);
        if (c.raw.empty() || (c.routing_thread != 0 && c.routing_thread != self)) return false;
        outermost = c.routing_thread == 0;
        c.routing_thread = self;
        in = std::move(c.raw.front());
        c.raw.pop_front();
    }
    // No lock is held while routing calls procedures; a nested loop routes on from here.
    struct Done {
        Core& c;
        bool outermost;
        ~Done() {
            // A nested call leaves the claim to the outer one; clearing it would let another
            // thread overtake the event still being routed.
            if (!outermost) return;
            Lock lock(c.m);
            c.routing_thread = 0;
            // Threads turned away in the meantime may be waiting, so they are told that input is
            // left.
            if (!c.raw.empty()) wake_all_locked();
        }
    } done{c, outermost};
    switch (in.kind) {
    case RawInput::Kind::Move:
        route_move(in);
        break;
    case RawInput::Kind::Button:
        route_button(in);
        break;
    case RawInput::Kind::Wheel:
        route_wheel(in);
        break;
    case RawInput::Kind::Key:
        route_key(in);
        break;
    case RawInput::Kind::Touch:
        route_touch(in);
        break;
    case RawInput::Kind::Leave:
        update_hover(0, in);
        break;
    case RawInput::Kind::Sync:
        route_sync(in);
        break;
    case RawInput::Kind::Focus:
        if (in.down) {
            // The window may have been destroyed while the event waited in the queue.
            if (is_window(in.window) && !(window_ex_style(in.window) & ex_style::NoActivate))
                set_active_window(in.window);
        } else if (active_window() == in.window) {
            // Reached only if the window that lost the focus is still the active one, so a late
            // loss does not undo a switch to another of our windows.
            set_active_window(0);
        }
        break;
    }
    return true;
}

// Moves not yet routed and move messages not yet retrieved are dropped in every thread, so no
// older position arrives after the new one. The pointer is set at once for button events routed
// before the back end's own move comes in. The caller holds the lock.
bool place_pointer_locked(TPoint screen) {
    Core& c = core();
    std::erase_if(c.raw, [](const RawInput& in) { return in.kind == RawInput::Kind::Move; });
    for (auto& [id, q] : c.queues)
        std::erase_if(q->input, [](const Message& m) {
            return m.message == msg::MouseMove || m.message == msg::NcMouseMove;
        });
    c.pointer = screen;
    return c.backend->pointer_warp(screen);
}

// Removes every mention of the window from the input state, so no later event is routed to it. No
// messages are sent, because the caller holds the lock.
void drop_window_input_state_locked(Wnd w) {
    Core& c = core();
    if (c.capture == w) {
        c.capture = 0;
        c.backend->pointer_capture(nullptr);
    }
    if (c.focus == w) c.focus = 0;
    if (c.active == w) {
        c.active = 0;
        c.backend->surface_focus(nullptr);
    }
    if (c.hover == w) c.hover = 0;
    if (c.last_click.window == w) c.last_click = Core::Click{};
    // A finger still down on the window is hit-tested again at its next event.
    std::erase_if(c.touch_owner, [w](const auto& entry) { return entry.second == w; });
}

} // namespace detail

// Returns the previous holder, or 0 if there was none or the window is unknown. Capturing again
// for the same window changes nothing and sends nothing.
Wnd set_capture(Wnd window) {
    Core& c = core();
    Wnd old;
    {
        Lock lock(c.m);
        WindowRec* w = c.find(window);
        if (w == nullptr) return 0;
        old = c.capture;
        if (old == window) return old;
        c.capture = window;
        // The back end is given the top-level, while c.capture keeps the exact window.
        c.backend->pointer_capture(root_locked(*w));
    }
    // Sent after the change, so capture_window() already answers the new holder inside the
    // handler.
    if (old) send_message(old, msg::CaptureChanged, 0, static_cast<LParam>(window));
    return old;
}

bool release_capture() {
    Core& c = core();
    Wnd old;
    {
        Lock lock(c.m);
        old = c.capture;
        if (old == 0) return true;
        c.capture = 0;
        c.backend->pointer_capture(nullptr);
    }
    send_message(old, msg::CaptureChanged, 0, 0);
    return true;
}

// Disabled windows are found too. Windows of this thread are sent a hit test, so their procedures
// may run during the call.
Wnd window_from_point(TPoint screen) {
    return hit_at(screen, false).window;
}

Wnd capture_window() {
    Core& c = core();
    Lock lock(c.m);
    return c.find(c.capture) ? c.capture : 0;
}

// Activates the window's top-level first if needed, then moves the focus. Returns the previous
// focus; 0 can mean either that there was none or that the window is unknown or disabled, in which
// case nothing changes.
Wnd set_focus(Wnd window) {
    Core& c = core();
    Wnd old, top = 0;
    {
        Lock lock(c.m);
        old = c.focus;
        if (window != 0) {
            WindowRec* w = c.find(window);
            if (w == nullptr || (w->style & style::Disabled)) return 0;
            top = root_locked(*w)->handle;
        }
        if (old == window) return old;
    }
    if (top && top != active_window() && !(window_ex_style(top) & ex_style::NoActivate)) {
        activate_top(top, activate::Active);
        // Activation may already have put the focus here, and going on would send a second
        // SetFocus.
        if (focus_window() == window) return old;
    }
    {
        Lock lock(c.m);
        // Read again because activation may have moved the focus, and KillFocus has to go to the
        // window that has it now.
        old = c.focus;
        c.focus = window;
    }
    if (old && old != window) send_message(old, msg::KillFocus, window, 0);
    if (window) send_message(window, msg::SetFocus, old, 0);
    return old;
}

Wnd focus_window() {
    Core& c = core();
    Lock lock(c.m);
    return c.find(c.focus) ? c.focus : 0;
}

// A child stands for its top-level, and 0 takes the activation away from the program. An unknown
// window changes nothing.
Wnd set_active_window(Wnd window) {
    Wnd top = window ? root_window(window) : 0;
    if (window && top == 0) return 0;
    const Wnd old = active_window();
    activate_top(top, activate::Active);
    return old;
}

Wnd active_window() {
    Core& c = core();
    Lock lock(c.m);
    // A handle whose window is gone is reported as 0.
    return c.find(c.active) ? c.active : 0;
}

// The top bit means down and the lowest bit is the toggle, so a held key with its toggle on gives
// 0x8001. As a signed value it is negative exactly while the key is down.
std::int16_t key_state(int key) {
    if (key < 0 || key > 255) return 0;
    Core& c = core();
    Lock lock(c.m);
    return static_cast<std::int16_t>((c.keys[key] ? 0x8000 : 0) | (c.toggles[key] & 1));
}

std::int16_t async_key_state(int key) {
    // Input is routed as it is retrieved, so the state seen by the messages is the current one.
    return key_state(key);
}

std::uint32_t double_click_time() {
    Core& c = core();
    Lock lock(c.m);
    return c.dblclick_ms;
}

void set_double_click_time(std::uint32_t ms) {
    Core& c = core();
    Lock lock(c.m);
    c.dblclick_ms = ms;
}

TSize double_click_size() {
    return TSize{4, 4};
}

// route_touch looks at the flag of the target window itself, so registering a parent does not
// cover its children. Without it, touches arrive as mouse input.
bool register_touch_window(Wnd window, bool enable) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (w == nullptr) return false;
    w->touch = enable;
    return true;
}

bool is_touch_window(Wnd window) {
    return window_field(window, &WindowRec::touch);
}

// Copies at most count records, so out needs room for that many. Reading leaves the handle open.
bool touch_input_info(LParam handle, std::uint32_t count, TouchInput* out) {
    Core& c = core();
    Lock lock(c.m);
    auto it = c.touch_handles.find(handle);
    if (it == c.touch_handles.end() || out == nullptr) return false;
    const std::size_t n = std::min<std::size_t>(count, it->second.size());
    std::copy_n(it->second.begin(), n, out);
    return true;
}

// Frees the stored records; closing the same handle again returns false.
bool close_touch_input_handle(LParam handle) {
    Core& c = core();
    Lock lock(c.m);
    return c.touch_handles.erase(handle) > 0;
}

} // namespace winsys
