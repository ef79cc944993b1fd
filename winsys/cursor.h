// The mouse cursor: standard shapes, ARGB cursors with a hot spot, the show/hide counter,
// position, confinement and the shadow setting.
#pragma once

#include <cstdint>
#include <optional>

#include "winsys/types.h"

namespace winsys {

enum class StandardCursor {
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
    AppStarting,
    Help,
};

// Shared handles, never destroyed.
WINSYS_API Cursor standard_cursor(StandardCursor shape);
// From premultiplied BGRA pixels (rows of width × 4 bytes, `stride` bytes apart); 0 on bad input.
WINSYS_API Cursor create_argb_cursor(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                     std::int32_t stride, TPoint hot_spot);
// False for standard cursors and unknown handles; the cursor in use reverts to the arrow.
WINSYS_API bool destroy_cursor(Cursor cursor);
struct CursorInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    TPoint hot_spot;
    bool standard = false;
};
WINSYS_API std::optional<CursorInfo> cursor_info(Cursor cursor);

// Sets the shape shown now; returns the previous one.
WINSYS_API Cursor set_cursor(Cursor cursor);
WINSYS_API Cursor current_cursor();
// Counter: shown while ≥ 0, starting at 0. Returns the new count.
WINSYS_API int show_cursor(bool show);
WINSYS_API bool cursor_visible();

WINSYS_API TPoint cursor_pos();
// Moves the pointer (within the confinement); the window under it (or the capture) gets the
// move. Moves made before it are stale and never delivered, so the next move is this one or the
// user's, relative to the new position.
WINSYS_API bool set_cursor_pos(TPoint screen);
// Keeps the pointer inside the rectangle (screen); nullptr frees it.
WINSYS_API bool clip_cursor(const TRect* rect);
// The confinement, or the whole desktop when none.
WINSYS_API TRect cursor_clip();

// Whether cursors are drawn with a shadow (a user setting of the desktop).
WINSYS_API bool cursor_shadow();
// The size of the platform's standard cursors.
WINSYS_API TSize standard_cursor_size();

} // namespace winsys
