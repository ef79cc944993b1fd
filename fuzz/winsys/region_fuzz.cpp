// Region operations on arbitrary rectangles: results stay canonical and, on a small grid, equal
// the plain set operations; huge coordinates (callers pass "everything") must not overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "winsys/region.h"

namespace {

using winsys::Region;

// Input bytes are handed out as a stream that turns to zeros once it runs out, so even an empty
// input yields two regions and an offset.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    // A plain coordinate is 0 to 23, which makes rectangles overlap and touch often. A huge one
    // takes its kind from b % 4: either extreme, a value from -126 to 126, or one built from two
    // bytes.
    std::int32_t coord(bool huge) {
        const std::uint8_t b = byte();
        if (!huge) return b % 24;
        switch (b % 4) {
        case 0:
            return -2147483647;
        case 1:
            return 2147483647;
        case 2:
            return static_cast<std::int32_t>(b) - 128;
        default:
            return static_cast<std::int32_t>((b << 24) | (byte() << 16));
        }
    }
};

void check_canonical(const Region& r) {
    const auto rects = r.rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TRect& a = rects[i];
        if (!(a.Left < a.Right && a.Top < a.Bottom)) std::abort();
        if (i + 1 < rects.size()) {
            const TRect& b = rects[i + 1];
            // Rectangles of one band share top and bottom and need a gap between them: 0..5
            // followed by 5..9 should have been merged. The next band may start at a's bottom, not
            // above it.
            if (b.Top == a.Top ? (b.Bottom != a.Bottom || b.Left <= a.Right) : b.Top < a.Bottom) std::abort();
        }
    }
}

Region build(Reader& in, bool huge) {
    std::vector<TRect> rects(in.byte() % 8);
    // Braces fix the order of the four reads. Nothing sorts them, so Left may exceed Right.
    for (TRect& r : rects) r = TRect{in.coord(huge), in.coord(huge), in.coord(huge), in.coord(huge)};
    return Region::from_rects(rects);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const bool huge = (in.byte() & 1) != 0;
    const Region a = build(in, huge), b = build(in, huge);
    const Region results[4] = {a | b, a & b, a - b, a ^ b};
    for (const Region& r : results) check_canonical(r);
    Region moved = a;
    // A signed byte times 16777216 spans -2147483648 to 2130706432, which still fits 32 bits.
    moved.offset(static_cast<std::int8_t>(in.byte()) * 16777216,
                 static_cast<std::int8_t>(in.byte()) * 16777216);
    check_canonical(moved);
    if (!huge) {
        // One step beyond the 0..23 coordinates on both sides, so points outside are tested too.
        for (std::int32_t y = -1; y < 25; ++y)
            for (std::int32_t x = -1; x < 25; ++x) {
                const bool pa = a.contains(TPoint{x, y}), pb = b.contains(TPoint{x, y});
                if (results[0].contains(TPoint{x, y}) != (pa || pb)) std::abort();
                if (results[1].contains(TPoint{x, y}) != (pa && pb)) std::abort();
                if (results[2].contains(TPoint{x, y}) != (pa && !pb)) std::abort();
                if (results[3].contains(TPoint{x, y}) != (pa != pb)) std::abort();
            }
        if ((results[2] | (a & b)) != a) std::abort();
    }
    return 0;
}
