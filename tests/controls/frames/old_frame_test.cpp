/*
 * Tests the older, shaded button frames and borders, which are painted from a shade record without
 * the vector engine. The expected colours come from the same ShadePair result that is handed to
 * the painter, so the tests check which shade goes where and not how a shade is computed. Frames
 * are compared by single pixels and by the area they cover; borders also by how far they shrink
 * the rectangle passed in.
 */
#include "controls/frames/btn_frame.h"
#include "forms/canvas.h"

#include "tests/controls/frames/frame_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace frames_test;

constexpr TPixelColor Back = 0xFF102030;
const TColor Colour = RGB(120, 130, 150);

TPixelColor Px(TColor c) {
    return ColorToPixel(c);
}

TEST(OldFrame, PixelsAtTheEdgesAndInTheBody) {
    const TShadeRecord sh = ShadePair(Colour, 86);
    struct Case {
        TBtnFrameStyle style;
        bool down;
        int x, y;
        TPixelColor expected;
    };
    // Column 0 is the left edge, 19 the right one and column 1 the second ring; 10, 5 is the body.
    // Pressing often swaps or darkens the edges: the raised frame's left edge turns from Lighter
    // to Darker while its body keeps the plain colour.
    const Case cases[] = {
        {FS_Plain, false, 0, 0, Px(Colour)},         {FS_Raised, false, 0, 5, Px(sh.Lighter)},
        {FS_Raised, false, 19, 5, Px(sh.Darker)},    {FS_Raised, true, 0, 5, Px(sh.Darker)},
        {FS_Raised, true, 10, 5, Px(Colour)},        {FS_Gol3D, false, 0, 5, 0xFF000000},
        {FS_Gol3D, false, 1, 1, Px(sh.Shade(1.65))}, {FS_Engraved, false, 0, 5, Px(sh.Darker)},
        {FS_Engraved, true, 1, 5, 0xFF000000},       {FS_FlatBorder, false, 0, 5, Px(sh.Shade(1.4))},
        {FS_FlatBorder, true, 0, 5, 0xFF000000},     {FS_FlatBorder, true, 1, 5, Px(sh.Darker)},
        {FS_Glass2, false, 0, 0, Px(sh.Shade(2))},   {FS_Glass2, false, 10, 5, Px(Colour)},
        {FS_GolFlat, true, 0, 5, 0xFF000000},        {FS_GolFlatOld, true, 0, 5, Px(sh.Lighter)},
    };
    for (const Case& c : cases) {
        auto dib = Surface(20, 12, Back);
        PaintOldFrame(c.style, *dib, Rect(0, 0, 20, 12), sh, c.down);
        EXPECT_EQ(dib->Pixels(c.x, c.y), c.expected) << int(c.style) << (c.down ? " down" : " up");
    }
}

TEST(OldFrame, EveryStyleStaysInItsRectangleAndTheEmptyOnesDrawNothing) {
    const TShadeRecord sh = ShadePair(Colour, 86);
    for (int style = FS_Bitmap; style < BtnFrameStyleCount; ++style)
        for (bool down : {false, true}) {
            auto dib = Surface(30, 20, Back);
            PaintOldFrame(static_cast<TBtnFrameStyle>(style), *dib, Rect(5, 5, 25, 15), sh, down);
            int inside = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x) {
                    const bool in = x >= 5 && x < 25 && y >= 5 && y < 15;
                    if (!in) {
                        ASSERT_EQ(dib->Pixels(x, y), Back) << style;
                    }
                    inside += in && dib->Pixels(x, y) != Back;
                }
            const bool drawn = style > FS_Transparent && style < FS_VectorTransparent;
            // The rectangle is 20 x 10, so a drawn style must change all 200 pixels, leaving no
            // gap for the background. The styles up to FS_Transparent and from
            // FS_VectorTransparent on must change none.
            EXPECT_EQ(inside, drawn ? 200 : 0) << style;
        }
}

TEST(OldFrame, GlassRowsDarkenTowardsTheMiddle) {
    auto dib = Surface(20, 20, Back);
    PaintOldFrame(FS_Glass, *dib, Rect(0, 0, 20, 20), ShadePair(Colour, 86), false);
    const int top = dib->Pixels(10, 0) & 0xFF, middle = dib->Pixels(10, 10) & 0xFF;
    EXPECT_GT(top, middle);
    // 150 is the blue of the colour. In row 10 of 0 to 19 the fraction is 5 / 15.2 = 0.329, and 1
    // - 0.671 * 0.671 = 0.55; times 14 that rounds to 8. The expected blue is 150 - 16 - 8 = 126.
    EXPECT_EQ(middle,
              150 - 16 -
                  int(std::lrint((1 - (1 - 0.5 * 10 / (19 * 0.8)) * (1 - 0.5 * 10 / (19 * 0.8))) * 14)));
}

TEST(OldBorder, DrawsInTheBackgroundShadeAndShrinksTheRectangle) {
    const TShadeRecord sh = ShadePair(RGB(100, 100, 100), 86);
    struct Case {
        TQuickBorderStyle style;
        int shrink;
        TPixelColor outer, second;
    };
    // Double borders put black inside the outer shade and shrink by 2. The single ones leave the
    // second column as background, since a border paints its ring and not the area within.
    const Case cases[] = {
        {TQuickBorderStyle::bsNone, 0, Back, Back},
        {TQuickBorderStyle::bsSingle, 1, Px(sh.Darker), Back},
        {TQuickBorderStyle::bsFlatSingle, 1, Px(sh.Lighter), Back},
        {TQuickBorderStyle::bsBlack, 1, 0xFF000000, Back},
        {TQuickBorderStyle::bsDouble, 2, Px(sh.Darker), 0xFF000000},
        {TQuickBorderStyle::bsFlatDouble, 2, Px(sh.Lighter), 0xFF000000},
        {TQuickBorderStyle::bsRaised, 1, Px(sh.Lighter), Back},
    };
    for (const Case& c : cases) {
        auto dib = Surface(20, 20, Back);
        // Made anew for each case, because PaintOldBorder changes it to the rectangle that remains
        // inside the border.
        TRect r = Rect(0, 0, 20, 20);
        PaintOldBorder(c.style, *dib, r, sh);
        EXPECT_EQ(r, Rect(c.shrink, c.shrink, 20 - c.shrink, 20 - c.shrink)) << int(c.style);
        // Row 10 is halfway down the left side, so columns 0 and 1 show the two rings without
        // touching a corner.
        EXPECT_EQ(dib->Pixels(0, 10), c.outer) << int(c.style);
        EXPECT_EQ(dib->Pixels(1, 10), c.second) << int(c.style);
    }
}

} // namespace
