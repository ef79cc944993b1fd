// Windows: classes with window procedures, creation and destruction, the window tree with
// z-order, visibility, position and size, parent and owner, embedding into a native window of
// another program, and message-only windows.
//
// Use: register a class once, create windows of it, and drive them from the creating thread's
// message loop (queue.h). Only top-level windows (and windows embedded into a native parent) are
// surfaces of the back end; child windows live inside their top-level's surface.
// Coordinates: a child's bounds are in its parent's client coordinates, a top-level's in screen
// coordinates. Windows have no frame of their own: window and client area are the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/types.h"

namespace winsys {

struct WindowClass {
    std::u16string name;
    WindowProc proc = nullptr;
    std::uint32_t style = 0; // class_style::*
    Cursor cursor = 0;       // shown over the client area by the default procedure; 0: keep
};

// False when a class of that name exists already or the procedure is missing.
WINSYS_API bool register_class(const WindowClass& cls);
// False when unknown or while windows of the class exist.
WINSYS_API bool unregister_class(std::u16string_view name);
WINSYS_API std::optional<WindowClass> find_class(std::u16string_view name);

struct CreateParams {
    std::u16string_view class_name;
    std::u16string_view title;
    std::uint32_t style = 0;    // style::*
    std::uint32_t ex_style = 0; // ex_style::*
    TRect bounds;               // in the parent's client coordinates, or screen for top-levels
    Wnd parent = 0;             // makes a child window (style::Child is implied)
    Wnd owner = 0;              // top-levels: kept above the owner, destroyed with it
    bool message_only = false;  // never shown, never gets input: only messages
    void* user_data = nullptr;  // available to the procedure from msg::Create on
};

// Returns 0 when the class is unknown, the parent is invalid, or the procedure refused
// msg::Create (answered -1).
WINSYS_API Wnd create_window(const CreateParams& params);
// Destroys the window, its children and the windows it owns (Destroy, then NcDestroy, children
// before the parent receives NcDestroy). Queued messages for them are dropped. Must run on the
// window's thread; false otherwise or for an invalid handle.
WINSYS_API bool destroy_window(Wnd window);

WINSYS_API bool is_window(Wnd window);
WINSYS_API bool is_message_only(Wnd window);
// The window and all its ancestors have style::Visible.
WINSYS_API bool is_window_visible(Wnd window);
WINSYS_API bool is_window_enabled(Wnd window);
// Returns whether the window was disabled before.
WINSYS_API bool enable_window(Wnd window, bool enable);

enum class Show { Hide, Show, ShowNoActivate };
// Returns whether the window was visible before.
WINSYS_API bool show_window(Wnd window, Show how);

// Insert-after values for set_window_pos.
namespace place {
inline constexpr Wnd Top = 0;
inline constexpr Wnd Bottom = 1;
inline constexpr Wnd TopMost = static_cast<Wnd>(-1);
inline constexpr Wnd NoTopMost = static_cast<Wnd>(-2);
} // namespace place

namespace swp {
inline constexpr std::uint32_t NoSize = 0x0001;
inline constexpr std::uint32_t NoMove = 0x0002;
inline constexpr std::uint32_t NoZOrder = 0x0004;
inline constexpr std::uint32_t NoRedraw = 0x0008;
inline constexpr std::uint32_t NoActivate = 0x0010;
inline constexpr std::uint32_t FrameChanged = 0x0020;
inline constexpr std::uint32_t ShowWindow = 0x0040;
inline constexpr std::uint32_t HideWindow = 0x0080;
inline constexpr std::uint32_t NoCopyBits = 0x0100;
inline constexpr std::uint32_t NoOwnerZOrder = 0x0200;
} // namespace swp

// Moves, sizes and restacks. Areas that become visible are invalidated (unless NoRedraw); without
// NoCopyBits the pixels of a window that only moves are carried along and only what they cannot
// fill is invalidated.
WINSYS_API bool set_window_pos(Wnd window, Wnd insert_after, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::uint32_t flags);
WINSYS_API bool move_window(Wnd window, const TRect& bounds, bool repaint);

// Bounds in the parent's client coordinates (screen for top-levels).
WINSYS_API TRect window_bounds(Wnd window);
// Bounds in screen coordinates.
WINSYS_API TRect window_rect(Wnd window);
// (0, 0, width, height).
WINSYS_API TRect client_rect(Wnd window);
WINSYS_API TPoint client_to_screen(Wnd window, TPoint p);
WINSYS_API TPoint screen_to_client(Wnd window, TPoint p);
// Maps a point from one window's client coordinates to another's (0 = screen).
WINSYS_API TPoint map_point(Wnd from, Wnd to, TPoint p);

WINSYS_API Wnd parent_window(Wnd window);
// Makes the window a child of `parent` (0: a top-level). Returns the old parent (the window itself
// when it was a top-level), or 0 on failure: when `parent` is the window or one of its
// descendants, or lives on another thread.
WINSYS_API Wnd set_parent(Wnd window, Wnd parent);
WINSYS_API Wnd owner_window(Wnd window);
// The top-level window that holds the window (the window itself for a top-level).
WINSYS_API Wnd root_window(Wnd window);
WINSYS_API bool is_child(Wnd parent, Wnd window); // any depth
// Children from the top of the z-order down.
WINSYS_API std::vector<Wnd> child_windows(Wnd window);
// Top-level windows from the top of the z-order down (message-only windows excluded).
WINSYS_API std::vector<Wnd> top_level_windows();
// The deepest visible, enabled-or-not window under a screen point that does not answer
// hit::Transparent, asking the calling thread's windows as input routing does (other threads'
// windows count as solid); 0 when none.
WINSYS_API Wnd window_from_point(TPoint screen);
// The direct child of `parent` under a client point, or `parent` itself, or 0 outside it.
WINSYS_API Wnd child_window_from_point(Wnd parent, TPoint client);

WINSYS_API std::uint32_t window_style(Wnd window);
WINSYS_API std::uint32_t window_ex_style(Wnd window);
// Changing style::ClipChildren, ex_style::Layered/Transparent/TopMost takes effect at once.
WINSYS_API bool set_window_style(Wnd window, std::uint32_t style);
WINSYS_API bool set_window_ex_style(Wnd window, std::uint32_t ex_style);

WINSYS_API bool set_window_text(Wnd window, std::u16string_view text);
WINSYS_API std::u16string window_text(Wnd window);
WINSYS_API std::u16string window_class_name(Wnd window);

WINSYS_API bool set_user_data(Wnd window, void* data);
WINSYS_API void* user_data(Wnd window);
// Replaces the window's procedure; returns the old one (nullptr on failure).
WINSYS_API WindowProc set_window_proc(Wnd window, WindowProc proc);
WINSYS_API WindowProc window_proc(Wnd window);
// The behaviour every window has unless its procedure answers first.
WINSYS_API LResult default_window_proc(Wnd window, Msg message, WParam wparam, LParam lparam);

WINSYS_API ThreadId window_thread(Wnd window);
WINSYS_API ThreadId current_thread_id();

// Makes a top-level window a child surface of a native window of another program (an X window
// id on X11). 0 returns it to the desktop. False where the back end has no native windows.
WINSYS_API bool embed_in_native(Wnd window, std::uint64_t native_parent);
// The back end's own id of a top-level's surface (X window id), 0 when none.
WINSYS_API std::uint64_t native_handle(Wnd window);

} // namespace winsys
