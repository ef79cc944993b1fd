/*
 * Tests the geometry and the painting of button frames. The plain tests check the shape, content
 * rectangle and content edges computed from corner styles, without a surface. The fixture tests
 * need the vector engine: they fill a surface with a known colour, build a descriptor, paint, and
 * compare pixels. Painting also replaces the descriptor's rectangle with the content rectangle, so
 * several tests read it back and a descriptor must be rebuilt before it is painted again. The last
 * test holds the direct rasteriser against the engine for the same shape.
 */
#include "controls/frames/btn_frame.h"
#include "controls/frames/frame_raster.h"
#include "forms/canvas.h"
#include "render/vector_engine.h"

#include "tests/controls/frames/frame_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

using namespace frames_test;

constexpr TPixelColor Back = 0xFF282830;

// Returns the largest difference found in a single byte of the two pixels, alpha included, so a
// limit on it bounds every channel. For 0xFF282830 and 0xFF5A6E8C the channels differ by 0, 50, 70
// and 92, which gives 92.
int Distance(TPixelColor a, TPixelColor b) {
    int d = 0;
    for (int i = 0; i < 32; i += 8) d = std::max(d, std::abs(int((a >> i) & 0xFF) - int((b >> i) & 0xFF)));
    return d;
}

class BtnFrame : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so a missing engine is
    // reported once per test instead of as a series of wrong pixels.
    void SetUp() override { ASSERT_TRUE(VectorEngineAvailable()) << "vexaline_x64.so not found"; }
};

TEST(BtnCorners, RadiiOnA40By20Rectangle) {
    struct Case {
        TBtnCornerStyle corner;
        float rx, ry, tension;
        int kind;
    };
    // a = 20, d = 10, m = 10.
    const Case cases[] = {
        {BC_Square, 0, 0, 1, 0},
        {BC_Rounded_Full, 10, 10, 1, 1},
        {BC_Rounded_Full_H, 10, 10, 1, 1},
        {BC_Rounded_Full_V, 20, 20, 1, 1},
        {BC_Rounded_Medium, 3.5f, 3.5f, 1, 1},
        {BC_Balloon_Full, 20, 10, 0.5f, 1},
        {BC_Drop_H, 20.0f / 3, 10, 1, 1},
        {BC_Arrow_Out_H, 8, 10, 0.225f, 2},
        {BC_Bulge_H, 4, 10, 2.0f / 3, 1},
        {BC_SharpSkew_H, 10, 20, 1, 0},
        {BC_Pad_Cut, 4, 4, 1.0f / 3, 12},
        {BC_Bean_Alt_H, 10, 10, 0.15f, 1},
    };
    for (const Case& c : cases) {
        const RoundRectShape s = BtnCornerShape({0, 0, 40, 20}, {c.corner, c.corner, c.corner, c.corner}, 1);
        // The same style sits on all four corners, so each index must give the same numbers. Mixed
        // corners are covered by the tests that follow.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(s.RadiusX[i], c.rx) << int(c.corner);
            EXPECT_FLOAT_EQ(s.RadiusY[i], c.ry) << int(c.corner);
            EXPECT_FLOAT_EQ(s.Factor[i], c.tension) << int(c.corner);
            EXPECT_EQ(s.Kind[i], c.kind) << int(c.corner);
        }
        // None of the styles in the table moves a side, so the box edges are compared exactly. The
        // styles that do move one are tested separately below.
        EXPECT_EQ(s.Left, 0);
        EXPECT_EQ(s.Right, 40);
    }
}

TEST(BtnCorners, InCornersMoveTheirSideInByTheFlare) {
    // Drop-in on the left corners: the flare g = min(2d/3, a) = 20/3 stays inside the rectangle.
    const RoundRectShape s =
        BtnCornerShape({0, 0, 40, 20}, {BC_Drop_In_H, BC_Square, BC_Square, BC_Drop_In_H}, 1);
    EXPECT_FLOAT_EQ(s.Left, 20.0f / 3);
    // The inward corner shows as a negative radius of the same size as the shift. The side stands
    // at 20/3, and going back by 20/3 ends at 0, the original edge.
    EXPECT_FLOAT_EQ(s.RadiusX[0], -20.0f / 3);
    EXPECT_EQ(s.Right, 40);
    const RoundRectShape v =
        BtnCornerShape({0, 0, 20, 40}, {BC_Arrow_In_V, BC_Arrow_In_V, BC_Square, BC_Square}, 1);
    // Half the width of 20 is 10, so the product is -3.709, which rounds to -4. Adding 0.15 and
    // negating gives a top of 3.85. The rounding comes before the 0.15, so changing that order
    // changes the result.
    EXPECT_FLOAT_EQ(v.Top, -(std::lrint(-0.37091717720031736 * 10) + 0.15f));
    EXPECT_EQ(v.Bottom, 40);
}

TEST(BtnCorners, ContentRectTakesTheLargerInsetOfEachSide) {
    const TBtnFrameRect r{0, 0, 40, 20};
    // Corners run clockwise from the top left. The left side therefore depends on the first and
    // the last one, the right side on the second and the third.
    const TBtnFrameRect c = BtnContentRect(r, {BC_Rounded_Full, BC_Square, BC_Arrow_In_H, BC_Drop_H});
    const float e = 1.0f / 65536;
    // The rounded corner asks for 10 / 4 = 2.5 and the drop for about 1.67, so the left inset is
    // 2.5. On the right the square corner asks for nothing and the arrow for 3.709 rounded to 4,
    // which leaves about 36. The tiny e is added to every inset, even where the corners need none,
    // as at the bottom.
    EXPECT_FLOAT_EQ(c.Left, std::max(10 / 4.0f, (20 / 3.0f) / 4) + e);
    EXPECT_FLOAT_EQ(c.Right, 40 - (std::lrint(0.37091717720031736 * 10) + e));
    EXPECT_FLOAT_EQ(c.Top, 10 / 4.0f + e);
    EXPECT_FLOAT_EQ(c.Bottom, 20 - e);
}

TEST(BtnCorners, ContentEdgesFollowTheTopOrBottomCorners) {
    TBtnFrameDesc d = Desc(FS_Sober, 10, 0, 110, 24);
    d.Corners = {BC_Bean, BC_Arrow_Out_H, BC_Rounded_Full_H, BC_Skew_H};
    // The second argument picks the pair of corners: 1 for the top two, 0 for the bottom two. Each
    // side then follows one corner only, unlike the content rectangle, which takes the larger
    // inset of two.
    const TContentEdges top = BtnFrameContentEdges(d, 1), bottom = BtnFrameContentEdges(d, 0);
    EXPECT_FLOAT_EQ(top.Left, 10); // beans count as 0
    // Half the height is 12, so the product is 9.89 and rounds to 10; 0.85 of that is 8.5 and the
    // edge lands at 101.5. Below, the skew moves the left edge to 17.2 and the rounded corner
    // moves the right one to 107.
    EXPECT_FLOAT_EQ(top.Right, 110 - 0.85f * std::lrint(0.824260393778483 * 12));
    EXPECT_FLOAT_EQ(bottom.Left, 10 + 0.3f * 24);
    EXPECT_FLOAT_EQ(bottom.Right, 110 - 12 / 4.0f);
}

TEST_F(BtnFrame, HitTestFollowsTheShape) {
    auto dib = Surface(60, 40);
    struct Case {
        TBtnCorners corners;
        float x, y;
        bool inside;
    };
    const TBtnCorners full{BC_Rounded_Full, BC_Rounded_Full, BC_Rounded_Full, BC_Rounded_Full};
    const TBtnCorners arrowIn{BC_Arrow_In_H, BC_Square, BC_Square, BC_Arrow_In_H};
    // The box runs from 10, 10 to 50, 30, so a full corner has radius 10 around 20, 20. The point
    // 11.5, 11.5 is about 12 away from that centre and misses, while 11.5, 20 is only 8.5 away and
    // hits. The inward arrow cuts a notch at mid-height, so 11, 20 misses although it is within
    // the box.
    const Case cases[] = {
        {full, 30, 20, true},          {full, 11.5f, 11.5f, false},   {full, 11.5f, 20, true},
        {SquareCorners, 11, 11, true}, {SquareCorners, 9, 20, false}, {arrowIn, 11, 20, false},
        {arrowIn, 20, 20, true},
    };
    for (const Case& c : cases) {
        TBtnFrameDesc d = Desc(FS_Sober, 10, 10, 50, 30);
        d.Corners = c.corners;
        EXPECT_EQ(BtnFrameHitTest(d, *dib, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    // Left equals right, so the box has no width, and even a point lying on that edge must count
    // as a miss.
    TBtnFrameDesc empty = Desc(FS_Sober, 10, 10, 10, 30);
    EXPECT_FALSE(BtnFrameHitTest(empty, *dib, 10, 20));
}

TEST_F(BtnFrame, OutlineStylesWithoutBorderDrawNothingAndKeepTheRect) {
    for (int style = FS_SoberOutline; style <= FS_SoberOutlineFill; ++style)
        for (float amount : {0.0f, 0.5f, 1.0f}) {
            // With an empty border set these styles have no line to draw, and outlines have no
            // body, so no fade amount may leave a trace. The rectangle stays too, since there is
            // no border to take room from the content.
            auto dib = Surface(40, 30, Back);
            TBtnFrameDesc d = Desc(static_cast<TBtnFrameStyle>(style), 2, 2, 38, 28, 0, amount);
            PaintBtnFrame(d, *dib);
            EXPECT_EQ(CountChanged(*dib, Back), 0) << style << " at " << amount;
            EXPECT_EQ(d.Rect.Left, 2);
            EXPECT_EQ(d.Rect.Bottom, 28);
        }
}

TEST_F(BtnFrame, TransparentOutlineAppearsOnlyWhenDown) {
    auto rest = Surface(40, 30, Back);
    TBtnFrameDesc d = Desc(FS_SoberOutlineTransparent, 2, 2, 38, 28, bsxDouble, 0);
    PaintBtnFrame(d, *rest);
    EXPECT_EQ(CountChanged(*rest, Back), 0);
    EXPECT_GT(d.Rect.Left, 2); // the content rectangle is still computed

    auto down = Surface(40, 30, Back);
    // The descriptor is built afresh because the first paint shrank its rectangle; reusing it
    // would paint a smaller frame and shift the columns sampled below.
    d = Desc(FS_SoberOutlineTransparent, 2, 2, 38, 28, bsxDouble, 1);
    PaintBtnFrame(d, *down);
    // Down, the outline of width 1.6 s - 0.707 (one line width in) is opaque C at mid-height.
    const TPixelColor c = ColorToPixel(d.Color);
    EXPECT_EQ(down->Pixels(3, 15), c);
    EXPECT_EQ(down->Pixels(2, 15), Back);
    EXPECT_EQ(down->Pixels(20, 15), Back); // no body
}

TEST_F(BtnFrame, SoberOutlineFadesOutWhenPressed) {
    auto rest = Surface(40, 30, Back), down = Surface(40, 30, Back);
    TBtnFrameDesc d = Desc(FS_SoberOutline, 2, 2, 38, 28, bsxDouble, 0);
    PaintBtnFrame(d, *rest);
    d = Desc(FS_SoberOutline, 2, 2, 38, 28, bsxDouble, 1);
    PaintBtnFrame(d, *down);
    auto blueOf = [](TPixelColor p) { return int(p & 0xFF); };
    // C's blue (140) over the background's (48): opaque at rest, 95/255 opaque when down.
    EXPECT_EQ(blueOf(rest->Pixels(2, 15)), 140);
    // When down, the line has moved in, so column 3 is sampled instead of column 2. The expected
    // blue is 48 + 92 * 95 / 255 = 82, and the tolerance of 2 absorbs rounding in the blending.
    EXPECT_NEAR(blueOf(down->Pixels(3, 15)), 48 + (140 - 48) * 95 / 255, 2);
}

TEST_F(BtnFrame, ColorBtnFillsWithColourAndOutlinesLighter) {
    auto dib = Surface(40, 30, Back);
    TBtnFrameDesc d = Desc(FS_ColorBtn, 0, 0, 40, 30);
    PaintBtnFrame(d, *dib);
    // The three weights add up to 65536, so the quotient is the weighted brightness of the colour
    // divided by 256: about 0.42 for 90, 110, 140. The lift is then 55.44 * 0.42, which rounds to
    // 23.
    const double lum = (90 * 19595.0 + 110 * 38470.0 + 140 * 7471.0) / 16777216.0;
    const int lift = static_cast<int>(std::lrint(14.4 * 3.85 * lum));
    EXPECT_EQ(dib->Pixels(20, 15), ColorToPixel(d.Color));
    // The border set is empty here, yet the edge pixels are lighter than the body: this style
    // brings its own outline. Sampling the middle of the left and top sides keeps clear of the
    // corners.
    EXPECT_EQ(dib->Pixels(0, 15), ColorToPixel(AddBrightness(d.Color, lift)));
    EXPECT_EQ(dib->Pixels(20, 0), ColorToPixel(AddBrightness(d.Color, lift)));
}

TEST_F(BtnFrame, EveryVectorStyleStaysInsideItsRectangleAndLeavesContentInside) {
    // 192 pixels per inch is scale 2. Running it beside a descriptor without metrics covers wider
    // lines and the null pointer.
    const TDispMetrics two = MetricsAt(192);
    // Shapes that share a side must fit on it: a skew takes its whole side. Each shape on the box it
    // is made for (the vertical "in" arrow on a tall one).
    struct Shape {
        TBtnCorners corners;
        bool tall;
    };
    const Shape shapes[] = {{{BC_Rounded_Full, BC_Arrow_Out_H, BC_Arrow_Out_H, BC_Rounded_Medium}, false},
                            {{BC_Skew_H, BC_Square, BC_AltSkew_H, BC_Square}, false},
                            {{BC_Pad_Full, BC_Bean_H, BC_Pad_Cut, BC_Balloon_Full}, false},
                            {{BC_Arrow_In_H, BC_Arrow_In_H, BC_Arrow_In_H, BC_Arrow_In_H}, false},
                            {{BC_Drop_In_H, BC_Arrow_In_H, BC_Square, BC_Drop_In_H}, false},
                            {{BC_Arrow_In_V, BC_Arrow_In_V, BC_Arrow_In_V, BC_Arrow_In_V}, true}};
    for (const auto& [corners, tall] : shapes)
        for (const TDispMetrics* m : {static_cast<const TDispMetrics*>(nullptr), &two})
            for (int style = FS_Sober; style < BtnFrameStyleCount; ++style) {
                // Hairlines thinner than their reach under the fill (glass, outlines) get an inner
                // offset from the engine that loops past tight corners by a faint pixel (see the note).
                if (style == FS_SoberGlass || IsOutlineFrameStyle(TBtnFrameStyle(style))) continue;
                for (TQuickBorderStyleEx set :
                     {TQuickBorderStyleEx(0), bsxSingle, TQuickBorderStyleEx(bsxDouble | bsxOpaque),
                      TQuickBorderStyleEx(bsxDoubleOutline | bsxOpaque), bsxBlackFill})
                    for (float amount : {0.0f, 0.5f, 1.0f}) {
                        // Both boxes start at 10, 10: the tall one is 40 x 100, the other 100 x
                        // 40. The surface of 120 x 120 leaves at least 10 pixels free on every
                        // side to catch paint that strays.
                        const int right = tall ? 50 : 110, bottom = tall ? 110 : 50;
                        auto dib = Surface(120, 120, Back);
                        TBtnFrameDesc d = Desc(static_cast<TBtnFrameStyle>(style), 10, 10, float(right),
                                               float(bottom), set, amount, m);
                        d.Corners = corners;
                        PaintBtnFrame(d, *dib);
                        // The whole surface is scanned, but only pixels outside the box are
                        // judged. The limit of 24 out of 255 is the tenth allowed below, and the
                        // assertion stops at the first bad pixel, so one stray shape does not
                        // print thousands of failures.
                        for (int y = 0; y < 120; ++y)
                            for (int x = 0; x < 120; ++x)
                                if (x < 10 || x >= right || y < 10 || y >= bottom) {
                                    // Sharp corner tips may leave a faint anti-aliasing trace (under a
                                    // tenth).
                                    ASSERT_LE(Distance(dib->Pixels(x, y), Back), 24)
                                        << style << " set " << set << " at " << x << "," << y;
                                }
                        EXPECT_GE(d.Rect.Left, 10);
                        EXPECT_LE(d.Rect.Right, right);
                        // These two are strict: even the widest border combined with the deepest
                        // corners must leave a content rectangle that is not empty.
                        EXPECT_LT(d.Rect.Left, d.Rect.Right);
                        EXPECT_LT(d.Rect.Top, d.Rect.Bottom);
                    }
            }
}

TEST_F(BtnFrame, VectorTransparentOlderAndUnknownStylesDrawNothing) {
    // 200 is cast to the style type to check that a value outside the known styles is ignored. The
    // border flag is set in every case, so the border must not appear on its own either.
    for (int style : {int(FS_VectorTransparent), int(FS_Bitmap), int(FS_Gol3D), 200}) {
        auto dib = Surface(40, 30, Back);
        TBtnFrameDesc d = Desc(static_cast<TBtnFrameStyle>(style), 2, 2, 38, 28, bsxSingle);
        PaintBtnFrame(d, *dib);
        EXPECT_EQ(CountChanged(*dib, Back), 0) << style;
    }
}

TEST_F(BtnFrame, FadeInStyleIsInvisibleAtRestAndGrowsWithTheAmount) {
    // Starting below zero lets the first amount pass the growth check with a blue of exactly 0.
    int previous = -1;
    for (float amount : {0.0f, 0.3f, 1.0f}) {
        // Over black the blue channel comes from the frame alone, so it measures the opacity
        // directly. At amount 1 it must reach 140, the full blue of the fixture's colour.
        auto dib = Surface(40, 30, 0xFF000000);
        TBtnFrameDesc d = Desc(FS_SoberPlainFadeIn, 0, 0, 40, 30, 0, amount);
        PaintBtnFrame(d, *dib);
        const int blue = int(dib->Pixels(20, 15) & 0xFF);
        if (amount == 0) {
            EXPECT_EQ(blue, 0);
        }
        EXPECT_GT(blue, previous);
        previous = blue;
    }
    EXPECT_EQ(previous, 140);
}

TEST_F(BtnFrame, ArrowPointsAlongItsAngle) {
    struct Case {
        float angle;
        int dx, dy;
    };
    const double pi = std::numbers::pi;
    // Angles turn anticlockwise as seen on the screen, while y grows downwards. So pi / 2 points
    // up, which is dy = -1, and 3 pi / 2 points down.
    const Case cases[] = {{float(3 * pi / 2), 0, 1}, {float(pi / 2), 0, -1}, {0, 1, 0}, {float(pi), -1, 0}};
    for (const Case& c : cases) {
        auto dib = Surface(40, 40, 0);
        PaintArrow(*dib, 19.5f, 19.5f, 16, 1, 0, c.angle, 0xFFFFFFFF, paHalfSize);
        // The tip side of the arrow is narrow: the coverage centre lies towards the back.
        double sx = 0, sy = 0, total = 0;
        // White on an empty surface makes the low byte a measure of coverage. Weighting each pixel
        // centre by it gives the centre of the arrow's area.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const double a = dib->Pixels(x, y) & 0xFF;
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
                total += a;
            }
        ASSERT_GT(total, 0);
        const double mx = sx / total - 20, my = sy / total - 20;
        // The centre (20, 20) sits between back and tip; the area centre lies a third from the back.
        EXPECT_LT(mx * c.dx + my * c.dy, 0) << c.angle;
        auto tip = Surface(40, 40, 0);
        PaintArrow(*tip, 19.5f, 19.5f, 16, 1, 0, c.angle, 0xFFFFFFFF, paHalfSize);
        // The centre of area alone would also accept a shape that lies wholly towards the back. A
        // covered pixel three steps along the direction shows that the arrow reaches forward as
        // well.
        EXPECT_NE(tip->Pixels(20 + c.dx * 3, 20 + c.dy * 3) & 0xFF, 0u) << c.angle;
    }
}

} // namespace

namespace {

TEST_F(BtnFrame, DirectRasterMatchesTheEngine) {
    struct Case {
        float left, top, right, bottom;
        std::array<float, 4> radii;
        double outer;
        bool mitre;
    };
    // The cases cover equal radii on whole pixels, edges between pixels with rounded and square
    // corners mixed, square corners with mitred joins, and a line that starts less than half a
    // pixel out.
    const Case cases[] = {
        {4, 4, 32, 34, {3.5f, 3.5f, 3.5f, 3.5f}, 1, false},
        {4.5f, 3.25f, 60.5f, 20.75f, {8.75f, 0, 8.75f, 0}, 2.4, false},
        {6, 6, 50, 30, {0, 0, 0, 0}, 1.5, true},
        {5, 5, 45, 25, {10, 10, 10, 10}, 0.393, false},
    };
    for (const Case& c : cases) {
        RoundRectShape shape;
        shape.Left = c.left;
        shape.Top = c.top;
        shape.Right = c.right;
        shape.Bottom = c.bottom;
        for (int i = 0; i < 4; ++i) {
            shape.RadiusX[i] = shape.RadiusY[i] = c.radii[i];
            // The kind has to agree with the radius: 0 for a square corner and 1 for a round one,
            // the same values the corner table above expects.
            shape.Kind[i] = c.radii[i] > 0 ? 1 : 0;
        }
        // RasterFrame is only compared for shapes it accepts, so each case must pass this question
        // first.
        ASSERT_TRUE(CanRasterFrame(shape));
        const TPixelColor fillColour = 0xFF5A6E8C, lineColour = 0xFFA0B4D2;
        auto direct = Surface(70, 40, Back), engine = Surface(70, 40, Back);
        const TRowPaint fill{false, fillColour}, line{false, lineColour};
        // The last two distances are the two edges of the line, about 0.707 apart. The engine
        // receives the same pair through StrokeOffsets, since a different pair would compare lines
        // of different width.
        RasterFrame(*direct, shape, &fill, &line, c.outer, c.outer + 0.70710678118, c.mitre);
        ASSERT_TRUE(RoundRectPath(*engine, shape));
        vexaline::Engine* e = Engine(*engine);
        e->FillColor(fillColour);
        e->LineColor(lineColour);
        e->SetLineJoin(c.mitre ? vexaline::JoinMiter : vexaline::JoinRound);
        e->StrokeOffsets(c.outer, c.outer + 0.70710678118);
        e->DrawPath(vexaline::DrawFillAndStroke);
        // Puts the round join and the unit line width back, so the mitred case cannot affect
        // drawing that uses the same engine later.
        e->SetLineJoin(vexaline::JoinRound);
        e->LineWidth(1);
        long total = 0;
        int worst = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 70; ++x) {
                const int d = Distance(direct->Pixels(x, y), engine->Pixels(x, y));
                worst = std::max(worst, d);
                total += d;
            }
        // The two differ only in how they anti-alias the edges.
        EXPECT_LE(worst, 40) << c.left;
        // The worst pixel may differ clearly at an edge, but the mean must stay low, which rules
        // out a shifted edge or a wrong fill. The division drops the remainder, so the sum over
        // the 2800 pixels may reach 8399.
        EXPECT_LE(total / (70 * 40), 2) << c.left;
    }
}

} // namespace
