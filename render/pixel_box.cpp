/*
 * Turns a shape's floating-point extent into the clipped rectangle of whole pixels it samples,
 * reporting false for a non-finite bound or an empty result.
 */
#include "render/pixel_box.h"

#include "render/dib.h"
#include "util/int_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Far enough outside any surface, and inside the integer range.
constexpr double Far = 1e9;

} // namespace

bool ShapePixelBox(const TDIB& dib, double minX, double minY, double maxX, double maxY, TRect& box) {
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return false;
    const TRect clip = dib.GetClip();
    // Clamping comes before Round so that huge bounds still fit the integer type; an extent of 2.3
    // to 5.6 gives 3 and 6, that is pixels 3 to 5.
    auto lo = [](double v, std::int32_t limit) {
        return std::max(limit, Round(std::clamp(v, -Far, Far)) + 1);
    };
    auto hi = [](double v, std::int32_t limit) { return std::min(limit, Round(std::clamp(v, -Far, Far))); };
    box = TRect{lo(minX, clip.Left), lo(minY, clip.Top), hi(maxX, clip.Right), hi(maxY, clip.Bottom)};
    return box.Left < box.Right && box.Top < box.Bottom;
}
