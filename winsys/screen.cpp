/*
 * Answers questions about monitors, the desktop and the refresh rate from what the active back end
 * reports. The core lock is held just for the back-end call, and the geometry is then worked out
 * on a returned copy of the monitor list. An index given out here therefore refers to the layout
 * at the time of the call.
 */
#include "winsys/screen.h"

#include <limits>

#include "winsys/clock.h"
#include "winsys/core.h"

namespace winsys {

using namespace detail;

std::vector<Monitor> monitors() {
    Core& c = core();
    Lock lock(c.m);
    return c.backend->monitors();
}

namespace {

// Squared distance from the point to the nearest pixel of a rectangle whose Right and Bottom lie
// outside it, hence the + 1. For a 1920 by 1080 rectangle at the origin, (1930, -3) gives 11 * 11
// + 3 * 3 = 130.
std::int64_t distance2(const TRect& r, TPoint p) {
    const std::int64_t dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
    const std::int64_t dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
    return dx * dx + dy * dy;
}

} // namespace

int monitor_from_point(TPoint screen, bool nearest) {
    const auto list = monitors();
    int best = -1;
    std::int64_t best_d = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (list[i].bounds.Contains(screen)) return i;
        const std::int64_t d = distance2(list[i].bounds, screen);
        if (nearest && d < best_d) best = i, best_d = d;
    }
    return best;
}

int monitor_from_rect(const TRect& screen, bool nearest) {
    const auto list = monitors();
    int best = -1;
    std::int64_t best_area = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const TRect r = intersect_rects(list[i].bounds, screen);
        const std::int64_t area = static_cast<std::int64_t>(r.Width()) * r.Height();
        // Only a real overlap beats the starting area of 0, and a tie keeps the lower index.
        if (area > best_area) best = i, best_area = area;
    }
    if (best >= 0 || !nearest) return best;
    return monitor_from_point(TPoint{(screen.Left + screen.Right) / 2, (screen.Top + screen.Bottom) / 2},
                              true);
}

TRect desktop_rect() {
    TRect r;
    for (const Monitor& m : monitors()) r = union_rects(r, m.bounds);
    return r;
}

TRect desktop_work_area() {
    const auto list = monitors();
    return list.empty() ? TRect{} : list.front().work_area;
}

double refresh_period_ms() {
    Core& c = core();
    Lock lock(c.m);
    const double hz = c.backend->refresh_hz();
    return hz > 0 ? 1000.0 / hz : 0.0;
}

bool vblank_timing(VBlankTiming& out) {
    const double period_ms = refresh_period_ms();
    if (period_ms <= 0) return false;
    // Neither back end reports real blank times, so blanks are taken to fall on whole periods
    // of the counter: a steady phase is what callers align to.
    const std::int64_t freq = performance_frequency();
    out.period = static_cast<std::int64_t>(static_cast<double>(freq) * period_ms / 1000.0);
    if (out.period <= 0) return false;
    const std::int64_t now = performance_counter();
    // Rounds down to a whole period: with 20,000 ticks per period, a counter of 1,234,567 gives
    // 1,220,000.
    out.last_vblank = now - now % out.period;
    return true;
}

int composition_state() {
    Core& c = core();
    Lock lock(c.m);
    return c.backend->composition();
}

} // namespace winsys
