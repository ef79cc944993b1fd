#include "util/composition.h"
#include "util/geometry.h"
#include "util/int_math.h"
#include "util/paths.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. Anything off the tie goes to the
// nearest integer.
TEST(IntMath, RoundHalvesToEven) {
    const std::pair<double, int> cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},  {-0.5, 0},
                                            {-1.5, -2}, {2.4999, 2}, {-2.6, -3}};
    for (auto [in, out] : cases) EXPECT_EQ(Round(in), out) << in;
}

// The product must be held wider than 64 bits, or kMax * 1000 / 2000 would overflow before the
// division. Quotients are cut towards zero (-30 / 4 gives -7), results out of range are held at
// the nearest limit, and a zero divisor gives 0. Dividing kMin by -1 is one past kMax, so it is
// held there.
TEST(IntMath, MulDiv64) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t a, b, c, out;
    };
    const Case cases[] = {
        {10, 3, 4, 7},
        {-10, 3, 4, -7},
        {10, -3, -4, 7},
        {kMax, kMax, kMax, kMax},
        {kMax, 1000, 2000, kMax / 2},
        {std::int64_t{1} << 62, 8, 2, kMax},
        {kMin, 1, -1, kMax},
        {kMin, 2, 1, kMin},
        {5, 5, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv64(c.a, c.b, c.c), c.out) << c.a << " " << c.b << " " << c.c;
}

TEST(IntMath, DivMod) {
    struct Case {
        std::uint32_t a, b, q, r;
    };
    const Case cases[] = {{17, 5, 3, 2}, {0xFFFFFFFF, 0x10000, 0xFFFF, 0xFFFF}, {4, 9, 0, 4}, {7, 0, 0, 7}};
    for (const Case& c : cases) {
        // Both start at 1 so that an expected 0 proves the output was written. A zero divisor does
        // not trap: the quotient is 0 and the remainder is the dividend.
        std::uint32_t q = 1, r = 1;
        DivMod(c.a, c.b, q, r);
        EXPECT_EQ(q, c.q) << c.a << " / " << c.b;
        EXPECT_EQ(r, c.r) << c.a << " % " << c.b;
    }
}

TEST(IntMath, MinClampAndThrees) {
    EXPECT_EQ(Min(3, -4), -4);
    EXPECT_EQ(Clamp(5, 0, 10), 5);
    EXPECT_EQ(Clamp(-1, 0, 10), 0);
    EXPECT_EQ(Clamp(11, 0, 10), 10);
    EXPECT_EQ(Clamp(5, 10, 0), 0) << "crossed bounds give the upper one";
    EXPECT_FLOAT_EQ(Min3(0.5f, -1.25f, 3.0f), -1.25f);
    EXPECT_FLOAT_EQ(Max3(0.5f, -1.25f, 3.0f), 3.0f);
    EXPECT_DOUBLE_EQ(Max3(7.0, 2.0, 7.5), 7.5);
}

// Angles turn counterclockwise as seen on a screen, where y grows downwards, so (0, -1) is a
// quarter turn. The positive x axis gives a full turn rather than 0, which a caller comparing
// against zero must allow for.
TEST(IntMath, VectorAngle) {
    struct Case {
        double x, y, angle;
    };
    const Case cases[] = {
        {0, 1, 1.5 * kPi}, {0, -1, 0.5 * kPi},  {-1, 0, kPi},
        {1, 0, 2 * kPi},   {1, -1, 0.25 * kPi}, {-1, 1, 1.25 * kPi},
    };
    for (const Case& c : cases) EXPECT_NEAR(VectorAngle(c.x, c.y), c.angle, 1e-12) << c.x << ", " << c.y;
}

// Rectangles that merely share an edge do not overlap: one starting at x = 10 misses another
// ending at 10.
TEST(Rects, OverlapIsStrict) {
    const TRect a = Rect(0, 0, 10, 10);
    struct Case {
        TRect b;
        bool overlap;
    };
    const Case cases[] = {
        {Rect(10, 0, 20, 10), false}, {Rect(0, 10, 10, 20), false}, {Rect(9, 9, 20, 20), true},
        {Rect(2, 2, 3, 3), true},     {Rect(-5, -5, 15, 15), true}, {Rect(-3, 2, 0, 4), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsOverlap(a, c.b), c.overlap)
            << c.b.Left << "," << c.b.Top << "," << c.b.Right << "," << c.b.Bottom;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(RectsOverlap(c.b, a), c.overlap);
    }
}

TEST(Rects, SizeEmptyOffsetInflate) {
    TRect r = Rect(1, 2, 11, 7);
    EXPECT_EQ(RectWidth(r), 10);
    EXPECT_EQ(RectHeight(r), 5);
    EXPECT_FALSE(IsRectEmpty(r));
    EXPECT_TRUE(IsRectEmpty(Rect(1, 2, 1, 7)));
    // A bottom above the top counts as empty too, not just a zero width or height.
    EXPECT_TRUE(IsRectEmpty(Rect(1, 2, 11, 0)));
    OffsetRect(r, -1, 3);
    EXPECT_EQ(r, Rect(0, 5, 10, 10));
    // Each amount applies to both sides of its axis: 2 widens the rectangle by 4 in total, and -1
    // takes 2 off its height.
    InflateRect(r, 2, -1);
    EXPECT_EQ(r, Rect(-2, 6, 12, 9));
}

// dx and dy go in as the greatest distance to snap over and come back as the shift applied, 0 for
// an axis that did not move. The axes are handled separately, so a rectangle can dock in x while
// far away in y. A gap equal to the reach still snaps, as 21 to 18 does with a reach of 3.
TEST(Rects, SnapRect) {
    struct Case {
        TRect moving, target;
        int dx, dy;
        TRect moved;
        int out_dx, out_dy;
    };
    const Case cases[] = {
        // right edge 5 short of the target's left edge: docks beside it
        {Rect(0, 0, 10, 10), Rect(15, 40, 25, 50), 6, 6, Rect(5, 0, 15, 10), 5, 0},
        // too far on both axes
        {Rect(0, 0, 10, 10), Rect(15, 40, 25, 50), 4, 6, Rect(0, 0, 10, 10), 0, 0},
        // the nearest pair of edges wins, here right against left
        {Rect(0, 0, 10, 10), Rect(12, 0, 13, 10), 5, 5, Rect(2, 0, 12, 10), 2, 0},
        // shifting left and up
        {Rect(20, 21, 30, 31), Rect(0, 0, 18, 18), 3, 3, Rect(18, 18, 28, 28), -2, -3},
        // left edges lined up
        {Rect(3, 100, 13, 110), Rect(0, 0, 50, 50), 4, 4, Rect(0, 100, 10, 110), -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moving.Left << "," << c.moving.Top << " to " << c.target.Left
                                        << "," << c.target.Top);
        // SnapRect changes its first argument in place, and the table entries are const, so it
        // works on copies.
        TRect moving = c.moving;
        int dx = c.dx, dy = c.dy;
        SnapRect(moving, c.target, dx, dy);
        EXPECT_EQ(moving, c.moved);
        EXPECT_EQ(dx, c.out_dx);
        EXPECT_EQ(dy, c.out_dy);
    }
}

TEST(Paths, TrailingSeparatorAndParts) {
    EXPECT_EQ(IncludeTrailingBackslash(u""), u"/");
    EXPECT_EQ(IncludeTrailingBackslash(u"/opt/x"), u"/opt/x/");
    EXPECT_EQ(IncludeTrailingBackslash(u"/opt/x/"), u"/opt/x/");
    // The directory part keeps its separator, so joining it to the file name restores the path.
    EXPECT_EQ(ExtractFilePath(u"/opt/x/lib.so"), u"/opt/x/");
    EXPECT_EQ(ExtractFilePath(u"lib.so"), u"");
    EXPECT_EQ(ExtractFileName(u"/opt/x/lib.so"), u"lib.so");
    EXPECT_EQ(ExtractFileExt(u"/opt/x/lib.tar.gz"), u".gz");
    // A dot in a directory name is no extension; the search stays within the last path component.
    // ChangeFileExt below therefore appends here instead of cutting at x.d.
    EXPECT_EQ(ExtractFileExt(u"/opt/x.d/lib"), u"");
    EXPECT_EQ(ChangeFileExt(u"/opt/x.d/lib", u".so"), u"/opt/x.d/lib.so");
    // The new ending is attached as given and need not begin with a dot.
    EXPECT_EQ(ChangeFileExt(u"/opt/lib.dll", u"_x64.so"), u"/opt/lib_x64.so");
}

// Stores the arguments it receives so the test can see that they were forwarded. The two calls
// return different results, and neither is the NotImplemented given when nothing is bound, so a
// result that is not passed through is noticed.
class FakeCompositor : public TCompositionService {
public:
    bool IsEnabled() override { return true; }
    TCompositionResult EnableBlurBehind(std::uintptr_t Window, bool Enable, bool, std::uintptr_t) override {
        window = Window;
        enabled = Enable;
        return TCompositionResult::Done;
    }
    TCompositionResult ExtendFrame(std::uintptr_t Window, const TMargins& Margins) override {
        window = Window;
        top = Margins.Top;
        return TCompositionResult::Failed;
    }
    std::uintptr_t window = 0;
    bool enabled = false;
    int top = 0;
};

TEST(Composition, NotAvailableUntilAServiceIsBound) {
    EXPECT_FALSE(IsCompositionEnabled());
    EXPECT_EQ(EnableBlurBehind(1, true, false, 0), TCompositionResult::NotImplemented);
    EXPECT_EQ(ExtendFrame(1, TMargins{}), TCompositionResult::NotImplemented);

    FakeCompositor fake;
    // Only a pointer to the local object is handed over, so it must be unbound before the test
    // returns.
    BindCompositionService(&fake);
    EXPECT_TRUE(IsCompositionEnabled());
    EXPECT_EQ(EnableBlurBehind(7, true, false, 0), TCompositionResult::Done);
    EXPECT_EQ(fake.window, 7u);
    EXPECT_TRUE(fake.enabled);
    EXPECT_EQ(ExtendFrame(9, TMargins{0, 0, 12, 0}), TCompositionResult::Failed);
    EXPECT_EQ(fake.top, 12);
    BindCompositionService(nullptr);
    EXPECT_FALSE(IsCompositionEnabled());
}

} // namespace
