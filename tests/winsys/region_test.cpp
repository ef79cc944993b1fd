#include "winsys/region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using winsys::Region;

// Reference: a pixel grid, to check every operation against plain set logic.
struct Grid {
    static constexpr int N = 40;
    bool px[N][N] = {};
    explicit Grid(const Region& r) {
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) px[y][x] = r.contains(TPoint{x, y});
    }
};

Region random_region(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> pos(0, 35), size(1, 12);
    std::vector<TRect> rects;
    for (int i = 0; i < count; ++i) rects.push_back(Bounds(pos(rng), pos(rng), size(rng), size(rng)));
    return Region::from_rects(rects);
}

// Bands must be sorted, non-overlapping, spans inside a band sorted and apart, and touching
// bands with equal spans merged: that is what makes equality a plain comparison.
void expect_canonical(const Region& r) {
    const auto rects = r.rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TRect& a = rects[i];
        ASSERT_LT(a.Left, a.Right);
        ASSERT_LT(a.Top, a.Bottom);
        if (i + 1 < rects.size()) {
            const TRect& b = rects[i + 1];
            if (b.Top == a.Top) {
                ASSERT_EQ(b.Bottom, a.Bottom);
                ASSERT_GT(b.Left, a.Right); // apart, never touching
            } else {
                ASSERT_GE(b.Top, a.Bottom);
            }
        }
    }
}

TEST(Region, OperationsMatchPixelSets) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const Region a = random_region(rng, 1 + round % 9);
        const Region b = random_region(rng, 1 + round % 5);
        const Grid ga(a), gb(b);
        struct Case {
            Region result;
            bool (*op)(bool, bool);
        } cases[] = {
            {a | b, [](bool x, bool y) { return x || y; }},
            {a & b, [](bool x, bool y) { return x && y; }},
            {a - b, [](bool x, bool y) { return x && !y; }},
            {a ^ b, [](bool x, bool y) { return x != y; }},
        };
        for (const Case& c : cases) {
            expect_canonical(c.result);
            const Grid g(c.result);
            for (int y = 0; y < Grid::N; ++y)
                for (int x = 0; x < Grid::N; ++x)
                    ASSERT_EQ(g.px[y][x], c.op(ga.px[y][x], gb.px[y][x]))
                        << "round " << round << " at " << x << "," << y;
        }
    }
}

TEST(Region, EqualityIsIndependentOfHowTheSetWasBuilt) {
    // The same L shape from different pieces.
    const Region a = Region(Rect(0, 0, 10, 5)) | Region(Rect(0, 5, 5, 10));
    const Region b = Region(Rect(0, 0, 5, 10)) | Region(Rect(5, 0, 10, 5));
    const Region c = Region(Rect(0, 0, 10, 10)) - Region(Rect(5, 5, 10, 10));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a.rect_count(), 2u);
    // Two rectangles touching side by side make one.
    EXPECT_TRUE((Region(Rect(0, 0, 5, 5)) | Region(Rect(5, 0, 9, 5))).is_rect());
    EXPECT_NE(a, Region(Rect(0, 0, 10, 10)));
}

TEST(Region, BoundsOffsetAndQueries) {
    Region r = Region(Rect(2, 3, 6, 7)) | Region(Rect(20, 1, 25, 4));
    EXPECT_EQ(r.bounds(), Rect(2, 1, 25, 7));
    r.offset(-2, 10);
    EXPECT_EQ(r.bounds(), Rect(0, 11, 23, 17));
    EXPECT_TRUE(r.contains(TPoint{0, 13}));
    EXPECT_FALSE(r.contains(TPoint{4, 13})); // right edge is exclusive
    EXPECT_TRUE(r.intersects(Rect(3, 16, 30, 30)));
    EXPECT_FALSE(r.intersects(Rect(5, 11, 18, 30)));
    EXPECT_TRUE(r.contains_rect(Rect(19, 11, 23, 14)));
    EXPECT_FALSE(r.contains_rect(Rect(0, 11, 23, 14)));
}

TEST(Region, MovingTheWholePlaneSaturatesInsteadOfWrapping) {
    // "Everything", as callers write it, moved by a window position.
    Region all(Rect(-2147483647, -2147483647, 2147483647, 2147483647));
    all.offset(-100, 50);
    EXPECT_EQ(all.bounds(), Rect(-2147483647 - 1, -2147483647 + 50, 2147483647 - 100, 2147483647));
    EXPECT_TRUE(all.contains(TPoint{0, 0}));
    // Pushed past the edge it keeps what is left, canonical.
    Region strip = Region(Rect(2147483600, 0, 2147483640, 10)) | Region(Rect(0, 20, 10, 30));
    strip.offset(100, 0);
    EXPECT_EQ(strip, Region(Rect(100, 20, 110, 30)));
}

TEST(Region, EmptyInputs) {
    const Region e;
    const Region r(Rect(0, 0, 4, 4));
    EXPECT_TRUE(Region(Rect(5, 5, 5, 9)).empty()); // zero width
    EXPECT_TRUE(Region(Rect(5, 5, 2, 9)).empty()); // inverted
    EXPECT_EQ(e | r, r);
    EXPECT_TRUE((e & r).empty());
    EXPECT_EQ(r - e, r);
    EXPECT_TRUE((r - r).empty());
    EXPECT_EQ((r - r).bounds(), TRect{});
    EXPECT_EQ(r ^ r, e);
}

} // namespace
