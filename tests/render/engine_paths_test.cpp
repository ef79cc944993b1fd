/*
 * Drives the vector engine bound to a drawing surface, then the ramp tables behind its gradients.
 * The surface cases ask for a surface's engine, give it a colour, transform or gradient, build a
 * path, draw it and read the pixels back from that surface. Engine state lasts between calls, so
 * each draw uses whatever was set last. The ramp cases fill plain 256-entry tables and need no
 * engine.
 */
#include "render/gradient_ramp.h"
#include "render/round_rect_path.h"
#include "render/vector_engine.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr TPixelColor White = 0xFFFFFFFF;

class EnginePaths : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
    // engine pointer without testing it for null. The cases declared with plain TEST run even when
    // the library cannot be loaded.
    void SetUp() override { ASSERT_TRUE(VectorEngineAvailable()) << "vexaline_x64.so not found"; }
};

// Uses the fill and transform that the engine holds at the time. ResetPath comes first so that an
// earlier figure is not filled again. With whole coordinates the right and bottom edges are
// exclusive: 0, 0, 2, 2 covers exactly four pixels.
void FillSquare(vexaline::Engine* e, double l, double t, double r, double b) {
    e->ResetPath();
    e->MoveTo(l, t);
    e->LineTo(r, t);
    e->LineTo(r, b);
    e->LineTo(l, b);
    e->ClosePolygon();
    e->DrawPath(vexaline::DrawFill);
}

TEST_F(EnginePaths, EngineIsMadeOnceFor32BitSurfacesOnly) {
    auto dib = BlackSurface(10, 10);
    vexaline::Engine* e = Engine(*dib);
    ASSERT_NE(e, nullptr);
    // The same pointer must come back, because other tests set the colour through one Engine call
    // and draw through the next.
    EXPECT_EQ(Engine(*dib), e);
    TDIB deep(10, 10, 24, true);
    EXPECT_EQ(Engine(deep), nullptr);
    TDIB empty;
    EXPECT_EQ(Engine(empty), nullptr);
}

TEST_F(EnginePaths, ClipAndOriginOfTheSurfaceApplyToTheEngine) {
    auto dib = BlackSurface(30, 30);
    vexaline::Engine* e = Engine(*dib);
    // The clip is set after the engine was obtained, so the change has to reach an engine that
    // already exists.
    dib->SetClip(TRect{5, 5, 15, 12});
    e->FillColor(White);
    // Far larger than the surface, so that the clip alone decides which pixels are drawn: columns
    // 5 to 14 and rows 5 to 11.
    FillSquare(e, -100, -100, 100, 100);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(dib->Pixels(x, y) != 0, x >= 5 && x < 15 && y >= 5 && y < 12) << x << "," << y;

    // Moving the origin with flag 1 moves the transform too: surface coordinates stay surface
    // coordinates, and the clip (shifted by the surface) stays where it was on the image.
    auto moved = BlackSurface(30, 30);
    vexaline::Engine* m = Engine(*moved);
    moved->MoveOrigin(10, 8, 1);
    m->FillColor(White);
    FillSquare(m, 0, 0, 2, 2);
    // Moves the origin back so that the checks below read image coordinates; the square drawn at
    // (0, 0) is now found at (10, 8).
    moved->MoveOrigin(-10, -8, 1);
    EXPECT_EQ(moved->Pixels(10, 8), White);
    EXPECT_EQ(moved->Pixels(11, 9), White);
    EXPECT_EQ(moved->Pixels(0, 0), 0u);
    EXPECT_EQ(CountNonZero(*moved), 4);
    // ResetEngineTransform puts the origin back in.
    moved->MoveOrigin(3, 3, 0);
    ResetEngineTransform(*moved);
    FillSquare(m, 0, 0, 1, 1);
    EXPECT_EQ(moved->Pixels(0, 0), White); // origin-relative (0, 0) is image (3, 3)
    // Undoes the shift and reads the same pixel again under its image coordinates.
    moved->MoveOrigin(-3, -3, 0);
    EXPECT_EQ(moved->Pixels(3, 3), White);
}

TEST_F(EnginePaths, NewMemoryGetsANewEngineAndSharedImagesAreNotTouched) {
    auto dib = BlackSurface(10, 10);
    Engine(*dib)->FillColor(White);
    dib->SetSize(40, 20, 32);
    vexaline::Engine* e = Engine(*dib);
    ASSERT_NE(e, nullptr);
    // The colour is given again, since the earlier one went to the engine obtained before the
    // resize.
    e->FillColor(White);
    FillSquare(e, 30, 15, 40, 20); // outside the old 10 x 10 memory
    EXPECT_EQ(dib->Pixels(35, 17), White);

    auto original = BlackSurface(10, 10);
    TDIB copy;
    copy.Assign(original.get());
    vexaline::Engine* c = Engine(copy);
    c->FillColor(White);
    // Whatever memory the two images share after Assign, drawing through the copy's engine must
    // show in the copy and leave the original black.
    FillSquare(c, 0, 0, 10, 10);
    EXPECT_EQ(copy.Pixels(5, 5), White);
    EXPECT_EQ(original->Pixels(5, 5), 0u);
}

TEST_F(EnginePaths, RotationAndScalingAboutAPoint) {
    auto dib = BlackSurface(40, 40);
    vexaline::Engine* e = Engine(*dib);
    e->FillColor(White);
    // A quarter turn counter-clockwise about (20, 20) takes the square right of the centre above it.
    SetEngineTransform(*dib, std::acos(0.0), 20, 20);
    // Relative to the centre the square spans 4..10 across and -2..2 down. The turn takes it to
    // columns 18..22 and rows 10..16, so (20, 12) is filled and (27, 20), inside the unturned
    // square, stays empty.
    FillSquare(e, 24, 18, 30, 22);
    EXPECT_EQ(dib->Pixels(20, 12), White);
    EXPECT_EQ(dib->Pixels(27, 20), 0u);
    auto scaled = BlackSurface(40, 40);
    // Set before this test asks for the surface's engine, so the transform must not depend on an
    // earlier Engine call.
    SetEngineTransform(*scaled, 2, 3, 10, 10);
    Engine(*scaled)->FillColor(White);
    FillSquare(Engine(*scaled), 10, 10, 12, 12); // to (10..14, 10..16)
    EXPECT_EQ(scaled->Pixels(13, 15), White);
    EXPECT_EQ(scaled->Pixels(15, 12), 0u);
    EXPECT_EQ(scaled->Pixels(12, 17), 0u);
}

// The two densities with a nonzero detail fit 288 / density: 288 / 192 = 1.5 and 288 / 288 = 1.
// 144 still gives 0, so the change comes above it and no later than 192.
TEST(EngineDetail, DenseDisplaysGetACoarserDetail) {
    EXPECT_EQ(EngineDetailForDensity(96), 0);
    EXPECT_EQ(EngineDetailForDensity(144), 0);
    EXPECT_DOUBLE_EQ(EngineDetailForDensity(192), 1.5);
    EXPECT_DOUBLE_EQ(EngineDetailForDensity(288), 1.0);
}

RoundRectShape Shape(float l, float t, float r, float b, float rx, float ry, float factor, int kind) {
    RoundRectShape s;
    s.Left = l;
    s.Top = t;
    s.Right = r;
    s.Bottom = b;
    s.RadiusX.fill(rx);
    s.RadiusY.fill(ry);
    s.Factor.fill(factor);
    s.Kind.fill(static_cast<std::uint8_t>(kind));
    return s;
}

// Sums alpha, so a partly covered pixel counts by its share. Divided by 255 the sum is the drawn
// area in pixels.
int Coverage(const TDIB& dib) {
    int sum = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) sum += AlphaAt(dib, x, y);
    return sum;
}

TEST_F(EnginePaths, EveryCornerKindIsTheSameFigureTurnedAtEachCorner) {
    // A square with equal corners must look the same after a quarter turn.
    for (int kind = 0; kind < RoundRectKindCount; ++kind) {
        auto dib = BlackSurface(48, 48);
        ASSERT_TRUE(RoundRectPath(*dib, Shape(8, 8, 40, 40, 9, 9, 0.8f, kind)));
        Engine(*dib)->FillColor(White);
        Engine(*dib)->DrawPath(vexaline::DrawFill);
        // (47 - y, x) is the pixel reached by a quarter turn of the 48 x 48 grid. The square from
        // 8 to 40 is centred on it and maps onto itself: (8, 8) at the top left is compared with
        // (39, 8) at the top right. The tolerance of 3 allows for rounding in the edge coverage.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_NEAR(AlphaAt(*dib, x, y), AlphaAt(*dib, 47 - y, x), 3)
                    << "kind " << kind << " at " << x << "," << y;
        EXPECT_EQ(AlphaAt(*dib, 24, 24), 255) << kind;
        EXPECT_EQ(AlphaAt(*dib, 24, 9), 255) << kind; // edges between the corners are straight
        EXPECT_EQ(AlphaAt(*dib, 24, 7), 0) << kind;
    }
}

TEST_F(EnginePaths, CornerKindsShapeTheCornerAsDescribed) {
    // Draws on a fresh surface each time, so that the area of one shape never includes another.
    auto area = [](int kind, float rx, float ry, float factor) {
        auto dib = BlackSurface(48, 48);
        RoundRectPath(*dib, Shape(8, 8, 40, 40, rx, ry, factor, kind));
        Engine(*dib)->FillColor(White);
        Engine(*dib)->DrawPath(vexaline::DrawFill);
        return Coverage(*dib) / 255.0;
    };
    const double square = 32.0 * 32;
    EXPECT_NEAR(area(0, 0, 0, 1), square, 0.5);                            // square corners
    EXPECT_NEAR(area(0, 8, 8, 1), square - 4 * 32, 1);                     // chamfers cut 8 x 8 / 2
    // Each corner loses 64 - 16 * pi, about 13.7 pixels, which leaves about 969 of the 1024.
    EXPECT_NEAR(area(1, 8, 8, 1), square - 4 * (64 - 16 * 3.14159265), 2); // quarter circles
    // A smaller factor pulls the corner towards the vertex; a larger one softens it.
    EXPECT_GT(area(1, 8, 8, 0.5f), area(1, 8, 8, 1));
    EXPECT_LT(area(1, 8, 8, 1.5f), area(1, 8, 8, 1));
    // Unequal radii: x along the horizontal edges, y along the vertical ones.
    auto wide = BlackSurface(48, 48);
    RoundRectPath(*wide, Shape(8, 8, 40, 40, 12, 4, 1, 1));
    Engine(*wide)->FillColor(White);
    Engine(*wide)->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(AlphaAt(*wide, 8, 13), 255); // the left edge is straight from top + 4
    EXPECT_EQ(AlphaAt(*wide, 9, 8), 0);    // the top edge starts only at left + 12
    EXPECT_EQ(AlphaAt(*wide, 21, 8), 255);
}

TEST_F(EnginePaths, RingOverDiscLeavesNoSeam) {
    auto dib = BlackSurface(60, 60);
    vexaline::Engine* e = Engine(*dib);
    e->FillColor(0xFF0000FF);
    e->LineColor(0xFFFF0000);
    RingAA(*dib, 30, 30, 15, 4);
    // The samples fit a ring from radius 15 out to 19: the centre shows the fill colour, 17 lies
    // in the ring and 21 beyond it.
    EXPECT_EQ(dib->Pixels(30, 30), 0xFF0000FFu);
    EXPECT_EQ(dib->Pixels(30 + 17, 30), 0xFFFF0000u);
    EXPECT_EQ(dib->Pixels(30 + 21, 30), 0u);
    // Walks along the seam at radius 15, about a quarter pixel per degree. Two edges that each
    // cover half a pixel would give 1 - 0.5 * 0.5 = 0.75, which is the 191 named below.
    for (int i = 0; i < 360; ++i) {
        const double a = i * 3.14159265358979 / 180;
        const int x = static_cast<int>(std::floor(30 + 15 * std::cos(a)));
        const int y = static_cast<int>(std::floor(30 + 15 * std::sin(a)));
        // Two half-covering edges would leave about 191 here; the overlap keeps it near opaque.
        ASSERT_GE(AlphaAt(*dib, x, y), 248) << i;
    }
}

TEST(GradientRampFill, TwoColourRampRunsEndToEnd) {
    vexaline::RampEntry ramp[256];
    FillRamp2(ramp, 0xFF000000, 0xFFFFFF00, 0);
    EXPECT_EQ(ramp[0].B, 0);
    EXPECT_EQ(ramp[0].R, 0);
    // Ramp entries hold the 8-bit channel times 128, so a full channel is 32640.
    EXPECT_EQ(ramp[255].R, 255 * 128);
    EXPECT_EQ(ramp[255].B, 0);
    EXPECT_EQ(ramp[255].A, 255 * 128);
    // Entry 51 is a fifth of the way, and a fifth of 255 is 51.
    EXPECT_NEAR(ramp[51].G, 51 * 128, 1);
    vexaline::RampEntry bent[256];
    FillRamp2(bent, 0xFF000000, 0xFFFFFFFF, 0.5f);
    // Green runs from 0 to 255 in both ramps, so the straight one can serve as the reference
    // although the second colours differ in blue.
    EXPECT_GT(bent[128].G, ramp[128].G); // reaches the second colour sooner
    EXPECT_EQ(bent[255].G, 255 * 128);
    FillRamp2(bent, 0xFF000000, 0xFFFFFFFF, -0.5f);
    EXPECT_LT(bent[128].G, ramp[128].G);
}

TEST(GradientRampFill, ThreeColoursMeetAtTheSplit) {
    vexaline::RampEntry ramp[256];
    FillRamp3(ramp, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 100, 0, 0);
    EXPECT_EQ(ramp[0].B, 255 * 128);
    EXPECT_EQ(ramp[100].G, 255 * 128);
    EXPECT_EQ(ramp[100].B, 0);
    // One entry before the split green has reached 99 / 100 of 255, about 252.
    EXPECT_GT(ramp[99].G, 250 * 128);
    EXPECT_EQ(ramp[255].R, 255 * 128);
    EXPECT_EQ(ramp[255].G, 0);
    // Splits at the ends of the table or outside it. The entries are not compared; the calls only
    // have to return.
    for (int split : {0, 256, -5, 999}) FillRamp3(ramp, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, split, 0, 0);
}

TEST(GradientRampFill, BrightnessRaisesTheColourKeepsAlphaAndRepeatsBeforeStart) {
    vexaline::RampEntry ramp[256];
    FillBrightnessRamp(ramp, 0x80102030, -20, 30, 0, 0);
    EXPECT_EQ(ramp[0].B, (0x30 - 20) * 128);
    // Red is 0x10 = 16, and 16 - 20 would fall below zero.
    EXPECT_EQ(ramp[0].R, 0); // clamped
    EXPECT_EQ(ramp[255].G, (0x20 + 30) * 128);
    EXPECT_EQ(ramp[128].A, 0x80 * 128);
    FillBrightnessRamp(ramp, 0xFF808080, 10, 50, 50, 0);
    // With a start of 50 the entries before it repeat entry 50, and the change from +10 to +50 is
    // spread over entries 50 to 255.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ramp[i].G, ramp[50].G);
    EXPECT_EQ(ramp[50].G, (0x80 + 10) * 128);
    EXPECT_EQ(ramp[255].G, (0x80 + 50) * 128);
}

TEST_F(EnginePaths, SurfaceRampsFeedTheEngineGradients) {
    auto dib = BlackSurface(64, 8);
    ASSERT_TRUE(GradientRamp2(*dib, 0xFF000000, 0xFFFFFFFF, 0, 0));
    vexaline::Engine* e = Engine(*dib);
    // The axis spans the full width, so column 1 lies about 1.5 / 64 along it, near value 6, and
    // column 62 near 249.
    e->LinearGradient(0, 0, 64, 0, vexaline::GradientFill);
    FillSquare(e, 0, 0, 64, 8);
    EXPECT_LT(Blue(*dib, 1, 4), 10);
    EXPECT_GT(Blue(*dib, 62, 4), 245);
    // The line ramp and a vertical gradient for the stroke.
    auto lined = BlackSurface(20, 40);
    ASSERT_TRUE(BrightnessRamp(*lined, 0xFF808080, -100, 100, 0, grLineRamp));
    vexaline::Engine* l = Engine(*lined);
    l->LinearGradient(0, 0, 0, 40, vexaline::GradientLine);
    l->LineWidth(4);
    l->ResetPath();
    l->MoveTo(10, 0);
    l->LineTo(10, 40);
    l->DrawPath(vexaline::DrawStroke);
    // The stroke brightens from 128 - 100 = 28 at the top to 228 at the bottom: about 40 in row 2
    // and 215 in row 37.
    EXPECT_LT(Blue(*lined, 10, 2), Blue(*lined, 10, 37));
    EXPECT_EQ(lined->Pixels(2, 20), 0u);
}

} // namespace
