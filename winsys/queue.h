// Per-thread message queues: posting from any thread, sending on the owning thread, peeking and
// getting with filters, waiting, dispatching, quitting, message timers, and thread hooks.
//
// Retrieval order on a thread: sent messages from other threads (handled inside the call),
// posted messages, input, paint messages, then timer messages. Messages for a window that was
// destroyed are never delivered.
#pragma once

#include <cstdint>
#include <functional>

#include "winsys/types.h"

namespace winsys {

// False for an invalid window (nothing is queued).
WINSYS_API bool post_message(Wnd window, Msg message, WParam wparam, LParam lparam);
// Queues a message with no window for the thread; false when the thread has no queue.
WINSYS_API bool post_thread_message(ThreadId thread, Msg message, WParam wparam, LParam lparam);
// Calls the window procedure. From another thread the call is carried to the window's thread and
// waits until that thread handles it (the waiting thread keeps handling messages sent to it).
// 0 for an invalid window.
WINSYS_API LResult send_message(Wnd window, Msg message, WParam wparam, LParam lparam);

namespace pm {
inline constexpr std::uint32_t NoRemove = 0;
inline constexpr std::uint32_t Remove = 1;
} // namespace pm

// Filters: window 0 = any message of the thread; min = max = 0 = any number.
WINSYS_API bool peek_message(Message& out, Wnd window, Msg min, Msg max, std::uint32_t remove);
// Waits for a message; false when it is msg::Quit.
WINSYS_API bool get_message(Message& out, Wnd window, Msg min, Msg max);
// Waits until a message is pending for the thread or the timeout passes (-1: no timeout).
// True when one is pending.
WINSYS_API bool wait_message(std::int32_t timeout_ms);
// Queues msg::Char for a key-down that carries a character. True when it did.
WINSYS_API bool translate_message(const Message& message);
WINSYS_API LResult dispatch_message(const Message& message);
// The `extra` of the message the calling thread's window procedure is handling: that of the
// dispatched message, 0 for a sent one; the outer value again once a nested call returns. 0
// outside any procedure.
WINSYS_API std::uintptr_t message_extra_info();
WINSYS_API void post_quit_message(int exit_code);
// Number of messages waiting for the calling thread (posted and input), for tests and loops.
WINSYS_API std::size_t pending_message_count();
// Removes queued messages for `window` in [min, max] and calls `keep` for each; a message the
// callback answers false for is dropped, true puts it back in its place. For purging.
WINSYS_API std::size_t remove_queued_messages(Wnd window, Msg min, Msg max,
                                              const std::function<bool(const Message&)>& keep);

// msg::Timer after `elapse_ms` and then every `elapse_ms`, for a window of the calling thread, on
// the injectable clock. Setting an existing id restarts it. Returns the id or 0.
WINSYS_API std::uintptr_t set_timer(Wnd window, std::uintptr_t id, std::uint32_t elapse_ms);
WINSYS_API bool kill_timer(Wnd window, std::uintptr_t id);

// Thread hooks, installed for the calling thread; they run on it.
using HookId = std::uint64_t;
// Sees every message a window procedure is about to receive (sent or dispatched).
using CallWindowProcHook = std::function<void(const Message&)>;
struct MouseHookInfo {
    TPoint pt; // screen
    Wnd window = 0;
    int hit_test = hit::Client;
    std::uintptr_t extra = 0;
};
// Sees every mouse message as it is retrieved; answering true discards it.
using MouseHook = std::function<bool(Msg message, const MouseHookInfo& info)>;
WINSYS_API HookId add_call_window_proc_hook(CallWindowProcHook hook);
WINSYS_API HookId add_mouse_hook(MouseHook hook);
WINSYS_API bool remove_hook(HookId id);

} // namespace winsys
