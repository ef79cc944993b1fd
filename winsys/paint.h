// Painting: update regions, invalidation and validation, the paint cycle with begin/end-paint,
// direct drawing outside a paint message, scrolling, layered windows and window regions.
//
// Every top-level window has a 32-bit backing store; a window paints into the part of it that
// belongs to the window. Use: answer msg::Paint with begin_paint, draw into the target within
// the clip, end_paint. The back end shows what end_paint finished.
//
// A window's visible region is its rectangle (and window region) cut by its ancestors, minus the
// siblings above it and, with style::ClipChildren, minus its visible children. Update regions
// are kept within it.
#pragma once

#include <cstdint>

#include "winsys/region.h"
#include "winsys/types.h"

namespace winsys {

// Rectangles and regions are in the window's client coordinates; nullptr means the whole window.
// Children: with style::ClipChildren on the window they are left alone, otherwise the parts of
// them inside the area are invalidated too (redraw flags choose explicitly).
WINSYS_API bool invalidate_rect(Wnd window, const TRect* rect, bool erase);
WINSYS_API bool invalidate_region(Wnd window, const Region& region, bool erase);
WINSYS_API bool validate_rect(Wnd window, const TRect* rect);
WINSYS_API bool validate_region(Wnd window, const Region& region);

namespace rdw {
inline constexpr std::uint32_t Invalidate = 0x0001;
inline constexpr std::uint32_t Erase = 0x0004;
inline constexpr std::uint32_t Validate = 0x0008;
inline constexpr std::uint32_t NoErase = 0x0020;
inline constexpr std::uint32_t NoChildren = 0x0040;
inline constexpr std::uint32_t AllChildren = 0x0080;
inline constexpr std::uint32_t UpdateNow = 0x0100;
} // namespace rdw
WINSYS_API bool redraw_window(Wnd window, const TRect* rect, const Region* region, std::uint32_t flags);

// The pending update region (client coordinates); false when empty.
WINSYS_API bool get_update_region(Wnd window, Region& out);
WINSYS_API TRect get_update_rect(Wnd window);
// Sends msg::Paint to the window (and its children with updates) now, if it has an update.
WINSYS_API bool update_window(Wnd window);
// The visible region of the window in its client coordinates (empty when hidden).
WINSYS_API Region visible_region(Wnd window);

struct PaintInfo {
    Region clip;        // client coordinates: update region ∩ visible region
    TRect clip_box;     // bounding box of clip
    bool erase = false; // the invalidation asked for the background to be erased
    PixelTarget target; // the top-level's backing store, origin at the window, clip = clip_box
};

// Takes the update region (the window becomes valid) and hands out the target. When the update
// asked for erasing, msg::EraseBackground is sent first (`erase` stays true when it answers 0).
// False for an invalid or hidden window (the update is still taken).
WINSYS_API bool begin_paint(Wnd window, PaintInfo& info);
// Shows the painted area.
WINSYS_API void end_paint(Wnd window, const PaintInfo& info);

// Drawing outside a paint message: the target covers the visible region.
WINSYS_API bool begin_draw(Wnd window, PaintInfo& info);
WINSYS_API void end_draw(Wnd window, const PaintInfo& info);

namespace sw {
inline constexpr std::uint32_t ScrollChildren = 0x0001;
inline constexpr std::uint32_t Invalidate = 0x0002;
inline constexpr std::uint32_t Erase = 0x0004;
} // namespace sw
// Moves the pixels of `scroll` (whole window when nullptr) by (dx, dy) within `clip` (whole window
// when nullptr) and the visible region; the pending update region inside moves along. The part
// that nothing was moved into is returned in `uncovered` (when given) and invalidated with
// sw::Invalidate. With sw::ScrollChildren children inside move too.
WINSYS_API bool scroll_window(Wnd window, std::int32_t dx, std::int32_t dy, const TRect* scroll,
                              const TRect* clip, Region* uncovered, std::uint32_t flags);

// Layered top-levels: the backing store's alpha (premultiplied) is used when `per_pixel_alpha`,
// and everything is multiplied by `opacity` (255 opaque). Requires ex_style::Layered.
WINSYS_API bool set_layered_attributes(Wnd window, std::uint8_t opacity, bool per_pixel_alpha);
WINSYS_API bool layered_attributes(Wnd window, std::uint8_t& opacity, bool& per_pixel_alpha);

// A window region limits where the window exists (drawing, input, composition). Client
// coordinates; nullptr removes it.
WINSYS_API bool set_window_region(Wnd window, const Region* region, bool redraw);
WINSYS_API bool get_window_region(Wnd window, Region& out);

} // namespace winsys
