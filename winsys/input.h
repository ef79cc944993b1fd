// Input state: mouse capture, keyboard focus, activation, key state, double-click settings and
// touch input records.
//
// Mouse messages go to the capture window when there is one, else to the window under the
// pointer (msg::NcHitTest decides; hit::Transparent passes the point on to what lies below, and a
// layered click-through window never gets them). A press on a window first asks it for
// msg::MouseActivate; windows with ex_style::NoActivate are never activated by it. Key messages go
// to the focus window.
#pragma once

#include <cstdint>

#include "winsys/types.h"

namespace winsys {

// Returns the previous capture window. The window losing capture gets msg::CaptureChanged.
WINSYS_API Wnd set_capture(Wnd window);
WINSYS_API bool release_capture();
WINSYS_API Wnd capture_window();

// Returns the previous focus window (0 when none, or when the window is invalid or disabled and
// nothing changed). Kill/SetFocus messages go out; 0 takes the focus away.
WINSYS_API Wnd set_focus(Wnd window);
WINSYS_API Wnd focus_window();
// Activates a top-level (the one holding `window`); returns the previous active one.
WINSYS_API Wnd set_active_window(Wnd window);
WINSYS_API Wnd active_window();

// Bit 15: down; bit 0: toggled. Key codes as in keys.h (left and right modifiers apart, the
// plain ones tell whether either is down). key_state follows the messages retrieved so far;
// async_key_state is the state right now.
WINSYS_API std::int16_t key_state(int vk);
WINSYS_API std::int16_t async_key_state(int vk);

// Two presses of a button on the same window within the time and box make a double click
// (windows of classes with class_style::DoubleClicks).
WINSYS_API std::uint32_t double_click_time();
WINSYS_API void set_double_click_time(std::uint32_t ms);
WINSYS_API TSize double_click_size();

// Touch input records carried by msg::Touch (wparam = count, lparam = handle).
namespace touch {
inline constexpr std::uint32_t Move = 0x0001;
inline constexpr std::uint32_t Down = 0x0002;
inline constexpr std::uint32_t Up = 0x0004;
inline constexpr std::uint32_t InRange = 0x0008;
inline constexpr std::uint32_t Primary = 0x0010;
inline constexpr std::uint32_t MaskContact = 0x0004; // cx and cy are given
} // namespace touch

struct TouchInput {
    std::int32_t x = 0; // hundredths of a pixel, screen
    std::int32_t y = 0;
    std::uint32_t id = 0;
    std::uint32_t flags = 0; // touch::*
    std::uint32_t mask = 0;
    std::uint32_t time = 0;
    std::uint32_t cx = 0; // contact size, hundredths of a pixel
    std::uint32_t cy = 0;
};

// Windows get msg::Touch only after registering; others get mouse messages made from touch.
WINSYS_API bool register_touch_window(Wnd window, bool enable);
WINSYS_API bool is_touch_window(Wnd window);
// Copies up to `count` records of the message; false for an unknown or closed handle.
WINSYS_API bool touch_input_info(LParam handle, std::uint32_t count, TouchInput* out);
WINSYS_API bool close_touch_input_handle(LParam handle);

} // namespace winsys
