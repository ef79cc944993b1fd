/*
 * Draws anti-aliased discs, glows, ramps and patterned rings in white on black surfaces and reads
 * the blue byte back as coverage. Each surface starts black, so a non-zero pixel is one that the
 * drawing has touched. Expected coverage is worked out on a scale of 0 to 256 and goes through
 * ByteOf before it is compared with a stored byte. The soft edge of a disc has two formulas, an
 * estimate from squared distances for radii from 2 to 32 and the distance itself for the others.
 */
#include "render/disc_aa.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr TPixelColor White = 0xFFFFFFFF;

// Radii on both sides of the switch between the two rasterisations.
const float DiscRadii[] = {0.5f, 1.5f, 4, 10, 31.5f, 40};

TEST(DiscAA, CentreIsFullAndNothingBeyondTheRadius) {
    for (float r : DiscRadii) {
        for (float opacity : {1.0f, 0.5f}) {
            auto dib = BlackSurface(100, 100);
            DiscAA(*dib, 50, 50, 0, r, White, opacity);
            // Only radii of 1 and more reach full coverage at the centre; for 0.5 the test asks
            // just for something above 0.
            const int full = static_cast<int>(std::lround(r >= 1 ? 256 * opacity : 0));
            if (r >= 1) {
                EXPECT_EQ(Blue(*dib, 50, 50), ByteOf(full)) << r << " " << opacity;
            }
            EXPECT_GT(Blue(*dib, 50, 50), 0) << r;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    if (std::hypot(x - 50.0, y - 50.0) >= r) {
                        // The rim counts as outside: at a distance of exactly r nothing is drawn.
                        EXPECT_EQ(dib->Pixels(x, y), 0u) << r << " at " << x << "," << y;
                    }
        }
    }
}

TEST(DiscAA, EdgeRampsOverOnePixelInsideTheRadius) {
    for (float r : {10.0f, 40.0f}) {
        auto dib = BlackSurface(100, 100);
        DiscAA(*dib, 50, 50, 0, r, White, 1);
        // One pixel inside the rim: full with the exact distance, 1 - 1/(2r) with the estimate.
        const int expected =
            r > 32 ? 255 : ByteOf(static_cast<int>(std::lround((2 * r - 1) / (2 * r) * 256)));
        EXPECT_EQ(Blue(*dib, 50 + static_cast<int>(r) - 1, 50), expected) << r;
        EXPECT_EQ(Blue(*dib, 50, 50 - static_cast<int>(r) + 1), expected) << r;
        // Half a pixel inside the rim: about half covered.
        auto off = BlackSurface(100, 100);
        // The shifted centre puts the tested pixel at a distance of r - 0.5. The exact distance
        // gives 128, the estimate for radius 10 gives 9.75 / 20 * 256, about 125, hence the
        // tolerance.
        DiscAA(*off, 50, 50.5f, 0, r, White, 1);
        EXPECT_NEAR(Blue(*off, 50, 50 + static_cast<int>(r)), 128, 6) << r;
    }
}

TEST(DiscAA, IsSymmetricAboutItsCentre) {
    for (float r : DiscRadii) {
        auto dib = BlackSurface(90, 90);
        DiscAA(*dib, 45, 45, r > 3 ? r / 2 : 0, r, White, 1);
        // The mirror image of x is 90 - x, so row and column 0 have no partner on the surface.
        for (int y = 1; y < 90; ++y)
            for (int x = 1; x < 90; ++x) {
                ASSERT_EQ(dib->Pixels(x, y), dib->Pixels(90 - x, y)) << r << " at " << x << "," << y;
                ASSERT_EQ(dib->Pixels(x, y), dib->Pixels(y, x)) << r << " at " << x << "," << y;
            }
    }
}

TEST(DiscAA, RingLeavesItsHoleAndRampsItsInnerEdge) {
    for (float r : {12.0f, 40.0f}) {
        auto dib = BlackSurface(100, 100);
        DiscAA(*dib, 50, 50, 6, r, White, 1);
        EXPECT_EQ(dib->Pixels(50, 50), 0u) << r;
        EXPECT_EQ(dib->Pixels(54, 50), 0u) << r; // inside inner - 1
        // The inner edge rises from 0 at a distance of 5 to full at 6, where the estimate already
        // gives (36 - 25) / 10 = 1.1 and is cut to 1.
        EXPECT_EQ(Blue(*dib, 56, 50), 255) << r; // at inner
        EXPECT_EQ(Blue(*dib, 58, 50), 255) << r;
    }
}

TEST(DiscAA, EveryPixelFollowsItsRasterisation) {
    struct Case {
        float cx, cy, inner, radius, opacity;
    };
    // First-order estimate from radius 2 to 32, exact distance outside; off-centre and ring cases.
    const Case cases[] = {{20, 20, 0, 1.5f, 1},     {20.5f, 19.3f, 0, 3, 1}, {21.2f, 20.7f, 0, 10, 0.6f},
                          {20.3f, 20.1f, 5, 12, 1}, {20, 20, 0, 33, 1},      {19.6f, 20.4f, 14, 38, 0.8f}};
    for (const Case& c : cases) {
        auto dib = BlackSurface(41, 41);
        DiscAA(*dib, c.cx, c.cy, c.inner, c.radius, White, c.opacity);
        const bool firstOrder = c.radius >= 2 && c.radius <= 32;
        // Where the inner ramp begins. The lower bound keeps the division by e finite when inner
        // is close to 1.
        const double e = std::max(c.inner - 1.0, 1.0 / 1024);
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                const double d2 = (x - c.cx) * (x - c.cx) + (y - c.cy) * (y - c.cy), d = std::sqrt(d2);
                // (r * r - d2) / 2r equals (r - d)(r + d) / 2r, which is close to r - d near the
                // rim and needs no square root.
                double cov = firstOrder ? (c.radius * c.radius - d2) * 0.5 / c.radius : c.radius - d;
                cov = std::clamp(cov, 0.0, 1.0);
                // The hole uses the same ramp turned round. With inner 5 and d 4.5 the estimate
                // gives 4.25 / 8 = 0.53 against an exact 0.5.
                if (c.inner > 1) cov *= std::clamp(firstOrder ? (d2 - e * e) * 0.5 / e : d - e, 0.0, 1.0);
                const int expected = ByteOf(static_cast<int>(std::lround(cov * c.opacity * 256)));
                ASSERT_NEAR(Blue(*dib, x, y), expected, 1) << c.radius << " at " << x << "," << y;
            }
    }
    // A radius far beyond the surface covers the whole clip.
    auto huge = BlackSurface(8, 8);
    // The square of 1e20 no longer fits in a float, yet the pixels must come out full.
    DiscAA(*huge, 4, 4, 0, 1e20f, White, 1);
    EXPECT_EQ(Blue(*huge, 0, 0), 255);
    EXPECT_EQ(Blue(*huge, 7, 7), 255);
}

TEST(DiscAA, StaysInsideTheClipAndIgnoresBadInput) {
    auto dib = BlackSurface(40, 40);
    dib->SetClip(TRect{10, 10, 20, 20});
    // The farthest pixel of the clip, (10, 10), is 14.1 from the centre and so within the radius;
    // each pixel of the clip must therefore be non-zero.
    DiscAA(*dib, 20, 20, 0, 15, White, 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(dib->Pixels(x, y) != 0, x >= 10 && x < 20 && y >= 10 && y < 20) << x << "," << y;
    auto clean = BlackSurface(40, 40);
    // The five calls share one surface, which must stay black. An infinite radius draws nothing,
    // unlike the huge finite one that fills the clip.
    DiscAA(*clean, NAN, 20, 0, 5, White, 1);
    DiscAA(*clean, 20, 20, 0, INFINITY, White, 1);
    DiscAA(*clean, 20, 20, 0, -3, White, 1);
    DiscAA(*clean, 1e30f, 20, 0, 5, White, 1);
    DiscAA(*clean, 20, 20, 0, 5, White, 0);
    EXPECT_EQ(CountNonZero(*clean), 0);
}

TEST(GlowRing, FadesFromTheInnerCircleToNothingAtTheRadius) {
    for (float strength : {0.0f, 4.0f, 30.0f}) {
        auto dib = BlackSurface(80, 80);
        GlowRing(*dib, 40, 40, 10, 30, White, 1, strength);
        EXPECT_EQ(dib->Pixels(40, 40), 0u) << strength;
        EXPECT_EQ(dib->Pixels(40 + 8, 40), 0u) << strength;
        EXPECT_EQ(Blue(*dib, 40 + 10, 40), 255) << strength;
        // Above any byte value, so the first comparison holds; from then on a pixel brighter than
        // its inner neighbour fails.
        int previous = 256;
        for (int x = 50; x <= 70; ++x) {
            EXPECT_LE(Blue(*dib, x, 40), previous) << strength << " at " << x;
            previous = Blue(*dib, x, 40);
        }
        EXPECT_EQ(dib->Pixels(40 + 31, 40), 0u);
        EXPECT_EQ(dib->Pixels(40, 40 - 31), 0u);
    }
    // A stronger glow falls off faster.
    auto weak = BlackSurface(80, 80), strong = BlackSurface(80, 80);
    GlowRing(*weak, 40, 40, 10, 30, White, 1, 1);
    GlowRing(*strong, 40, 40, 10, 30, White, 1, 50);
    EXPECT_GT(Blue(*weak, 60, 40), Blue(*strong, 60, 40));
    auto none = BlackSurface(20, 20);
    // Equal radii and a negative strength draw nothing, whereas strength 0 above is a valid glow.
    GlowRing(*none, 10, 10, 5, 5, White, 1, 2);
    GlowRing(*none, 10, 10, 2, 8, White, 1, -1);
    EXPECT_EQ(CountNonZero(*none), 0);
}

TEST(RadialRampRing, GrowsFromTheInnerRadiusAndKeepsTheHoleEmpty) {
    for (bool steep : {false, true}) {
        auto dib = BlackSurface(80, 80);
        RadialRampRing(*dib, 40, 40, 10, 30, White, 1, steep);
        // The ramp starts from 0 on the inner radius itself, so column 50 is still black.
        for (int x = 40; x <= 50; ++x) EXPECT_EQ(dib->Pixels(x, 40), 0u) << steep << " at " << x;
        int previous = 0;
        for (int x = 51; x <= 69; ++x) {
            EXPECT_GE(Blue(*dib, x, 40), previous) << steep << " at " << x;
            previous = Blue(*dib, x, 40);
        }
        EXPECT_EQ(dib->Pixels(70, 40), 0u);
    }
    auto linear = BlackSurface(80, 80), steep = BlackSurface(80, 80);
    RadialRampRing(*linear, 40, 40, 10, 30, White, 1, false);
    RadialRampRing(*steep, 40, 40, 10, 30, White, 1, true);
    // Column 60 is halfway out: the linear ramp gives 0.5 * 256 = 128, and 16 is 256 times 0.5 to
    // the fourth power.
    EXPECT_EQ(Blue(*linear, 60, 40), ByteOf(128));
    EXPECT_EQ(Blue(*steep, 60, 40), ByteOf(16));
}

// Counts runs of covered samples around the circle of radius r.
int SegmentsAround(const TDIB& dib, float cx, float cy, float r) {
    int runs = 0;
    bool previous = false, first = false;
    // Steps of a tenth of a degree are about 0.1 pixel apart at radius 62, so no gap is stepped
    // over.
    for (int i = 0; i < 3600; ++i) {
        const double a = i * 2 * std::numbers::pi / 3600;
        const int x = static_cast<int>(std::lround(cx + r * std::cos(a)));
        // Rows grow downwards, so subtracting the sine makes the walk counter-clockwise.
        const int y = static_cast<int>(std::lround(cy - r * std::sin(a)));
        const bool on = Blue(dib, x, y) > 128;
        if (i == 0) first = on;
        if (on && !previous && i > 0) ++runs;
        previous = on;
    }
    // A run that the walk starts in has no rising edge. It is added here only if the last sample
    // was uncovered; otherwise it wraps round and was counted where it rose. A fully covered
    // circle gives 0.
    if (first && !previous) ++runs;
    return runs;
}

TEST(RadialPattern, RepeatsCountSegmentsAroundTheRing) {
    for (int count : {12, 30, 36}) {
        auto dib = BlackSurface(160, 160);
        RadialPattern(*dib, 80, 80, 50, 75, White, 1, rpSegments, count, 0, 0, 0, 0);
        EXPECT_EQ(SegmentsAround(*dib, 80, 80, 62), count);
        EXPECT_EQ(dib->Pixels(80, 80), 0u);
        EXPECT_EQ(dib->Pixels(80, 80 - 77), 0u);
    }
    // By default the first segment starts straight down; with bit 5 at the +x axis.
    auto down = BlackSurface(160, 160), right = BlackSurface(160, 160);
    // With 4 repeats and 0.25 a segment spans 22.5 of 90 degrees. The pixel 10 right and 60 down
    // lies 9.5 degrees past straight down, inside the first segment; its mirror image falls into
    // the gap.
    RadialPattern(*down, 80, 80, 50, 75, White, 1, rpSegments, 4, 0, 0.25f, 0, 0);
    RadialPattern(*right, 80, 80, 50, 75, White, 1, rpSegments | RadialPatternScreenAngles, 4, 0, 0.25f, 0,
                  0);
    // Counter-clockwise from straight down: just right of the bottom is inside the first segment.
    EXPECT_EQ(Blue(*down, 80 + 10, 80 + 60), 255);
    EXPECT_EQ(Blue(*down, 80 - 10, 80 + 60), 0);
    EXPECT_EQ(Blue(*right, 80 + 60, 80 - 10), 255);
    EXPECT_EQ(Blue(*right, 80 + 60, 80 + 10), 0);
}

TEST(RadialPattern, OtherModesModulateWithinTheRing) {
    for (int mode : {rpRing, rpTeeth, rpWaves, rpTicks}) {
        auto dib = BlackSurface(160, 160);
        RadialPattern(*dib, 80, 80, 50, 75, White, 1, mode, 8, 0, 0.5f, 2, 0.5f);
        EXPECT_GT(CountNonZero(*dib), 1000) << mode;
        EXPECT_EQ(dib->Pixels(80, 80), 0u) << mode;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                if (std::hypot(x - 80.0, y - 80.0) >= 75) {
                    ASSERT_EQ(dib->Pixels(x, y), 0u) << mode;
                }
    }
    // Ticks: every second mark reaches the inner radius, the others only start halfway.
    auto ticks = BlackSurface(160, 160);
    RadialPattern(*ticks, 80, 80, 50, 75, White, 1, rpTicks | RadialPatternScreenAngles, 4, 0, 0.2f, 2, 0.5f);
    // 0.1 of a repeat is the middle of a mark 0.2 wide; a1 is the same place in the next mark.
    const double a0 = 0.1 * 2 * std::numbers::pi / 4, a1 = a0 + std::numbers::pi / 2;
    auto at = [&](double a, double r) {
        return Blue(*ticks, static_cast<int>(std::lround(80 + r * std::cos(a))),
                    static_cast<int>(std::lround(80 - r * std::sin(a))));
    };
    EXPECT_EQ(at(a0, 55), 255);
    // The short mark begins at 50 + 0.5 * 25 = 62.5, so it is absent at 55 and present at 70.
    EXPECT_EQ(at(a1, 55), 0);
    EXPECT_EQ(at(a1, 70), 255);
}

TEST(RadialPattern, ShortTicksLeaveTheInnerBandToTheLongOnes) {
    // 30 marks, every fifth long; the short ones start halfway out. Below that, only pixels within
    // a soft edge of a long mark may be covered, on either side of it.
    constexpr int Count = 30, Every = 5;
    constexpr float Duty = 0.3f, Inner = 24, Radius = 36, Half = 30;
    auto dib = BlackSurface(80, 80);
    RadialPattern(*dib, 40, 40, Inner, Radius, White, 1, rpTicks | RadialPatternScreenAngles, Count, 0, Duty,
                  Every, 0.5f);
    int inside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const double d = std::hypot(x - 40.0, y - 40.0);
            if (d < Inner || d > Half - 1.5 || dib->Pixels(x, y) == 0) continue;
            // The angle in units of marks, within a group of five whose long mark fills 0 to Duty.
            // atan2 is negative below the centre and fmod keeps the sign, hence the correction
            // that follows.
            double pos = std::fmod(std::atan2(40.0 - y, x - 40.0) / (2 * std::numbers::pi) * Count, Every);
            if (pos < 0) pos += Every;
            // A pixel spans more of a mark further in: at d = 24 half a pixel is 0.5 * 30 / 150.8,
            // about 0.1 marks.
            const double margin = 0.5 * Count / (2 * std::numbers::pi * d) + 0.05; // half a pixel, in marks
            EXPECT_TRUE(pos <= Duty + margin || pos >= Every - margin) << x << "," << y << " at " << pos;
            ++inside;
        }
    // The loop would also pass if nothing were drawn, so a minimum count shows that the long marks
    // are there.
    EXPECT_GT(inside, 30);
}

} // namespace
