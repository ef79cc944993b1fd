/*
 * Draws white lines on small black surfaces and compares the resulting bytes with expected
 * coverage. The expectations come from tables worked out by hand, from a second drawing that must
 * match, or from the distance between a pixel and the segment. Coverage is counted in 256ths and
 * turned into a byte by ByteOf before comparing. Because the ground is black and the ink white,
 * the blue byte alone shows the coverage.
 */
#include "render/line_aa.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr TPixelColor White = 0xFFFFFFFF;

struct Expect {
    // Coverage is in 256ths, so 256 is a fully covered pixel.
    int x, y, coverage;
};

struct LineCase {
    const char* name;
    float x1, y1, x2, y2;
    // In the table below, 2 gives the three-pixel line and 0 and 1 give the one-pixel line.
    int style;
    std::vector<Expect> pixels; // every other pixel stays black
};

TEST(LineAA, CoveragesArePixelExact) {
    // Coverage is the share across the line times the share along it. In the first case y = 2.5
    // splits evenly between rows 2 and 3, giving 128 each, and the ends at 0.5 and 5.5 cover half
    // a column, giving 64. In the shallow case the line is at y = 0.25 in column 1, so row 0 gets
    // 192 and row 1 gets 64.
    const std::vector<LineCase> cases = {
        {"horizontal on half pixels",
         0.5f,
         2.5f,
         5.5f,
         2.5f,
         1,
         {{0, 2, 64},
          {0, 3, 64},
          {1, 2, 128},
          {1, 3, 128},
          {2, 2, 128},
          {2, 3, 128},
          {3, 2, 128},
          {3, 3, 128},
          {4, 2, 128},
          {4, 3, 128},
          {5, 2, 64},
          {5, 3, 64}}},
        {"vertical on whole pixels covers one column, end excluded",
         3,
         1,
         3,
         5,
         1,
         {{3, 1, 256}, {3, 2, 256}, {3, 3, 256}, {3, 4, 256}}},
        {"diagonal", 0, 0, 4, 4, 0, {{0, 0, 256}, {1, 1, 256}, {2, 2, 256}, {3, 3, 256}}},
        {"shallow slope splits across two rows",
         0,
         0,
         4,
         1,
         1,
         // s = 1024: minor fractions 0, 1024, 2048, 3072 at columns 0..3.
         {{0, 0, 256}, {1, 0, 192}, {1, 1, 64}, {2, 0, 128}, {2, 1, 128}, {3, 0, 64}, {3, 1, 192}}},
        {"both ends in one pixel", 2.25f, 1, 2.75f, 1, 1, {{2, 1, 128}}},
        // The minor position stays at the start rather than stepping back by the slope first: the
        // line lies in row 1 and gets all of its coverage there.
        {"sloped, both ends in one pixel", 2.25f, 1, 2.75f, 1.5f, 1, {{2, 1, 128}}},
        {"three-pixel horizontal is centred on its row",
         2,
         5,
         5,
         5,
         2,
         {{2, 4, 85},
          {2, 5, 256},
          {2, 6, 85},
          {3, 4, 85},
          {3, 5, 256},
          {3, 6, 85},
          {4, 4, 85},
          {4, 5, 256},
          {4, 6, 85}}},
        {"three-pixel end pixel is weighted by its fraction",
         2,
         5,
         3.5f,
         5,
         2,
         {{2, 4, 85}, {2, 5, 256}, {2, 6, 85}, {3, 4, 42}, {3, 5, 128}, {3, 6, 42}}},
    };
    for (const LineCase& c : cases) {
        auto dib = BlackSurface(8, 8);
        LineAA(*dib, c.x1, c.y1, c.x2, c.y2, c.style, White);
        // Starts at zero for all 64 pixels, so a stray pixel that the case does not list fails
        // too.
        std::vector<int> expected(64, 0);
        for (const Expect& e : c.pixels)
            expected[static_cast<std::size_t>(e.y * 8 + e.x)] = ByteOf(e.coverage);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(Blue(*dib, x, y), expected[static_cast<std::size_t>(y * 8 + x)])
                    << c.name << " at " << x << "," << y;
    }
}

TEST(LineAA, ReversedLineDrawsTheSamePixels) {
    const float lines[][4] = {
        {0.5f, 2.5f, 5.5f, 2.5f}, {1, 1, 7, 3.3f}, {2.2f, 0.4f, 3.1f, 7.6f}, {7, 7, 0.3f, 1}};
    for (int style : {1, 2}) {
        for (const auto& l : lines) {
            auto forward = BlackSurface(9, 9);
            auto backward = BlackSurface(9, 9);
            LineAA(*forward, l[0], l[1], l[2], l[3], style, White);
            LineAA(*backward, l[2], l[3], l[0], l[1], style, White);
            EXPECT_TRUE(SamePixels(*forward, *backward)) << style << ": " << l[0] << "," << l[1];
            // Two empty surfaces would also match, so something must have been drawn.
            EXPECT_GT(CountNonZero(*forward), 0);
        }
    }
}

TEST(LineAA, ZeroLengthAndNonFiniteLinesDrawNothing) {
    auto dib = BlackSurface(8, 8);
    LineAA(*dib, 3.3f, 3.3f, 3.3f, 3.3f, 1, White);
    LineAA(*dib, 3.3f, 3.3f, 3.3f, 3.3f, 2, White);
    // Converting NaN or infinity to an integer is undefined in C++, so such lines have to be
    // rejected before any pixel position is computed.
    LineAA(*dib, NAN, 1, 5, 5, 1, White);
    LineAA(*dib, 1, 1, INFINITY, 5, 2, White);
    EXPECT_EQ(CountNonZero(*dib), 0);
}

TEST(LineAA, StaysInsideTheClip) {
    for (int style : {1, 2}) {
        auto dib = BlackSurface(20, 20);
        dib->SetClip(TRect{5, 6, 12, 14});
        // This line follows y = x + 10. It crosses the surface but passes below the clip, as x = 5
        // already gives y = 15, so it must leave no pixel at all.
        LineAA(*dib, -30, -20, 40, 50, style, White);
        LineAA(*dib, 8.5f, -100, 8.5f, 100, style, White);
        // Tests extreme lengths. In the units of the shallow case above, where a slope of 1/4 is
        // 1024, an end at 1e7 would be about 4.1e10, beyond 32 bits.
        LineAA(*dib, -1e7f, 10, 1e7f, 10.5f, style, White);
        int inside = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool in = x >= 5 && x < 12 && y >= 6 && y < 14;
                if (!in) {
                    EXPECT_EQ(dib->Pixels(x, y), 0u) << style << " at " << x << "," << y;
                }
                inside += in && dib->Pixels(x, y) != 0;
            }
        }
        // For style 1 the upright line fills two columns over 8 rows and the level one two rows
        // over 7 columns. They share 4 pixels, so 16 + 14 - 4 = 26 are expected; style 2 covers
        // more.
        EXPECT_GT(inside, 20);
    }
}

TEST(LineAA, ClippedStartContinuesTheSameSlope) {
    // The part inside the clip matches the unclipped line there.
    auto whole = BlackSurface(20, 10);
    auto clipped = BlackSurface(20, 10);
    clipped->SetClip(TRect{7, 0, 20, 10});
    LineAA(*whole, 0.3f, 1.2f, 19.1f, 8.7f, 1, White);
    LineAA(*clipped, 0.3f, 1.2f, 19.1f, 8.7f, 1, White);
    // Starts at column 8 because column 7, where the clipped line begins, is not compared. A
    // difference of 1 is allowed for rounding at the new start.
    for (int y = 0; y < 10; ++y)
        for (int x = 8; x < 20; ++x)
            EXPECT_NEAR(Blue(*clipped, x, y), Blue(*whole, x, y), 1) << x << "," << y;
}

TEST(ThickLine, RoundEndsAndFullBody) {
    auto dib = BlackSurface(40, 20);
    // The half-width is 2, and distances are measured from whole coordinates. Coverage is
    // (half-width - distance) * 256, limited to 256.
    ThickLine(*dib, 5, 10, 25, 10, 2, White, 0, 1);
    EXPECT_EQ(Blue(*dib, 15, 10), 255);
    EXPECT_EQ(Blue(*dib, 15, 11), 255); // distance 1: (2 - 1) * 256
    EXPECT_EQ(Blue(*dib, 15, 12), 0);   // distance 2
    EXPECT_EQ(Blue(*dib, 4, 10), 255);  // round end, distance 1
    EXPECT_EQ(Blue(*dib, 3, 10), 0);
    EXPECT_EQ(Blue(*dib, 26, 10), 255);
    EXPECT_EQ(Blue(*dib, 27, 10), 0);
    // Softer edge at the corner of the cap.
    EXPECT_EQ(Blue(*dib, 4, 11), ByteOf(static_cast<int>(std::lround((2 - std::sqrt(2.0)) * 256))));
}

TEST(ThickLine, HardnessScalesTheRampAndThePeak) {
    auto soft = BlackSurface(30, 20);
    ThickLine(*soft, 5, 10, 25, 10, 4, White, 0, 0.5f);
    // On the axis the ramp alone would give 4 * 0.5 * 256 = 512; the limit of 256 * hardness
    // brings it down to 128.
    EXPECT_EQ(Blue(*soft, 15, 10), ByteOf(128)); // peak 256 * 0.5
    EXPECT_EQ(Blue(*soft, 15, 13), ByteOf(128)); // (4 - 3) * 0.5 * 256
    EXPECT_EQ(Blue(*soft, 15, 14), 0);
}

TEST(ThickLine, DiagonalKeepsItsWholeRoundEnds) {
    const float hw = 6;
    const float x1 = 10, y1 = 10, x2 = 30, y2 = 30;
    auto dib = BlackSurface(44, 44);
    ThickLine(*dib, x1, y1, x2, y2, hw, White, 0, 1);
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 44; ++x) {
            const double d1 = std::hypot(x - x1, y - y1), d2 = std::hypot(x - x2, y - y2);
            // Position along the segment, 0 at the start and 1 at the end; 800 is the squared
            // length, 20 * 20 + 20 * 20. Outside that range the nearest point is an end point,
            // which makes the ends round.
            const double t = ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / 800.0;
            const double perp = std::abs((x - x1) - (y - y1)) / std::sqrt(2.0);
            const double d = t <= 0 ? d1 : t >= 1 ? d2 : perp;
            // Checks only the solid core up to distance 5 and the outside from 6 on. The soft rim
            // between them is left to the distance test below.
            if (d <= hw - 1) {
                EXPECT_EQ(Blue(*dib, x, y), 255) << x << "," << y;
            }
            if (d >= hw) {
                EXPECT_EQ(Blue(*dib, x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST(ThickLine, EveryPixelFollowsTheDistanceToTheSegment) {
    struct Case {
        float x1, y1, x2, y2, hw, hardness;
    };
    // Every slope the row bounds treat apart: level, nearly level, steep, nearly and exactly
    // upright, both directions, a dot; soft and hard edges.
    const Case cases[] = {
        {4, 12, 36, 12, 3, 1},       {4, 12, 36, 12.001f, 2.5f, 1}, {5, 6, 30, 18, 4, 1},
        {20, 3, 22.5f, 36, 3.3f, 1}, {19, 4, 19.0001f, 34, 2, 1},   {20.4f, 5, 20.4f, 30, 1.7f, 2},
        {33, 30, 8, 9, 5, 0.5f},     {20, 20, 20, 20, 6, 1},        {2, 35, 37, 2, 0.8f, 1}};
    for (const Case& c : cases) {
        auto dib = BlackSurface(40, 40);
        ThickLine(*dib, c.x1, c.y1, c.x2, c.y2, c.hw, White, 0, c.hardness);
        const double dx = double(c.x2) - c.x1, dy = double(c.y2) - c.y1, len2 = dx * dx + dy * dy;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const double px = x - c.x1, py = y - c.y1;
                // Clamping moves the nearest point onto an end when the pixel lies beyond it. A
                // dot has length zero, so t is set to 0 instead of dividing by zero.
                const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
                const double d = std::hypot(px - t * dx, py - t * dy);
                // A hardness above 1 steepens the edge and may exceed 256, which the next lines
                // turn into 255. For the upright line at 20.4 with half-width 1.7 and hardness 2,
                // column 21 gives 563 and so 255, while column 22 gives 0.1 * 512, about 51.
                const double cov = std::clamp((c.hw - d) * c.hardness * 256, 0.0, 256.0 * c.hardness);
                const int coverage = static_cast<int>(std::lround(cov));
                const int expected = coverage >= 256 ? 255 : ByteOf(coverage);
                ASSERT_NEAR(Blue(*dib, x, y), expected, 1)
                    << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " at " << x << "," << y;
            }
    }
}

TEST(ThickLine, ShorteningStopsAtHalfTheLengthAndNeverReverses) {
    auto shortened = BlackSurface(30, 30);
    auto dot = BlackSurface(30, 30);
    // Bytes of 255 at both ends ask for 10 pixels each off a 4-pixel line: both ends meet midway.
    ThickLine(*shortened, 10, 15, 14, 15, 10, White, 0xFF00FF00u, 1);
    // The midpoint of the 4-pixel line. If the ends were allowed to pass each other, the shortened
    // line would be longer than this dot.
    ThickLine(*dot, 12, 15, 12, 15, 10, White, 0, 1);
    EXPECT_TRUE(SamePixels(*shortened, *dot));
    // A partial shortening moves only its own end.
    auto partial = BlackSurface(40, 20);
    // The shortening is a share of the half-width: 128 of 256 times 2 is 1 pixel. The start moves
    // from 5 to 6, which puts pixel 4 at distance 2 and empties it, while pixel 36 is still 1 from
    // the untouched end.
    ThickLine(*partial, 5, 10, 35, 10, 2, White, 0x00008000u, 1); // start byte 128: ~1 pixel
    EXPECT_EQ(Blue(*partial, 4, 10), 0);
    EXPECT_EQ(Blue(*partial, 36, 10), 255);
}

TEST(ThickLine, RgbVariantOffsetsChannelsAndRestoresCopyMode) {
    auto dib = BlackSurface(30, 20);
    ThickLineRGB(*dib, 10.5f, 2, 10.5f, 18, 2.5f, White, 0, 1);
    // The pixel mode must be back to copying, or later drawing on this surface would still be
    // affected by the channel passes.
    EXPECT_EQ(dib->PixelMode(), pmCopy);
    // The samples lie on either side of the line at 10.5. With blue centred near 10.17 and red
    // near 10.83, column 9 gets full blue but only about 171 of 256 in red; column 12 mirrors
    // this.
    const TPixelColor left = dib->Pixels(9, 10), right = dib->Pixels(12, 10);
    // Blue is sampled a third of a pixel to the left, red to the right; alpha is never drawn.
    EXPECT_GT(left & 0xFF, (left >> 16) & 0xFF);
    EXPECT_GT((right >> 16) & 0xFF, right & 0xFF);
    EXPECT_EQ(left >> 24, 0u);
    // Column 10 is close enough to the axis for full coverage in all three colours, so no colour
    // fringe may appear there.
    EXPECT_EQ(dib->Pixels(10, 10), 0x00FFFFFFu);
}

} // namespace
