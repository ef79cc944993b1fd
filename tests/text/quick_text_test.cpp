/*
 * Draws short texts into small bitmaps and compares the pixels with the extents that measuring
 * reports. With a measuring flag DrawQuickText writes the extent back into the rectangle it was
 * given; without one it draws, and DrawnPixels reads the result back as a box. Tests that need
 * both therefore use a separate rectangle for each call. The aliases are set up once for the
 * suite, and the shared font is set to P_Normal before each test.
 */
#include "forms/canvas.h"
#include "loader/glyphorra_binding.h"
#include "render/dib.h"
#include "text/font_aliases.h"
#include "text/quick_font.h"
#include "text/quick_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A box around drawn pixels, with Right and Bottom one past the last pixel. It starts inside out,
// with huge minimums and maximums of -1, so the first pixel found sets all four sides, and a Right
// still at -1 means nothing was found.
struct Ink {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool Any() const { return Right >= 0; }
};

// In origin coordinates.
Ink DrawnPixels(const TDIB& dib, TPixelColor background = 0) {
    Ink k;
    // GetPixel counts from the origin, so the scan starts at minus the origin to cover the whole
    // bitmap. With an origin of (7, 5) in a bitmap of 200 by 60, x runs from -7 to 192 and y from
    // -5 to 54.
    for (int y = -dib.OriginY(); y < dib.Height() - dib.OriginY(); ++y)
        for (int x = -dib.OriginX(); x < dib.Width() - dib.OriginX(); ++x)
            if (dib.GetPixel(x, y) != background) {
                // A single pixel at x = 20 gives Left 20 and Right 21, which can be compared
                // directly with the edges of a text rectangle.
                k.Left = std::min(k.Left, x), k.Right = std::max(k.Right, x + 1);
                k.Top = std::min(k.Top, y), k.Bottom = std::max(k.Bottom, y + 1);
            }
    return k;
}

class QuickText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(Glyphorra(), nullptr);
        InitFontAliases();
    }
    // GoogleTest builds a new fixture object for each test, so changes to this font in one test do
    // not reach the next. The alias is known by now, because the suite set-up runs first.
    void SetUp() override { font.SetName("P_Normal"); }
    TQuickFont font;
};

TEST_F(QuickText, MeasuringDrawsNothingAtAnyAlpha) {
    // Two measuring bits, each alone and then both together. At alpha 0 there is nothing to paint,
    // yet the extent must still be worked out, so measuring has to be handled before any early
    // exit for invisible text.
    for (std::uint32_t measure : {0x100000u, 0x200000u, 0x300000u})
        for (int alpha : {0, 256}) {
            TDIB dib(120, 40);
            TQuickTextRect r{4, 4, 120, 40};
            DrawQuickText(dib, font, u"Nothing drawn", r, measure, 0xFFFFFFFF, alpha);
            EXPECT_FALSE(DrawnPixels(dib).Any()) << measure << " " << alpha;
            EXPECT_GT(r.Right - r.Left, 20) << measure << " " << alpha;
        }
    TDIB dib(120, 40);
    TQuickTextRect r{4, 4, 120, 40};
    DrawQuickText(dib, font, u"Nothing drawn", r, 0, 0xFFFFFFFF, 0);
    EXPECT_FALSE(DrawnPixels(dib).Any());
    EXPECT_EQ(r.Left, 4); // untouched when not measuring
}

TEST_F(QuickText, MeasuringReportsSurfaceOrClipTopCoordinates) {
    TDIB dib(200, 100);
    // The clip starts at y = 30, which makes the two kinds of result differ: the same text is
    // reported at top 50 on the surface and at 50 - 30 = 20 from the clip top. The left edge stays
    // at 40 in both, though the clip starts at x = 20.
    dib.SetClip(TRect{20, 30, 200, 100});
    TQuickTextRect surface{40, 50, 200, 100};
    DrawQuickText(dib, font, u"Where", surface, GLY_MEASURE | GLY_MEASURE_LINES, 0xFFFFFFFF, 256);
    EXPECT_NEAR(surface.Left, 40, 1e-9);
    EXPECT_NEAR(surface.Top, 50, 1e-9);
    TQuickTextRect clipTop{40, 50, 200, 100};
    DrawQuickText(dib, font, u"Where", clipTop, GLY_MEASURE_CLIPTOP | GLY_MEASURE_LINES, 0xFFFFFFFF, 256);
    EXPECT_NEAR(clipTop.Left, 40, 1e-9);
    EXPECT_NEAR(clipTop.Top, 20, 1e-9); // 50 - clip top 30
    EXPECT_NEAR(clipTop.Bottom - clipTop.Top, surface.Bottom - surface.Top, 1e-9);
    // YOffset moves the text, and the extent with it; YSpacing widens the line step.
    TQuickFont moved;
    moved.SetName("P_Normal");
    moved.SetYOffset(4);
    TQuickTextRect m{40, 50, 200, 100};
    DrawQuickText(dib, moved, u"Where", m, GLY_MEASURE | GLY_MEASURE_LINES, 0xFFFFFFFF, 256);
    // The rectangle's top of 50 plus the offset of 4.
    EXPECT_NEAR(m.Top, 54, 1e-9);
    TQuickFont spaced;
    spaced.SetName("P_Normal");
    spaced.SetYSpacing(2);
    double w = 0, one = 0, two = 0;
    font.MeasureText(u"a\nb", w, one, 0);
    spaced.MeasureText(u"a\nb", w, two, 0);
    // Two lines have one step between them. Doubling the spacing makes that step one line height
    // longer, so the total grows by exactly that much.
    EXPECT_NEAR(two - one, font.LineHeight(), 1e-4);
}

TEST_F(QuickText, MeasuredExtentContainsTheDrawnPixels) {
    struct Case {
        const char* Alias;
        std::uint32_t Flags;
        double YOffset;
    };
    for (const Case& c : {Case{"P_Normal", 0, 0}, Case{"P_LargeBold", GLY_HCENTER | GLY_VCENTER, 0},
                          Case{"P_Tiny", GLY_RIGHT | GLY_BOTTOM, 0}, Case{"P_Small", 0, 3.5},
                          Case{"P_OWGlyphs", GLY_VCENTER_UPPER, 0}}) {
        TQuickFont f;
        f.SetName(c.Alias);
        f.SetYOffset(c.YOffset);
        TDIB dib(200, 60);
        // Moving the origin shows that measuring and drawing use the same coordinates; an extent
        // counted from the bitmap's corner would be off by 7 and 5.
        dib.MoveOrigin(7, 5);
        TQuickTextRect m{10, 8, 180, 50};
        DrawQuickText(dib, f, u"Agjq bcdJ", m, c.Flags | GLY_MEASURE, 0xFFFFFFFF, 256);
        TQuickTextRect d{10, 8, 180, 50};
        DrawQuickText(dib, f, u"Agjq bcdJ", d, c.Flags, 0xFFFFFFFF, 256);
        const Ink ink = DrawnPixels(dib);
        ASSERT_TRUE(ink.Any()) << c.Alias;
        // The extent may be larger than the ink but must not cut into it, so left and top are at
        // most the ink's and right and bottom at least the ink's.
        EXPECT_LE(m.Left, ink.Left) << c.Alias;
        EXPECT_LE(m.Top, ink.Top) << c.Alias;
        EXPECT_GE(m.Right, ink.Right) << c.Alias;
        EXPECT_GE(m.Bottom, ink.Bottom) << c.Alias;
    }
}

TEST_F(QuickText, ClippingToTheRectangle) {
    TDIB dib(200, 40);
    TQuickTextRect r{20, 5, 60, 35};
    DrawQuickText(dib, font, u"Far too long for the box", r, GLY_CLIP, 0xFFFFFFFF, 256);
    const Ink ink = DrawnPixels(dib);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.Left, 20);
    EXPECT_LE(ink.Right, 60);
    // The clip set for GLY_CLIP is temporary. If it stayed on the bitmap, later drawing outside
    // this rectangle would vanish.
    EXPECT_EQ(dib.GetClip(), dib.Bounds()); // the surface clip is as before

    // The clip begins at x = 100 and the rectangle ends at 60, so they share no area. The extent
    // then comes back as all zeros instead of keeping the values passed in.
    dib.SetClip(TRect{100, 0, 200, 40});
    TQuickTextRect outside{10, 5, 60, 35};
    DrawQuickText(dib, font, u"Hidden", outside, GLY_CLIP | GLY_MEASURE, 0xFFFFFFFF, 256);
    EXPECT_EQ(outside.Left, 0);
    EXPECT_EQ(outside.Top, 0);
    EXPECT_EQ(outside.Right, 0);
    EXPECT_EQ(outside.Bottom, 0);
}

TEST_F(QuickText, PointFormGrowsAwayFromThePoint) {
    TDIB dib(10, 10);
    auto measure = [&](std::uint32_t flags) {
        // Each call starts from a new bitmap and a new rectangle, because measuring overwrites the
        // rectangle.
        TDIB probe(10, 10);
        // DrawQuickTextA never hands the extent back, so measure the rectangle it lays out in.
        TQuickTextRect r = QuickTextPointRect(300, 200, flags);
        DrawQuickText(probe, font, u"Point", r, flags | GLY_MEASURE | GLY_MEASURE_LINES, 0xFFFFFFFF, 256);
        return r;
    };
    const auto left = measure(GLY_LEFT);
    EXPECT_NEAR(left.Left, 300, 1e-6);
    EXPECT_NEAR(left.Top, 200, 1e-6);
    EXPECT_NEAR(measure(GLY_RIGHT).Right, 300, 1e-6);
    const auto centre = measure(GLY_HCENTER | GLY_VCENTER);
    // Centred text grows equally to both sides, so the middle of the extent lies on the point,
    // whatever the text's width.
    EXPECT_NEAR((centre.Left + centre.Right) / 2, 300, 1e-6);
    EXPECT_NEAR((centre.Top + centre.Bottom) / 2, 200, 1e-6);
    EXPECT_NEAR(measure(GLY_BOTTOM).Bottom, 200, 1e-6);

    // Drawn at a point near the right edge with right alignment, the text ends at the point.
    TDIB canvas(200, 40);
    DrawQuickTextA(canvas, font, u"Point", 150, 20, GLY_RIGHT | GLY_VCENTER, 0xFFFFFFFF, 256);
    const Ink ink = DrawnPixels(canvas);
    ASSERT_TRUE(ink.Any());
    // Right is one past the last pixel, so ink in column 150 itself gives 151. The lower limit of
    // 140 shows that the text ends at the point and not somewhere further left.
    EXPECT_LE(ink.Right, 151);
    EXPECT_GT(ink.Right, 140);
    EXPECT_LT(ink.Top, 20);
    EXPECT_GT(ink.Bottom, 20);
}

TEST_F(QuickText, FontColourOverridesTheCallersColour) {
    TDIB dib(100, 30);
    TQuickFont red;
    red.SetName("P_NormalBold");
    // Framework colours keep red in the lowest byte, while pixels keep it in bits 16 to 23, so
    // 0x0000FF must appear as 0xFFFF0000.
    red.SetColor(0x0000FF); // framework red
    TQuickTextRect r{2, 2, 100, 30};
    DrawQuickText(dib, red, u"Red", r, 0, 0xFF00FF00, 256);
    bool sawRed = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const TPixelColor p = dib.GetPixel(x, y);
            // Checked on every pixel, including the partly covered edges: any trace of the
            // caller's green, or of red and blue being swapped, would show in the low 16 bits.
            EXPECT_EQ(p & 0x0000FFFFu, 0u);
            sawRed = sawRed || p == 0xFFFF0000u;
        }
    EXPECT_TRUE(sawRed);
    // System colours resolve through the scheme, not to black.
    for (TColor system : {TColor{0xFF00000D}, TColor{0xFF000005}, TColor{0xFF000008}}) {
        TDIB on(100, 30);
        TQuickFont f;
        f.SetName("P_NormalBold");
        f.SetColor(system);
        TQuickTextRect box{2, 2, 100, 30};
        DrawQuickText(on, f, u"Sys", box, 0, 0xFF00FF00, 256);
        bool solid = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x) solid = solid || on.GetPixel(x, y) == ColorToPixel(system);
        EXPECT_TRUE(solid) << std::hex << system;
        EXPECT_EQ(TextPixelColor(system), ColorToPixel(system));
    }
}

} // namespace
