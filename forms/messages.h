// Messages the framework sends to controls: the window system's messages, control
// notifications (CM_) in a private range above them, and the window messages handed back to
// the control they arrived at (CN_: the window message plus CN_BASE).
#pragma once

#include <cstdint>

#include "winsys/messages.h"

struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// Window messages keep the window system's numbers (winsys::msg); the framework adds the
// context-menu request, which it raises itself after a right-button release.
constexpr std::uint32_t WM_CONTEXTMENU = 0x007B; // lparam: screen point, wparam: 0

// Control notifications.
constexpr std::uint32_t CM_BASE = 0xA000;
constexpr std::uint32_t CM_DIALOGKEY = CM_BASE + 1;  // wparam: key code
constexpr std::uint32_t CM_DIALOGCHAR = CM_BASE + 2; // wparam: character, lparam: key data
constexpr std::uint32_t CM_PARENTFONTCHANGED = CM_BASE + 3;
constexpr std::uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 4;
constexpr std::uint32_t CM_HITTEST = CM_BASE + 5;        // lparam: client point; answer 0 to let it through
constexpr std::uint32_t CM_VISIBLECHANGED = CM_BASE + 6; // wparam: 1 shown
constexpr std::uint32_t CM_ENABLEDCHANGED = CM_BASE + 7;
constexpr std::uint32_t CM_COLORCHANGED = CM_BASE + 8;
constexpr std::uint32_t CM_FONTCHANGED = CM_BASE + 9;
constexpr std::uint32_t CM_CURSORCHANGED = CM_BASE + 10;
constexpr std::uint32_t CM_TEXTCHANGED = CM_BASE + 11;
constexpr std::uint32_t CM_MOUSEENTER = CM_BASE + 12;
constexpr std::uint32_t CM_MOUSELEAVE = CM_BASE + 13;
constexpr std::uint32_t CM_SHOWHINTCHANGED = CM_BASE + 14;
constexpr std::uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 15;
constexpr std::uint32_t CM_CONTROLCHANGE = CM_BASE + 16; // wparam: the child, lparam: 1 inserted, 0 removed
constexpr std::uint32_t CM_RELEASE = CM_BASE + 17;       // posted: the form frees itself
// wparam: the child; lparam: 1 inserted, 0 removed, 2 moved in the z-order. Sent before the change.
constexpr std::uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 18;

// Key messages offered to the windowed control that received them before its own key handling,
// so that it can claim a key (answer non-zero); wparam and lparam as in the key message.
constexpr std::uint32_t CN_BASE = 0xBC00;
constexpr std::uint32_t CN_KEYDOWN = CN_BASE + winsys::msg::KeyDown;
constexpr std::uint32_t CN_KEYUP = CN_BASE + winsys::msg::KeyUp;
constexpr std::uint32_t CN_SYSKEYDOWN = CN_BASE + winsys::msg::SysKeyDown;
constexpr std::uint32_t CN_SYSKEYUP = CN_BASE + winsys::msg::SysKeyUp;
