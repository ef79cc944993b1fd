/*
 * Does set algebra on pixel areas stored as sorted bands of rectangles. The set operations go
 * through combine, which picks a truth function, and sweep, which walks the bands of both inputs
 * from top to bottom and lets combine_spans work out the x intervals of each strip. Sweep also
 * joins equal neighbouring strips, which keeps the form canonical for comparison. The cached
 * bounds_ must follow each change of rects_, because the queries and shortcuts test it first.
 */
#include "winsys/region.h"

#include <algorithm>
#include <limits>

namespace winsys {

namespace {

// Half open: x1 belongs to the span, x2 does not.
struct Span {
    std::int32_t x1;
    std::int32_t x2;
};

// One band of a region: rects[first, last) share top and bottom.
struct BandCursor {
    // Borrowed, so the region must outlive the cursor and stay unchanged while it is in use.
    const std::vector<TRect>* rects;
    std::size_t first = 0;
    std::size_t last = 0;

    // The accessors below index the vector, so they may be called only while this is false.
    bool done() const { return first >= rects->size(); }
    std::int32_t top() const { return (*rects)[first].Top; }
    std::int32_t bottom() const { return (*rects)[first].Bottom; }
    // Comparing tops is enough, since two different bands cannot start at the same y. It must run
    // once before `last` is used; next() repeats it for each later band.
    void find_end() {
        last = first;
        while (last < rects->size() && (*rects)[last].Top == (*rects)[first].Top) ++last;
    }
    void next() {
        first = last;
        if (!done()) find_end();
    }
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Writes the spans where op(in a, in b) holds. Input spans are sorted and never touch, so a
// single sweep over the edges decides each x interval.
template <typename OpFn>
void combine_spans(const TRect* a, std::size_t na, const TRect* b, std::size_t nb, OpFn op,
                   std::vector<Span>& out) {
    // Example, subtracting [5,15) from [0,10): at 0 the result turns on, at 5 it turns off and
    // [0,5) is written, and at 10 and 15 it stays off. The function must give false for (false,
    // false), or the last span would not be closed.
    std::size_t ia = 0, ib = 0; // edge indices: even = left edge of span i/2, odd = right edge
    bool in_a = false, in_b = false, in = false;
    std::int32_t start = 0;
    const std::size_t ea = na * 2, eb = nb * 2;
    while (ia < ea || ib < eb) {
        const std::int32_t xa = ia < ea ? ((ia & 1) ? a[ia / 2].Right : a[ia / 2].Left) : kMax;
        const std::int32_t xb = ib < eb ? ((ib & 1) ? b[ib / 2].Right : b[ib / 2].Left) : kMax;
        const std::int32_t x = std::min(xa, xb);
        // Both tests run, so edges at the same x are taken in one step. In a union, [0,10) and
        // [10,20) then give one span [0,20), not two that touch.
        if (xa == x) {
            in_a = !in_a;
            ++ia;
        }
        if (xb == x) {
            in_b = !in_b;
            ++ib;
        }
        const bool now = op(in_a, in_b);
        if (now != in) {
            if (now) {
                start = x;
            } else if (x > start) {
                out.push_back({start, x});
            }
            in = now;
        }
    }
}

} // namespace

TRect intersect_rects(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Rectangles that merely share an edge count as disjoint: right 10 against left 10 leaves no
    // width.
    if (rect_empty(r)) return TRect{};
    return r;
}

// Gives the bounding box, not the exact union: {0,0,10,10} and {20,20,30,30} give {0,0,30,30}. An
// empty input is ignored so that its coordinates do not stretch the box.
TRect union_rects(const TRect& a, const TRect& b) {
    if (rect_empty(a)) return rect_empty(b) ? TRect{} : b;
    if (rect_empty(b)) return a;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

Region::Region(const TRect& r) {
    if (!rect_empty(r)) {
        rects_.push_back(r);
        bounds_ = r;
    }
}

Region Region::from_rects(std::span<const TRect> rects) {
    // Divide and conquer keeps building a region from n rectangles at n log n.
    if (rects.empty()) return Region{};
    if (rects.size() == 1) return Region(rects[0]);
    // With two or more rectangles both halves are non-empty and smaller, so the recursion ends: 5
    // splits into 2 and 3.
    const std::size_t half = rects.size() / 2;
    return combine(from_rects(rects.first(half)), from_rects(rects.subspan(half)), Op::Union);
}

bool Region::contains(TPoint p) const {
    if (!bounds_.Contains(p)) return false;
    // First rect whose bottom is below p.Y: bands are sorted by top and do not overlap.
    auto it =
        std::partition_point(rects_.begin(), rects_.end(), [&](const TRect& r) { return r.Bottom <= p.Y; });
    // Stays within the one band that can hold p.Y. Its rectangles are sorted by left, so a point
    // left of the current one lies in a gap: with [0,10) and [20,30), x = 15 stops at the second.
    for (; it != rects_.end() && it->Top <= p.Y; ++it) {
        if (p.X < it->Left) return false;
        if (p.X < it->Right) return true;
    }
    return false;
}

bool Region::intersects(const TRect& r) const {
    if (rect_empty(intersect_rects(bounds_, r))) return false;
    for (const TRect& x : rects_) {
        // Tops are in rising order, so the rest start below `r` too.
        if (x.Top >= r.Bottom) break;
        if (!rect_empty(intersect_rects(x, r))) return true;
    }
    return false;
}

bool Region::contains_rect(const TRect& r) const {
    if (rect_empty(r)) return true;
    // The rectangle is covered when nothing of it remains after removing the region. This also
    // works when several rectangles cover it together.
    return (Region(r) - *this).empty();
}

void Region::clear() {
    rects_.clear();
    bounds_ = TRect{};
}

namespace {

// Callers pass "everything" as rectangles near the int32 limits; moving those saturates instead
// of wrapping round.
std::int32_t moved(std::int32_t v, std::int32_t d, bool& clamped) {
    // Added in 64 bits so the sum cannot overflow: 2147483640 + 100 becomes 2147483647. `clamped`
    // is set but not reset, so one flag gathers the result of many calls.
    const std::int64_t r = static_cast<std::int64_t>(v) + d;
    const std::int64_t c = std::clamp<std::int64_t>(r, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    clamped = clamped || c != r;
    return static_cast<std::int32_t>(c);
}

} // namespace

// An equal shift keeps the order, the gaps and the bands, so the rectangles can be moved in place
// and only the bounds need refreshing. That no longer holds once a coordinate was clamped.
void Region::offset(std::int32_t dx, std::int32_t dy) {
    if (rects_.empty() || (dx == 0 && dy == 0)) return;
    bool saturated = false;
    for (TRect& r : rects_) {
        r = TRect{moved(r.Left, dx, saturated), moved(r.Top, dy, saturated), moved(r.Right, dx, saturated),
                  moved(r.Bottom, dy, saturated)};
    }
    if (saturated) {
        // Clamping may have squeezed rectangles empty or made bands touch: rebuild.
        std::vector<TRect> rects;
        for (const TRect& r : rects_)
            if (!rect_empty(r)) rects.push_back(r);
        *this = from_rects(rects);
        return;
    }
    update_bounds();
}

Region Region::offset_by(std::int32_t dx, std::int32_t dy) const {
    Region r = *this;
    r.offset(dx, dy);
    return r;
}

Region& Region::unite(const Region& other) {
    if (other.empty()) return *this;
    if (empty()) return *this = other;
    // combine builds a separate region before the assignment, so `other` may be this same object.
    return *this = combine(*this, other, Op::Union);
}
Region& Region::unite(const TRect& r) {
    return unite(Region(r));
}
Region& Region::intersect(const Region& other) {
    if (empty() || other.empty()) {
        clear();
        return *this;
    }
    return *this = combine(*this, other, Op::Intersect);
}
Region& Region::intersect(const TRect& r) {
    if (empty()) return *this;
    // Fast path: a rectangle that holds the whole region changes nothing.
    if (r.Left <= bounds_.Left && r.Top <= bounds_.Top && r.Right >= bounds_.Right &&
        r.Bottom >= bounds_.Bottom)
        return *this;
    return intersect(Region(r));
}
Region& Region::subtract(const Region& other) {
    if (empty() || other.empty()) return *this;
    // Disjoint bounds leave nothing to remove, which saves the sweep.
    if (rect_empty(intersect_rects(bounds_, other.bounds_))) return *this;
    return *this = combine(*this, other, Op::Subtract);
}
Region& Region::subtract(const TRect& r) {
    return subtract(Region(r));
}
Region& Region::exclusive_or(const Region& other) {
    return *this = combine(*this, other, Op::Xor);
}

Region operator|(const Region& a, const Region& b) {
    // Works on a copy of `a`, so both operands stay as they are and the shortcuts of the member
    // function apply.
    return Region(a).unite(b);
}
Region operator&(const Region& a, const Region& b) {
    return Region(a).intersect(b);
}
Region operator-(const Region& a, const Region& b) {
    return Region(a).subtract(b);
}
Region operator^(const Region& a, const Region& b) {
    return Region::combine(a, b, Region::Op::Xor);
}

Region Region::combine(const Region& a, const Region& b, Op op) {
    // One instantiation per operation keeps the edge sweep free of a switch per edge.
    switch (op) {
    case Op::Union:
        return sweep(a, b, [](bool x, bool y) { return x || y; });
    case Op::Intersect:
        return sweep(a, b, [](bool x, bool y) { return x && y; });
    case Op::Subtract:
        return sweep(a, b, [](bool x, bool y) { return x && !y; });
    case Op::Xor:
        break;
    }
    return sweep(a, b, [](bool x, bool y) { return x != y; });
}

// Cuts the plane at each y where a band starts or ends and solves each strip on its own. Example,
// the union of {0,0,10,10} and {0,5,10,15}: strips 0-5, 5-10 and 10-15 each give the span [0,10),
// so the first rectangle is extended twice and the result is {0,0,10,15}.
template <typename OpFn>
Region Region::sweep(const Region& a, const Region& b, OpFn fn) {
    Region out;
    out.rects_.reserve(a.rects_.size() + b.rects_.size());
    BandCursor ca{&a.rects_}, cb{&b.rects_};
    if (!ca.done()) ca.find_end();
    if (!cb.done()) cb.find_end();
    std::vector<Span> spans;
    std::size_t prev_band = 0, prev_end = 0; // last emitted band in out.rects_
    bool have_prev = false;
    std::int32_t y = std::min(ca.done() ? kMax : ca.top(), cb.done() ? kMax : cb.top());
    while (!ca.done() || !cb.done()) {
        // A band that ended at or above y has been passed already, so its top alone shows whether
        // it covers this strip.
        const bool a_in = !ca.done() && ca.top() <= y;
        const bool b_in = !cb.done() && cb.top() <= y;
        // The next y where either input changes.
        std::int32_t y2 = kMax;
        if (!ca.done()) y2 = std::min(y2, a_in ? ca.bottom() : ca.top());
        if (!cb.done()) y2 = std::min(y2, b_in ? cb.bottom() : cb.top());
        if (a_in || b_in) {
            spans.clear();
            // An input with no band here takes part as zero spans, so the truth function sees
            // false for it.
            combine_spans(a_in ? &a.rects_[ca.first] : nullptr, a_in ? ca.last - ca.first : 0,
                          b_in ? &b.rects_[cb.first] : nullptr, b_in ? cb.last - cb.first : 0, fn, spans);
            if (!spans.empty()) {
                bool merged = false;
                // Strips are joined if they touch, have equally many spans and agree in each edge.
                // Without this, equal areas could be stored differently and operator== would fail.
                if (have_prev && out.rects_[prev_band].Bottom == y && prev_end - prev_band == spans.size()) {
                    merged = true;
                    for (std::size_t i = 0; i < spans.size(); ++i) {
                        const TRect& r = out.rects_[prev_band + i];
                        if (r.Left != spans[i].x1 || r.Right != spans[i].x2) {
                            merged = false;
                            break;
                        }
                    }
                }
                if (merged) {
                    for (std::size_t i = prev_band; i < prev_end; ++i) out.rects_[i].Bottom = y2;
                } else {
                    prev_band = out.rects_.size();
                    for (const Span& s : spans) out.rects_.push_back(TRect{s.x1, y, s.x2, y2});
                    prev_end = out.rects_.size();
                    have_prev = true;
                }
            }
        }
        y = y2;
        if (!ca.done() && ca.bottom() <= y) ca.next();
        if (!cb.done() && cb.bottom() <= y) cb.next();
        // Jumps over a gap that neither input covers: at y = 20 with the next tops at 40 and 30,
        // the sweep goes on at 30.
        if (!ca.done() && !cb.done() && ca.top() > y && cb.top() > y)
            y = std::min(ca.top(), cb.top());
        else if (!ca.done() && cb.done() && ca.top() > y)
            y = ca.top();
        else if (ca.done() && !cb.done() && cb.top() > y)
            y = cb.top();
    }
    out.update_bounds();
    return out;
}

void Region::update_bounds() {
    if (rects_.empty()) {
        bounds_ = TRect{};
        return;
    }
    // The sorted bands give top and bottom from the first and last rectangle. Left and right need
    // the full scan, since any band may be the widest.
    TRect b{kMax, rects_.front().Top, std::numeric_limits<std::int32_t>::min(), rects_.back().Bottom};
    for (const TRect& r : rects_) {
        b.Left = std::min(b.Left, r.Left);
        b.Right = std::max(b.Right, r.Right);
    }
    bounds_ = b;
}

} // namespace winsys
