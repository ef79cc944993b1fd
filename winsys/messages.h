// Message numbers and parameter packing. Numbers follow the platform the control library was
// written for, so code that quotes a number (such as a private message at 36860) keeps it.
#pragma once

#include <cstdint>

#include "winsys/types.h"

namespace winsys::msg {
inline constexpr Msg Null = 0x0000;
inline constexpr Msg Create = 0x0001;    // lparam: const CreateParams*
inline constexpr Msg Destroy = 0x0002;   // children are still alive
inline constexpr Msg Move = 0x0003;      // lparam: client position in parent coordinates
inline constexpr Msg Size = 0x0005;      // lparam: width, height
inline constexpr Msg Activate = 0x0006;  // wparam: activate::*, lparam: the other window
inline constexpr Msg SetFocus = 0x0007;  // wparam: window that lost the focus
inline constexpr Msg KillFocus = 0x0008; // wparam: window that gets the focus
inline constexpr Msg Enable = 0x000A;
inline constexpr Msg SetText = 0x000C;
inline constexpr Msg Paint = 0x000F;
inline constexpr Msg Close = 0x0010;
inline constexpr Msg Quit = 0x0012;
inline constexpr Msg EraseBackground = 0x0014;
inline constexpr Msg ShowWindow = 0x0018;  // wparam: 1 shown, 0 hidden
inline constexpr Msg ActivateApp = 0x001C; // wparam: 1 the process became active, 0 it lost that
inline constexpr Msg CancelMode = 0x001F;
inline constexpr Msg SetCursor = 0x0020;     // wparam: window under the pointer, lparam: hit | message << 16
inline constexpr Msg MouseActivate = 0x0021; // wparam: top-level, lparam: hit | message << 16
inline constexpr Msg WindowPosChanged = 0x0047;
// wparam: window clicked, lparam: screen point (-1, -1 from the keyboard). Made by the default
// procedure from a right-button release; unanswered ones go to the parent.
inline constexpr Msg ContextMenu = 0x007B;
inline constexpr Msg NcDestroy = 0x0082;   // last message a window receives
inline constexpr Msg NcHitTest = 0x0084;   // lparam: screen point
inline constexpr Msg NcMouseMove = 0x00A0; // wparam: hit code, lparam: screen point
inline constexpr Msg NcLButtonDown = 0x00A1;
inline constexpr Msg NcLButtonUp = 0x00A2;
inline constexpr Msg NcLButtonDblClk = 0x00A3;
inline constexpr Msg NcRButtonDown = 0x00A4;
inline constexpr Msg NcRButtonUp = 0x00A5;
inline constexpr Msg NcRButtonDblClk = 0x00A6;
inline constexpr Msg NcMButtonDown = 0x00A7;
inline constexpr Msg NcMButtonUp = 0x00A8;
inline constexpr Msg NcMButtonDblClk = 0x00A9;
inline constexpr Msg NcXButtonDown = 0x00AB;
inline constexpr Msg NcXButtonUp = 0x00AC;
inline constexpr Msg NcXButtonDblClk = 0x00AD;
inline constexpr Msg KeyDown = 0x0100; // wparam: key code, lparam: repeat | scan << 16 | flags
inline constexpr Msg KeyUp = 0x0101;
inline constexpr Msg Char = 0x0102;       // wparam: UTF-16 unit
inline constexpr Msg SysKeyDown = 0x0104; // key with Alt held, or Alt itself
inline constexpr Msg SysKeyUp = 0x0105;
inline constexpr Msg SysChar = 0x0106;
inline constexpr Msg Command = 0x0111;
inline constexpr Msg Timer = 0x0113; // wparam: timer id
inline constexpr Msg Gesture = 0x0119;
inline constexpr Msg MouseMove = 0x0200; // wparam: mk:: flags, lparam: client point
inline constexpr Msg LButtonDown = 0x0201;
inline constexpr Msg LButtonUp = 0x0202;
inline constexpr Msg LButtonDblClk = 0x0203;
inline constexpr Msg RButtonDown = 0x0204;
inline constexpr Msg RButtonUp = 0x0205;
inline constexpr Msg RButtonDblClk = 0x0206;
inline constexpr Msg MButtonDown = 0x0207;
inline constexpr Msg MButtonUp = 0x0208;
inline constexpr Msg MButtonDblClk = 0x0209;
inline constexpr Msg MouseWheel = 0x020A;  // wparam: mk:: | delta << 16, lparam: screen point
inline constexpr Msg XButtonDown = 0x020B; // wparam: mk:: | (1 for X1, 2 for X2) << 16
inline constexpr Msg XButtonUp = 0x020C;
inline constexpr Msg XButtonDblClk = 0x020D;
inline constexpr Msg MouseHWheel = 0x020E;
inline constexpr Msg CaptureChanged = 0x0215; // lparam: window that takes the capture (or 0)
inline constexpr Msg Touch = 0x0240;          // wparam: count, lparam: touch input handle
inline constexpr Msg MouseHover = 0x02A1;
inline constexpr Msg MouseLeave = 0x02A3; // sent to the window the pointer left
// Not a platform message: the pointer came over the window (the pair of MouseLeave).
inline constexpr Msg MouseEnter = 0x0390;
inline constexpr Msg User = 0x0400;
inline constexpr Msg App = 0x8000;

inline constexpr Msg MouseFirst = MouseMove;
inline constexpr Msg MouseLast = MouseHWheel;
inline constexpr Msg KeyFirst = KeyDown;
inline constexpr Msg KeyLast = 0x0109;
} // namespace winsys::msg

namespace winsys {

// Button and modifier flags in the wparam of mouse messages.
namespace mk {
inline constexpr WParam LButton = 0x0001;
inline constexpr WParam RButton = 0x0002;
inline constexpr WParam Shift = 0x0004;
inline constexpr WParam Control = 0x0008;
inline constexpr WParam MButton = 0x0010;
inline constexpr WParam XButton1 = 0x0020;
inline constexpr WParam XButton2 = 0x0040;
} // namespace mk

namespace activate {
inline constexpr WParam Inactive = 0;
inline constexpr WParam Active = 1;
inline constexpr WParam ClickActive = 2;
} // namespace activate

// Key message lparam bits.
inline constexpr LParam kKeyExtended = 1 << 24;
inline constexpr LParam kKeyAltDown = 1 << 29;
inline constexpr LParam kKeyWasDown = 1 << 30;
inline constexpr LParam kKeyReleased = static_cast<LParam>(1u << 31);

// Points travel as two signed 16-bit halves, x in the low one.
constexpr LParam make_point_param(std::int32_t x, std::int32_t y) {
    return static_cast<LParam>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
constexpr std::int32_t param_x(LParam p) {
    return static_cast<std::int16_t>(p & 0xFFFF);
}
constexpr std::int32_t param_y(LParam p) {
    return static_cast<std::int16_t>((p >> 16) & 0xFFFF);
}
constexpr TPoint param_point(LParam p) {
    return TPoint{param_x(p), param_y(p)};
}
constexpr std::uint32_t make_long(std::uint32_t low, std::uint32_t high) {
    return (low & 0xFFFF) | ((high & 0xFFFF) << 16);
}
constexpr std::int32_t wheel_delta(WParam w) {
    return static_cast<std::int16_t>((w >> 16) & 0xFFFF);
}

} // namespace winsys
