#include "util/geometry.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// The signed gap from one of a/b to one of c/d that is nearest and within limit, or 0.
std::int32_t NearestGap(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t limit) {
    std::int32_t best = 0;
    std::int64_t best_abs = static_cast<std::int64_t>(limit) + 1;
    for (std::int32_t from : {a, b})
        for (std::int32_t to : {c, d}) {
            const std::int64_t gap = static_cast<std::int64_t>(to) - from;
            if (std::llabs(gap) < best_abs) {
                best_abs = std::llabs(gap);
                best = static_cast<std::int32_t>(gap);
            }
        }
    return best;
}

} // namespace

void SnapRect(TRect& Moving, const TRect& Target, std::int32_t& DX, std::int32_t& DY) {
    DX = DX < 0 ? 0 : NearestGap(Moving.Left, Moving.Right, Target.Left, Target.Right, DX);
    DY = DY < 0 ? 0 : NearestGap(Moving.Top, Moving.Bottom, Target.Top, Target.Bottom, DY);
    OffsetRect(Moving, DX, DY);
}
