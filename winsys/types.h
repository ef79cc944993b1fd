// Basic types of the window system: handles, the message record, window procedures, style bits,
// hit-test codes and the plain pixel target that painting hands out.
#pragma once

#include <cstdint>

#include "util/geometry.h"
#include "winsys/api.h"

namespace winsys {

// Handles are never reused within a process, so a stale handle simply fails to resolve.
using Wnd = std::uintptr_t;
using Cursor = std::uintptr_t;
using Msg = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using ThreadId = std::uint64_t;

using WindowProc = LResult (*)(Wnd window, Msg message, WParam wparam, LParam lparam);

struct Message {
    Wnd window = 0;
    Msg message = 0;
    WParam wparam = 0;
    LParam lparam = 0;
    std::uint32_t time = 0;   // tick count in ms when the message was made
    TPoint pt;                // pointer position in screen coordinates at that time
    std::uintptr_t extra = 0; // key messages: the UTF-16 character; mouse: kTouchSignature when touch-made
};

// Mouse messages made from touch or pen carry this in `extra` (low byte free for the source id).
inline constexpr std::uintptr_t kTouchSignature = 0xFF515700;
inline constexpr std::uintptr_t kTouchSignatureMask = 0xFFFFFF00;
constexpr bool is_touch_extra(std::uintptr_t extra) {
    return (extra & kTouchSignatureMask) == kTouchSignature;
}

// A 32-bit top-down pixel buffer (memory bytes B, G, R, A). `pixels` points at pixel (0, 0) of the
// buffer; the window being drawn has its (0, 0) at `origin`; `clip` is the writable rectangle, in
// buffer coordinates.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    std::int32_t stride = 0; // bytes per row
    std::int32_t width = 0;
    std::int32_t height = 0;
    TPoint origin;
    TRect clip;

    std::uint32_t* row(std::int32_t y) const {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                static_cast<std::intptr_t>(y) * stride);
    }
};

// Window style bits (values of the platform the control library was written for).
namespace style {
inline constexpr std::uint32_t Popup = 0x80000000u;
inline constexpr std::uint32_t Child = 0x40000000u;
inline constexpr std::uint32_t Visible = 0x10000000u;
inline constexpr std::uint32_t Disabled = 0x08000000u;
inline constexpr std::uint32_t ClipSiblings = 0x04000000u;
inline constexpr std::uint32_t ClipChildren = 0x02000000u;
inline constexpr std::uint32_t TabStop = 0x00010000u;
} // namespace style

namespace ex_style {
inline constexpr std::uint32_t TopMost = 0x00000008u;
inline constexpr std::uint32_t AcceptFiles = 0x00000010u;
// With Layered: the window is click-through (input falls to what lies below).
inline constexpr std::uint32_t Transparent = 0x00000020u;
inline constexpr std::uint32_t ToolWindow = 0x00000080u;
inline constexpr std::uint32_t WindowEdge = 0x00000100u;
inline constexpr std::uint32_t AppWindow = 0x00040000u;
inline constexpr std::uint32_t Layered = 0x00080000u;
inline constexpr std::uint32_t NoActivate = 0x08000000u;
} // namespace ex_style

namespace class_style {
inline constexpr std::uint32_t DoubleClicks = 0x0008u;
inline constexpr std::uint32_t SaveBits = 0x0800u;
inline constexpr std::uint32_t DropShadow = 0x00020000u;
} // namespace class_style

// Answers to msg::NcHitTest.
namespace hit {
inline constexpr int Error = -2;
inline constexpr int Transparent = -1;
inline constexpr int Nowhere = 0;
inline constexpr int Client = 1;
inline constexpr int Caption = 2;
inline constexpr int SysMenu = 3;
inline constexpr int Left = 10;
inline constexpr int Right = 11;
inline constexpr int Top = 12;
inline constexpr int TopLeft = 13;
inline constexpr int TopRight = 14;
inline constexpr int Bottom = 15;
inline constexpr int BottomLeft = 16;
inline constexpr int BottomRight = 17;
inline constexpr int Border = 18;
} // namespace hit

// Answers to msg::MouseActivate.
namespace mouse_activate {
inline constexpr LResult Activate = 1;
inline constexpr LResult ActivateAndEat = 2;
inline constexpr LResult NoActivate = 3;
inline constexpr LResult NoActivateAndEat = 4;
} // namespace mouse_activate

} // namespace winsys
