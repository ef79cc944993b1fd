// The quick flags: one 32-bit word per quick control that steers painting, hit testing and
// scrolling. The control keeps the word, its canvas keeps a copy, and every change goes through
// the control's SetQuickFlags so that the control styles follow.
#pragma once

#include <cstdint>

#include "forms/control.h"
#include "winsys/types.h"

using TQuickFlags = std::uint32_t;

inline constexpr TQuickFlags qfNoFlicker = 0x0001;        // paint through an off-screen bitmap
inline constexpr TQuickFlags qfClipByRegion = 0x0002;     // paint once per clip rectangle
inline constexpr TQuickFlags qfKeepCanvasHandle = 0x0004; // canvas handle not set around paints
inline constexpr TQuickFlags qfTransparent = 0x0008;      // the parent paints the background first
inline constexpr TQuickFlags qfPaintRoot = 0x0010;        // owns a screen surface, paints descendants
inline constexpr TQuickFlags qfNotListed = 0x0020;        // no paint entry (no background entry)
inline constexpr TQuickFlags qfOverlay = 0x0040;          // front-most entry over its own children
inline constexpr TQuickFlags qfEraseBackground = 0x0080;  // erase requests handled normally
inline constexpr TQuickFlags qfDesignGrip = 0x0100;
inline constexpr TQuickFlags qfSolid = 0x0200; // hit by the mouse
inline constexpr TQuickFlags qfTouchHitTest = 0x0400;
inline constexpr TQuickFlags qfPreciseHitTest = 0x0800;
inline constexpr TQuickFlags qfNoScroll = 0x1000;   // not moved or measured with the content
inline constexpr TQuickFlags qfHotMargins = 0x2000; // hot rectangle includes the margins

// Flags of a paint entry.
inline constexpr std::uint32_t peWindowed = 1;    // a windowed descendant painted by recursion
inline constexpr std::uint32_t peBackground = 2;  // the owner's own background
inline constexpr std::uint32_t peOverlay = 4;     // the owner drawn over its children
inline constexpr std::uint32_t peNoOcclusion = 8; // hides nothing behind it
inline constexpr std::uint32_t peOverlayEntry = peBackground | peOverlay | peNoOcclusion;

// The control styles that follow the flags: transparency replaces opacity, and a control that is
// not solid takes no standard mouse events.
inline void ApplyQuickFlagStyles(TControlStyle& style, TQuickFlags flags) {
    style.Set(csQuickTransparent, (flags & qfTransparent) != 0);
    style.Set(csOpaque, (flags & qfTransparent) == 0);
    style.Set(csNoStdEvents, (flags & qfSolid) == 0);
}

// The window style that follows the flags: a paint root draws its quick children itself, so it
// must not be clipped by their windows.
inline std::uint32_t QuickWindowStyle(std::uint32_t style, TQuickFlags flags) {
    return (flags & qfPaintRoot) ? style & ~winsys::style::ClipChildren : style | winsys::style::ClipChildren;
}
