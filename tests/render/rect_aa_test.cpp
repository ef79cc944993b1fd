/*
 * Checks the antialiased rectangle primitives by drawing white or a grey gradient on a black
 * surface and reading the pixels back. Expected values are worked out apart from the drawing code,
 * from the edge gamma table, the disc formula or a plain gradient, and compared as bytes. The
 * rounded shapes are also tested for mirror symmetry and for leaving the pixels outside their
 * rectangle untouched. Translucent fills reveal overlapping parts, because a pixel blended twice
 * ends up brighter than its neighbours.
 */
#include "render/rect_aa.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr TPixelColor White = 0xFFFFFFFF;

// Each of the four tables maps a coverage of 0 to 256 to an alpha on the same scale, with
// exponents 1, 5/6, 2/3 and 1/2. For a coverage of 128 the middle two give 144 and 161. Both ends
// are fixed, so no gamma changes an empty or a full pixel.
TEST(EdgeGammaTables, EndsAndCurves) {
    const auto& t = EdgeGammaTables();
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(t[g][0], 0);
        EXPECT_EQ(t[g][256], 256);
    }
    EXPECT_EQ(t[0][128], 128);
    EXPECT_EQ(t[3][64], 128); // sqrt(1/4)
    EXPECT_EQ(t[1][128], static_cast<int>(std::lround(256 * std::pow(0.5, 5.0 / 6))));
    EXPECT_EQ(t[2][128], static_cast<int>(std::lround(256 * std::pow(0.5, 2.0 / 3))));
}

// alpha[y][x] belongs to the surface pixel (x + 1, y + 1), so a rectangle that starts at (2, 2)
// first shows in row 1, column 1 of the table.
struct RectCase {
    const char* name;
    TRectF rect;
    int gamma;
    std::vector<std::vector<int>> alpha; // expected alpha per pixel of the 6 x 4 area at (1, 1)
};

// The byte white leaves over black for a fill alpha.
int FillByte(int alpha) {
    // Alpha runs to 256, not 255, and the shift rounds down: 128 gives 32640 >> 8 = 127.
    return alpha >= 256 ? 255 : (255 * alpha) >> 8;
}

// The two sides of a rectangle round differently. A left or top edge covers 255 minus its
// fraction, so an edge at 2.5 gives 127 and one at 2 gives 255. A right or bottom edge covers its
// fraction itself, so 4.5 gives 128, and an edge at 4 leaves pixel 3 full and pixel 4 empty.
TEST(FillRectF, EdgesCoverByTheirFractionThroughTheGammaTable) {
    const auto& t = EdgeGammaTables();
    const int e = 256 * t[0][255] >> 8; // an edge on a whole pixel: the next whole pixel starts inside
    // A corner pixel is the product of its two edge coverages: with 255 from the linear table for
    // both, 256 * 255 * 255 >> 16 is 254.
    const int c = 256 * t[0][255] * t[0][255] >> 16;
    // Both products include 255 for the top edge, which starts on a whole pixel: 127 becomes 126
    // and 128 becomes 127.
    const int l127 = 256 * t[0][127] * t[0][255] >> 16, r128 = 256 * t[0][128] * t[0][255] >> 16;
    const int g127 = 256 * t[3][127] * t[3][255] >> 16;
    const std::vector<RectCase> cases = {
        {"whole pixels",
         {2, 2, 5, 4},
         0,
         {{0, 0, 0, 0, 0, 0}, {0, c, e, e, 0, 0}, {0, e, 256, 256, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        {"half-pixel left and right",
         {2.5f, 2, 4.5f, 3},
         0,
         {{0, 0, 0, 0, 0, 0}, {0, l127, e, r128, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        {"square-root gamma",
         {2.5f, 2, 4, 3},
         3,
         {{0, 0, 0, 0, 0, 0},
          {0, g127, 256 * t[3][255] >> 8, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
        {"both edges in one pixel",
         {2.25f, 2, 2.75f, 3},
         0,
         {{0, 0, 0, 0, 0, 0},
          {0, 256 * t[0][128] * t[0][255] >> 16, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
    };
    for (const RectCase& rc : cases) {
        auto dib = BlackSurface(8, 6);
        FillRectF(*dib, rc.rect, White, 256, rc.gamma);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Blue(*dib, x + 1, y + 1), FillByte(rc.alpha[y][x]))
                    << rc.name << " at " << x + 1 << "," << y + 1;
    }
}

TEST(FillRectF, AlphaScalesEveryPartAndEmptyRectsDrawNothing) {
    auto dib = BlackSurface(8, 8);
    FillRectF(*dib, {1, 1, 6, 6}, White, 128, 0);
    EXPECT_EQ(Blue(*dib, 3, 3), FillByte(128));
    // The edge coverage scales the fill alpha before the blend: 128 * 255 >> 8 is 127, which
    // leaves byte 126 beside the 127 of the interior.
    EXPECT_EQ(Blue(*dib, 1, 3), FillByte(128 * 255 >> 8));
    auto clean = BlackSurface(8, 8);
    // Three fills that must leave no trace share one surface: a right edge left of the left edge,
    // an alpha of zero, and a NaN edge. NaN makes every ordered comparison false, so a test for
    // right <= left alone does not catch it.
    FillRectF(*clean, {5, 1, 2, 6}, White, 256, 0);
    FillRectF(*clean, {1, 1, 6, 6}, White, 0, 0);
    FillRectF(*clean, {NAN, 1, 6, 6}, White, 256, 0);
    EXPECT_EQ(CountNonZero(*clean), 0);
}

void ExpectMirrorSymmetric(const TDIB& dib, const TRect& r, const char* what) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            // Right and Bottom are exclusive, hence the - 1: for a rectangle from 3 to 23, column
            // 3 pairs with column 22.
            const int mx = r.Right - 1 - (x - r.Left), my = r.Bottom - 1 - (y - r.Top);
            ASSERT_EQ(dib.Pixels(x, y), dib.Pixels(mx, y)) << what << " at " << x << "," << y;
            ASSERT_EQ(dib.Pixels(x, y), dib.Pixels(x, my)) << what << " at " << x << "," << y;
        }
}

void ExpectOnlyInside(const TDIB& dib, const TRect& r, const char* what) {
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            if (!r.Contains(TPoint{x, y})) {
                ASSERT_EQ(dib.Pixels(x, y), 0u) << what << " at " << x << "," << y;
            }
}

TEST(FillRoundRect, CornersAreQuarterDiscsThatMeetTheEdges) {
    const TRect r{3, 2, 23, 16}; // 20 x 14
    // The rectangle is 14 pixels high, so a radius of 30 is cut to 7, half the shorter side. At 7
    // the corners meet and no straight part is left on the left and right edges, which is why the
    // check of the left edge is skipped then.
    for (int radius : {1, 4, 7, 30}) {
        auto dib = BlackSurface(26, 20);
        FillRoundRect(*dib, r, radius, White, 256, true, true, true, true);
        ExpectMirrorSymmetric(*dib, r, "round");
        ExpectOnlyInside(*dib, r, "round");
        const int rad = std::min(radius, 7);
        // Edge rows and columns are full where the bands are; the disc is tangent there.
        if (2 * rad < r.Height()) {
            EXPECT_EQ(Blue(*dib, r.Left, r.Top + rad), 255) << radius;
        }
        EXPECT_EQ(Blue(*dib, r.Left + rad, r.Top), 255) << radius;
        EXPECT_EQ(Blue(*dib, 12, 9), 255) << radius;
        // The corner pixel itself lies outside the disc of radius rad + 1 around (left + rad, top + rad).
        if (rad >= 3) {
            // The corner is rad * sqrt(2) from the centre. For 3 that is 4.24, beyond the disc
            // radius of 4, but for 2 it is 2.83, still within 3, so smaller radii may colour this
            // pixel.
            EXPECT_EQ(dib->Pixels(r.Left, r.Top), 0u) << radius;
        }
    }
}

TEST(FillRoundRect, CornerPixelsFollowTheDiscTable) {
    // Radius 4: discs of radius 5 (first-order estimate) centred 4 pixels inside each corner.
    auto dib = BlackSurface(20, 20);
    // Only the first flag is set, and it stands for the top left corner; the other three are
    // checked as square at the end.
    FillRoundRect(*dib, TRect{0, 0, 20, 20}, 4, White, 256, true, false, false, false);
    // The estimate (R² - d²) / 2R stands in for R - d, so no square root is needed. Pixel (1, 1)
    // is (-3, -3) from the centre: (25 - 18) / 10 is 0.7, which rounds to a coverage of 179 and
    // leaves byte 178.
    auto disc = [](int dx, int dy) {
        const double c = std::clamp((25.0 - dx * dx - dy * dy) * 0.5 / 5, 0.0, 1.0);
        return ByteOf(static_cast<int>(std::lround(c * 256)));
    };
    const int cases[][2] = {{0, 0}, {1, 1}, {0, 3}, {3, 0}, {2, 1}, {1, 3}, {3, 3}};
    for (const auto& p : cases)
        EXPECT_EQ(Blue(*dib, p[0], p[1]), disc(p[0] - 4, p[1] - 4)) << p[0] << "," << p[1];
    // The square corners are filled whole.
    EXPECT_EQ(Blue(*dib, 19, 0), 255);
    EXPECT_EQ(Blue(*dib, 0, 19), 255);
    EXPECT_EQ(Blue(*dib, 19, 19), 255);
}

TEST(FillRoundRect, TranslucentFillBlendsEveryPixelOnceAndRestoresTheClip) {
    auto dib = BlackSurface(30, 30);
    // The clip is wider than the shape, so it cuts nothing off, yet smaller than the surface, so a
    // fill that reset it to the full bounds would be noticed.
    const TRect clip{1, 1, 29, 28};
    dib->SetClip(clip);
    FillRoundRect(*dib, TRect{2, 2, 28, 26}, 6, White, 128, false, false, false, false);
    // A pixel blended twice at half alpha would come out near 191 and not 127, so a seam between
    // corner and band shows up as an overlap or a gap.
    for (int y = 2; y < 26; ++y)
        for (int x = 2; x < 28; ++x) ASSERT_EQ(Blue(*dib, x, y), FillByte(128)) << x << "," << y;
    EXPECT_EQ(dib->GetClip(), clip);
}

TEST(FillRoundRectGradient, BandsFollowTheRectangleGradientAndCornersTheirRows) {
    const TRect r{0, 0, 16, 32};
    auto dib = BlackSurface(16, 32);
    auto plain = BlackSurface(16, 32);
    FillRoundRectGradient(*dib, r, 5, 0xFF000000, 0xFFFFFFFF, 256, true, true, true, true);
    plain->GradientRect(r, 0xFF000000, 0xFFFFFFFF, 256, 0);
    // Outside the corner squares the pixels are exactly the rectangle's gradient.
    for (int y = 5; y < 27; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(dib->Pixels(x, y), plain->Pixels(x, y)) << x << "," << y;
    // A corner's full pixels take their own row's colour, so the corner continues the band beside
    // it (within the dither) instead of standing out as one flat colour.
    const int rows[] = {1, 3, 4, 27, 28, 30};
    // Rows 0 and 31 are left out because the corner disc covers even its innermost column only
    // partly there.
    for (int y : rows) {
        // The gradient runs from 0 to 255 over 32 rows, so row 1 is 8 and row 30 is 247.
        const int row = static_cast<int>(std::lround(255.0 * y / 31));
        // Columns 4 and 11 are the innermost ones of the left and right corner squares. The upper
        // rows test a left corner and the lower rows a right one.
        const int x = y < 16 ? 4 : 11;
        EXPECT_EQ(Blue(*dib, x, y), row) << y;
        EXPECT_LE(std::abs(Blue(*dib, x, y) - Blue(*plain, 8, y)), 1) << y;
    }
    // Row 0 has black as its colour, so the blue byte could not tell a painted corner from an
    // empty one; the whole pixel is compared.
    EXPECT_EQ(dib->Pixels(0, 0), 0u);
}

TEST(FrameRoundRect, OutlineOfTheSameShape) {
    const TRect r{2, 2, 24, 20};
    for (int width : {1, 2, 5}) {
        auto dib = BlackSurface(26, 22);
        FrameRoundRect(*dib, r, 6, width, White, 256, true, true, true, true);
        ExpectMirrorSymmetric(*dib, r, "frame");
        ExpectOnlyInside(*dib, r, "frame");
        EXPECT_EQ(dib->Pixels(13, 11), 0u) << width;
        // Row 11 and column 13 cross the straight parts of the frame, where exactly width pixels
        // must be full and the next one inward untouched, with no soft inner edge.
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(Blue(*dib, r.Left + i, 11), 255) << width;
            EXPECT_EQ(Blue(*dib, 13, r.Top + i), 255) << width;
        }
        EXPECT_EQ(dib->Pixels(r.Left + width, 11), 0u) << width;
        EXPECT_EQ(dib->Pixels(13, r.Top + width), 0u) << width;
    }
}

TEST(FrameRoundRect, SquareCornersAreAnLAndTranslucencyIsEven) {
    const TRect r{1, 1, 21, 17};
    auto dib = BlackSurface(22, 18);
    // With no rounded corner the radius has no effect. Where the horizontal and vertical strips
    // meet, a second blend would leave about 191 in place of 127.
    FrameRoundRect(*dib, r, 5, 2, White, 128, false, false, false, false);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 22; ++x) {
            const bool band = r.Contains(TPoint{x, y}) &&
                              (x < r.Left + 2 || x >= r.Right - 2 || y < r.Top + 2 || y >= r.Bottom - 2);
            ASSERT_EQ(Blue(*dib, x, y), band ? FillByte(128) : 0) << x << "," << y;
        }
}

// A rectangle only one pixel thick, in either direction, gets no frame at all, even with a width
// of 1.
TEST(FrameRoundRect, NothingForAThinRectangle) {
    auto dib = BlackSurface(20, 20);
    FrameRoundRect(*dib, TRect{2, 2, 18, 3}, 3, 1, White, 256, true, true, true, true);
    FrameRoundRect(*dib, TRect{2, 2, 3, 18}, 3, 1, White, 256, true, true, true, true);
    EXPECT_EQ(CountNonZero(*dib), 0);
}

} // namespace
