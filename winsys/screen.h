// The screen: monitors with bounds, work areas and densities, the desktop, the display refresh
// and desktop composition.
#pragma once

#include <cstdint>
#include <vector>

#include "winsys/types.h"

namespace winsys {

struct Monitor {
    TRect bounds;
    TRect work_area;
    std::int32_t dpi_x = 96;
    std::int32_t dpi_y = 96;
    bool primary = false;
};

// The primary monitor first.
WINSYS_API std::vector<Monitor> monitors();
// Index into monitors() of the monitor holding the point, or, with `nearest`, the closest one;
// -1 when none.
WINSYS_API int monitor_from_point(TPoint screen, bool nearest);
WINSYS_API int monitor_from_rect(const TRect& screen, bool nearest);
// Bounding box of all monitors.
WINSYS_API TRect desktop_rect();
// Work area of the primary monitor.
WINSYS_API TRect desktop_work_area();

// Refresh period of the display in milliseconds, 0 when unknown.
WINSYS_API double refresh_period_ms();
// For aligning work with the refresh: the period and the time of the last vertical blank in
// performance-counter units (clock.h). False when the display does not report them.
struct VBlankTiming {
    std::int64_t period = 0;
    std::int64_t last_vblank = 0;
};
WINSYS_API bool vblank_timing(VBlankTiming& out);

// 1 desktop composition on, 0 off, -1 cannot be told.
WINSYS_API int composition_state();

} // namespace winsys
