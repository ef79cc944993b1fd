// A region: a set of pixels kept as y-x banded rectangles. Rectangles are sorted by top, then
// left; rectangles with the same top form a band and share its bottom; bands never overlap, and
// two touching bands with the same spans are merged. The form is canonical, so equality is a
// plain comparison and every operation is linear in the number of rectangles.
//
// A default region is empty and allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/geometry.h"
#include "winsys/api.h"

namespace winsys {

class WINSYS_API Region {
public:
    Region() = default;
    explicit Region(const TRect& r);
    // Union of any rectangles, overlapping or not.
    static Region from_rects(std::span<const TRect> rects);

    bool empty() const { return rects_.empty(); }
    const TRect& bounds() const { return bounds_; }
    std::span<const TRect> rects() const { return rects_; }
    std::size_t rect_count() const { return rects_.size(); }
    bool is_rect() const { return rects_.size() == 1; }
    bool contains(TPoint p) const;
    // True when the rectangle shares any pixel with the region.
    bool intersects(const TRect& r) const;
    bool contains_rect(const TRect& r) const;

    void clear();
    void offset(std::int32_t dx, std::int32_t dy);
    Region offset_by(std::int32_t dx, std::int32_t dy) const;

    Region& unite(const Region& other);
    Region& unite(const TRect& r);
    Region& intersect(const Region& other);
    Region& intersect(const TRect& r);
    Region& subtract(const Region& other);
    Region& subtract(const TRect& r);
    Region& exclusive_or(const Region& other);

    friend WINSYS_API Region operator|(const Region& a, const Region& b);
    friend WINSYS_API Region operator&(const Region& a, const Region& b);
    friend WINSYS_API Region operator-(const Region& a, const Region& b);
    friend WINSYS_API Region operator^(const Region& a, const Region& b);
    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

private:
    enum class Op { Union, Intersect, Subtract, Xor };
    static Region combine(const Region& a, const Region& b, Op op);
    template <typename OpFn>
    static Region sweep(const Region& a, const Region& b, OpFn fn);
    void update_bounds();

    std::vector<TRect> rects_;
    TRect bounds_;
};

// Intersection of two rectangles; an empty result is normalised to all zero.
WINSYS_API TRect intersect_rects(const TRect& a, const TRect& b);
WINSYS_API TRect union_rects(const TRect& a, const TRect& b);
inline bool rect_empty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

} // namespace winsys
