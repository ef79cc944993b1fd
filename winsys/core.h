// The back-end independent state of the window system: window records, thread queues, input
// state, and the one lock that guards them. Window procedures and hooks are always called with
// the lock released.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "winsys/backend.h"
#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/queue.h"
#include "winsys/region.h"
#include "winsys/types.h"
#include "winsys/window.h"

namespace winsys::detail {

// A top-level's backing store and what the back end keeps for it.
struct Surface {
    std::vector<std::uint32_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t opacity = 255;
    bool per_pixel_alpha = false;
    std::uint64_t native_parent = 0;
    std::shared_ptr<void> backend; // back-end data
};

struct WindowRec {
    Wnd handle = 0;
    std::u16string class_name;
    WindowProc proc = nullptr;
    std::uint32_t class_style = 0;
    Cursor class_cursor = 0;
    std::u16string title;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    TRect bounds; // parent client coordinates (screen for top-levels)
    Wnd parent = 0;
    Wnd owner = 0;
    std::vector<Wnd> children; // top of the z-order first
    bool message_only = false;
    bool dying = false;      // destruction started (still a valid window until NcDestroy)
    bool destroying = false; // NcDestroy sent: no longer valid
    bool touch = false;
    void* user_data = nullptr;
    ThreadId thread = 0;
    Region update;
    bool erase = false;
    std::optional<Region> shape;      // window region
    std::unique_ptr<Surface> surface; // top-levels only
    Region exposed;                   // store pixels the back end lost, shown again by the owning thread

    std::int32_t width() const { return bounds.Width(); }
    std::int32_t height() const { return bounds.Height(); }
    bool is_top() const { return parent == 0; }
};

struct SentCall {
    Message message;
    ThreadId from = 0;
    LResult result = 0;
    bool done = false;
};

struct MessageTimer {
    Wnd window = 0;
    std::uintptr_t id = 0;
    std::int64_t period_ns = 0;
    std::int64_t due_ns = 0;
};

struct Hook {
    HookId id = 0;
    CallWindowProcHook call_proc;
    MouseHook mouse;
};

struct ThreadQueue {
    ThreadId id = 0;
    std::deque<Message> posted;
    std::deque<Message> input;
    std::deque<std::shared_ptr<SentCall>> sent;
    // Waking a sleeping thread: an eventfd written only while the thread waits.
    ThreadQueue();
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;
    int event = -1;
    bool waiting = false;
    void signal(); // lock held or not
    bool quit = false;
    int quit_code = 0;
    std::vector<MessageTimer> timers;
    std::vector<Hook> hooks;
    bool alive = true;
};

// Raw input from a back end or injection, routed lazily when a thread retrieves messages, so
// capture and focus changes made by earlier messages apply to later ones.
struct RawInput {
    // Focus: a back end's surface `window` gained (down) or lost the desktop's focus.
    // Sync: what the devices hold down now (`held_keys`, `held_buttons`), read by a back end
    // whose events may have gone to another program meanwhile.
    enum class Kind { Move, Button, Wheel, Key, Touch, Leave, Focus, Sync } kind = Kind::Move;
    Wnd window = 0;
    TPoint pt;      // screen
    int button = 0; // 0 left, 1 right, 2 middle, 3 X1, 4 X2
    bool down = false;
    std::int32_t delta = 0;
    bool horizontal = false;
    int vk = 0;
    char16_t ch = 0;
    bool extended = false;
    std::vector<TouchInput> touches;
    std::uint32_t time = 0;
    std::uintptr_t extra = 0;
    std::vector<int> held_keys;     // Sync: key codes
    std::uint32_t held_buttons = 0; // Sync: bit per button
};

struct CursorRec {
    std::int32_t width = 0;
    std::int32_t height = 0;
    TPoint hot;
    bool standard = false;
    std::vector<std::uint32_t> pixels;
    void* native = nullptr;
};

// Lives until the process ends (or the library is unloaded), so calls made from static
// destructors find it; close_core() empties it before that.
struct Core {
    std::recursive_mutex m;
    std::unique_ptr<Backend> backend;
    // Set by close_core(): no windows, classes or queues, and none made any more.
    bool closed = false;

    std::unordered_map<Wnd, std::unique_ptr<WindowRec>> windows;
    std::vector<Wnd> tops; // top-level z-order, top first (message-only excluded)
    Wnd next_handle = 0x1000;
    std::unordered_map<std::u16string, WindowClass> classes;
    std::unordered_map<ThreadId, std::shared_ptr<ThreadQueue>> queues;

    // input
    std::deque<RawInput> raw;
    // The thread routing raw input (0: none). One thread routes at a time, so events keep their
    // order; it may route more from a procedure that routing calls (a modal loop), and other
    // threads leave the raw queue alone until it is done.
    ThreadId routing_thread = 0;
    TPoint pointer;
    std::uint32_t buttons = 0; // bit per RawInput::button
    Wnd capture = 0;
    Wnd focus = 0;
    Wnd active = 0;
    Wnd hover = 0; // window under the pointer, for enter/leave
    std::uint8_t keys[256] = {};
    std::uint8_t toggles[256] = {};
    std::uint32_t dblclick_ms = 500;
    struct Click {
        Wnd window = 0;
        int button = -1;
        std::uint32_t time = 0;
        TPoint pt;
    } last_click;
    std::optional<TRect> confine;
    std::unordered_map<LParam, std::vector<TouchInput>> touch_handles;
    std::unordered_map<std::uint32_t, Wnd> touch_owner; // finger id -> window it went down on
    LParam next_touch_handle = 1;

    // cursors
    std::unordered_map<Cursor, CursorRec> cursors;
    Cursor next_cursor = 0x100;
    Cursor cursor = 0;
    int cursor_count = 0;

    HookId next_hook = 1;

    WindowRec* find(Wnd w) {
        auto it = windows.find(w);
        return it == windows.end() || it->second->destroying ? nullptr : it->second.get();
    }
    // Destroying windows still resolve, for the messages of their destruction.
    WindowRec* find_any(Wnd w) {
        auto it = windows.find(w);
        return it == windows.end() ? nullptr : it->second.get();
    }
};

Core& core();
using Lock = std::unique_lock<std::recursive_mutex>;

// One field of a live window's record, read under the lock; T{} when there is no such window.
template <class T>
T window_field(Wnd window, T WindowRec::*field) {
    Core& c = core();
    Lock lock(c.m);
    const WindowRec* w = c.find(window);
    return w ? w->*field : T{};
}

// The calling thread's queue, made on first use; nullptr once the thread's queue has ended (at
// process exit that is before static objects go) or the core is closed.
ThreadQueue* current_queue();
std::shared_ptr<ThreadQueue> queue_of(ThreadId id);
void wake_all_locked();
void wake_thread_locked(ThreadId id);
// Sleeps until signalled or `deadline_ns` of the steady clock (-1: none), the lock released
// meanwhile.
void wait_locked(Lock& lock, ThreadQueue& q, std::int64_t deadline_ns);

// Calls the window procedure (and the thread's call-window-proc hooks) on this thread, with
// `extra` as the thread's current message extra while it runs.
LResult call_proc(Wnd window, Msg message, WParam wparam, LParam lparam, std::uintptr_t extra = 0);

// Geometry helpers (lock held).
bool visible_locked(const WindowRec& w);
TPoint origin_in_root_locked(const WindowRec& w); // window (0,0) in its top-level's store
WindowRec* root_locked(WindowRec& w);
TPoint screen_origin_locked(const WindowRec& w);
Region covered_region_locked(const WindowRec& w); // window coordinates, no child clipping
Region visible_region_locked(const WindowRec& w);
// Adds to update regions; `children`: 0 by style, 1 all, -1 none.
void invalidate_locked(WindowRec& w, const Region& client, bool erase, int children);
void validate_locked(WindowRec& w, const Region& client, bool children);
// Moves the pixels of `source` (store coordinates) by (dx, dy).
void move_store_pixels(Surface& s, const Region& source, std::int32_t dx, std::int32_t dy);
void present_locked(WindowRec& w, const Region& client);
void restack_locked();
// A back end lost the shown pixels of `store` (store coordinates): the window's own thread shows
// them again from the backing store, which only that thread writes.
void expose_locked(WindowRec& top, const Region& store);
// Shows pending exposures of the thread's top-levels.
void present_exposed_locked(ThreadId thread);

// Input (input.cpp).
void queue_raw_input(RawInput in);
// Whether raw input waits for this thread to route it (lock held).
bool raw_input_for_locked(const ThreadQueue& q);
// Routes one raw event if there is one; returns false when the raw queue is empty.
bool route_one_raw_input();
void drop_window_input_state_locked(Wnd w); // the window is going away
// Puts the pointer at `screen` (already confined). Every mouse move made before it is stale:
// delivered afterwards it would put the pointer back, so it is dropped, and the next move is the
// placement's own (or the user's, relative to the new position).
bool place_pointer_locked(TPoint screen);
void post_input_locked(WindowRec& w, const Message& m);
Message make_message(Wnd w, Msg m, WParam wp, LParam lp);

// Thread-wide pending work check for waits (lock held).
bool has_pending_locked(ThreadQueue& q);
std::int64_t next_timer_due_locked(ThreadQueue& q); // INT64_MAX when none

// The process's own clipboard data (dialogs.cpp), for back ends serving other programs.
std::optional<std::vector<std::uint8_t>> clipboard_local(std::uint32_t format);

void clock_changed(); // a manual clock moved: wake waiters
bool clock_is_manual();
// Handles messages sent from other threads to the calling thread.
void handle_sent_messages(ThreadQueue& q);
// First window of the thread (tree order) with a pending update, 0 when none.
Wnd paint_candidate_locked(ThreadId thread);

} // namespace winsys::detail
