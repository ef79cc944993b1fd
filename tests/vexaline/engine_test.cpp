/*
 * Tests the drawing engine of the built library by looking at the pixels it leaves behind. The
 * EngineTest fixture loads the library, a test attaches engines to zeroed buffers through
 * EngineCanvas, sets colours, widths, gradients or transforms, builds a path and calls DrawPath,
 * then compares single pixels with values worked out by hand. Style and path are state of the
 * engine and survive a draw, which several tests use to draw the same figure again. Colours are
 * 32-bit words with alpha on top, then red, green and blue. A separate group checks the order of
 * the virtual table, because the engine can also be called by position.
 */
#include "tests/vexaline/engine_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

using vexaline::Engine;

namespace {

// Position of a virtual operation in the table (Itanium C++ ABI: a pointer to a virtual member
// holds one plus the byte offset of its slot).
template <class Member>
long SlotOf(Member member) {
    struct Raw {
        std::uintptr_t ptr;
        std::ptrdiff_t adjust;
    } raw;
    // Guards the memcpy below: a member pointer of another size would not match the two words of
    // Raw.
    static_assert(sizeof(Member) == sizeof(Raw));
    std::memcpy(&raw, &member, sizeof raw);
    // With 8-byte pointers a member in slot 26 holds 26 * 8 + 1 = 209, and (209 - 1) / 8 gives 26
    // again.
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

// The library is a member of the fixture, while canvases are locals of a test body. The locals go
// first, so Destroy runs while the library's code is still mapped.
class EngineTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test binds a name on a null
    // handle.
    void SetUp() override { ASSERT_TRUE(lib_.Loaded()) << "vexaline_x64.so not found"; }
    EngineLibrary lib_;
};

// Looks only at the declared interface and needs no library. Inserting, removing or reordering a
// virtual operation moves the ones after it, and a caller that goes by position would then reach
// the wrong one.
TEST(EngineTable, OperationsSitAtTheirPositions) {
    struct Case {
        long slot;
        long expected;
    } cases[] = {
        {SlotOf(&Engine::Destroy), 0},          {SlotOf(&Engine::Attach), 1},
        {SlotOf(&Engine::FillColor), 26},       {SlotOf(&Engine::NoFill), 27},
        {SlotOf(&Engine::LineColor), 29},       {SlotOf(&Engine::NoLine), 31},
        {SlotOf(&Engine::LineWidth), 42},       {SlotOf(&Engine::SetLineCap), 43},
        {SlotOf(&Engine::SetLineJoin), 46},     {SlotOf(&Engine::ResetTransform), 52},
        {SlotOf(&Engine::Rotate), 55},          {SlotOf(&Engine::Scale), 56},
        {SlotOf(&Engine::Translate), 58},       {SlotOf(&Engine::ResetPath), 82},
        {SlotOf(&Engine::MoveTo), 83},          {SlotOf(&Engine::LineTo), 85},
        {SlotOf(&Engine::QuadricCurveTo), 93},  {SlotOf(&Engine::CubicCurveTo), 97},
        {SlotOf(&Engine::AddEllipse), 101},     {SlotOf(&Engine::ClosePolygon), 102},
        {SlotOf(&Engine::DrawPath), 103},       {SlotOf(&Engine::GradientRamp), 120},
        {SlotOf(&Engine::LinearGradient), 121}, {SlotOf(&Engine::RadialGradient), 123},
        {SlotOf(&Engine::ClipBox), 124},        {SlotOf(&Engine::HitTest), 126},
        {SlotOf(&Engine::DetailFactor), 127},   {SlotOf(&Engine::StrokeOffsets), 129},
    };
    for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// A call through the raw table reaches the operation at that position in the built library.
TEST_F(EngineTest, RawTableCallReachesTheOperation) {
    EngineCanvas canvas(lib_, 8, 8);
    ASSERT_NE(canvas.engine, nullptr);
    // The first word of the object points to its virtual table. The function types below take the
    // engine as an ordinary first parameter, which is how this ABI passes the object to a member
    // function.
    void** table = *reinterpret_cast<void***>(canvas.engine);
    using ColorFn = void (*)(Engine*, std::uint32_t);
    using PathFn = void (*)(Engine*, double, double);
    using ModeFn = void (*)(Engine*, int);
    // The four corners span the whole 8 by 8 buffer. The path is neither reset nor closed: a new
    // engine starts without one, and filling joins the last corner to the first.
    reinterpret_cast<ColorFn>(table[26])(canvas.engine, 0xFF00FF00u);
    reinterpret_cast<PathFn>(table[83])(canvas.engine, 0, 0);
    reinterpret_cast<PathFn>(table[85])(canvas.engine, 8, 0);
    reinterpret_cast<PathFn>(table[85])(canvas.engine, 8, 8);
    reinterpret_cast<PathFn>(table[85])(canvas.engine, 0, 8);
    reinterpret_cast<ModeFn>(table[103])(canvas.engine, 0);
    EXPECT_EQ(canvas.At(4, 4), 0xFF00FF00u);
}

// Starts a new path, so a figure from an earlier call does not linger. The transform and the style
// are left alone, and the path remains for any number of DrawPath calls.
void Square(Engine* e, double x1, double y1, double x2, double y2) {
    e->ResetPath();
    e->MoveTo(x1, y1);
    e->LineTo(x2, y1);
    e->LineTo(x2, y2);
    e->LineTo(x1, y2);
    e->ClosePolygon();
}

TEST_F(EngineTest, FilledPathCoversInsideFullyAndEdgesByArea) {
    EngineCanvas c(lib_, 12, 12);
    c.engine->FillColor(0xFFFFFFFFu);
    // Pixel n spans n to n + 1. The top edge at 2.5 covers half of row 2 and the right edge at
    // 8.25 a quarter of column 8, so their common pixel gets 0.5 * 0.25 = 1/8, or about 32 of 255.
    // The bottom edge at 9 lies on a pixel boundary, so row 9 stays empty.
    Square(c.engine, 2, 2.5, 8.25, 9);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.At(4, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(1, 5), 0u);
    EXPECT_EQ(c.At(9, 5), 0u);
    EXPECT_EQ(c.At(5, 9), 0u);
    EXPECT_NEAR(EngineCanvas::Alpha(c.At(5, 2)), 128, 2); // half a row
    EXPECT_NEAR(EngineCanvas::Alpha(c.At(8, 5)), 64, 2);  // a quarter column
    EXPECT_NEAR(EngineCanvas::Alpha(c.At(8, 2)), 32, 2);  // both
}

TEST_F(EngineTest, TranslucentColourIsStoredPremultiplied) {
    EngineCanvas c(lib_, 4, 4);
    c.engine->FillColor(0x80FF4020u);
    Square(c.engine, 0, 0, 4, 4);
    c.engine->DrawPath(vexaline::DrawFill);
    // Alpha is 0x80 = 128. Red 255 * 128 / 255 becomes 128, and blue 32 * 128 / 255 becomes 16,
    // which is 0x10.
    const std::uint32_t p = c.At(1, 1);
    EXPECT_EQ(EngineCanvas::Alpha(p), 0x80);
    EXPECT_EQ(EngineCanvas::Red(p), 0x80);
    EXPECT_EQ(EngineCanvas::Blue(p), 0x10);
}

TEST_F(EngineTest, ClipBoxLimitsEveryDrawMode) {
    for (int mode : {vexaline::DrawFill, vexaline::DrawStroke, vexaline::DrawFillWithLine,
                     vexaline::DrawFillAndStroke}) {
        EngineCanvas c(lib_, 10, 10);
        c.engine->ClipBox(2, 3, 5, 7); // right and bottom exclusive
        c.engine->FillColor(0xFFFFFFFFu);
        c.engine->LineColor(0xFFFFFFFFu);
        c.engine->LineWidth(30);
        Square(c.engine, -5, -5, 15, 15);
        c.engine->DrawPath(mode);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
                EXPECT_EQ(c.At(x, y) != 0, inside) << "mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(EngineTest, ClipBoxOutsideTheBufferIsClampedAndEmptyClipDrawsNothing) {
    EngineCanvas c(lib_, 6, 6);
    // The box must be cut down to the buffer, or the square would be drawn outside its memory; all
    // 6 * 6 pixels remain drawable.
    c.engine->ClipBox(-100, -100, 1000, 1000);
    c.engine->FillColor(0xFFFFFFFFu);
    Square(c.engine, -50, -50, 50, 50);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.CoveredPixels(), 36);

    EngineCanvas empty(lib_, 6, 6);
    // Right and bottom lie before left and top. Such a box is empty; if its corners were swapped
    // into order, 2 by 2 pixels would be painted.
    empty.engine->ClipBox(4, 4, 2, 2);
    empty.engine->FillColor(0xFFFFFFFFu);
    Square(empty.engine, 0, 0, 6, 6);
    empty.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(empty.CoveredPixels(), 0);
}

TEST_F(EngineTest, TransformsApplyInCallOrder) {
    // The square spans 0 to 4 both ways. Translated by (10, 5) it covers x 10 to 14 and y 5 to 9;
    // scaled by (3, 2) it covers x 0 to 12 and y 0 to 8. Applied in the opposite order, the last
    // case would move the square to y 8 to 12 first and then turn it to x 8 to 12, y -4 to 0,
    // which is above the buffer.
    struct Case {
        const char* name;
        void (*apply)(Engine*);
        int x, y;   // a pixel that must be covered
        int ox, oy; // a pixel that must stay empty
    } cases[] = {
        {"translate", [](Engine* e) { e->Translate(10, 5); }, 11, 6, 1, 1},
        {"scale", [](Engine* e) { e->Scale(3, 2); }, 11, 7, 13, 1},
        // Counter-clockwise by a quarter turn about the origin, then moved into view: the unit square
        // (0..4, 0..4) lands on (0..4, -4..0) + (0, 8).
        {"rotate then translate",
         [](Engine* e) {
             e->Rotate(std::numbers::pi / 2);
             e->Translate(0, 8);
         },
         2, 6, 2, 9},
    };
    for (const Case& tc : cases) {
        EngineCanvas c(lib_, 20, 20);
        // The transform is set before the path is built, on an engine that is new in each round,
        // so cases do not add up.
        tc.apply(c.engine);
        c.engine->FillColor(0xFFFFFFFFu);
        Square(c.engine, 0, 0, 4, 4);
        c.engine->DrawPath(vexaline::DrawFill);
        EXPECT_EQ(c.At(tc.x, tc.y), 0xFFFFFFFFu) << tc.name;
        EXPECT_EQ(c.At(tc.ox, tc.oy), 0u) << tc.name;
        c.engine->ResetTransform();
    }
}

TEST_F(EngineTest, EllipsesOfOppositeDirectionCutAHole) {
    EngineCanvas c(lib_, 40, 40);
    c.engine->LineColor(0xFFFFFFFFu);
    c.engine->FillColor(0xFF0000FFu);
    c.engine->ResetPath();
    // The last argument is the direction. Windings of opposite sign cancel to zero inside the
    // small circle, so the centre stays empty; between radius 8 and 15 only the large one counts.
    c.engine->AddEllipse(20, 20, 15, 15, 1);
    c.engine->AddEllipse(20, 20, 8, 8, 0);
    c.engine->DrawPath(vexaline::DrawFillWithLine); // the ring takes the line colour
    EXPECT_EQ(c.At(20, 20), 0u);
    // These two pixels lie about 11.5 above and 10.5 below the centre, both within the ring.
    EXPECT_EQ(c.At(20, 8), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(20, 30), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(2, 2), 0u);

    // Same direction: no hole.
    EngineCanvas same(lib_, 40, 40);
    same.engine->FillColor(0xFFFFFFFFu);
    same.engine->ResetPath();
    same.engine->AddEllipse(20, 20, 15, 15, 1);
    // Now the windings add up to two, and the centre is filled. An even-odd rule would leave a
    // hole here too, so the two halves together fix the nonzero rule.
    same.engine->AddEllipse(20, 20, 8, 8, 1);
    same.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(same.At(20, 20), 0xFFFFFFFFu);
}

TEST_F(EngineTest, StrokeIsCentredOnThePath) {
    EngineCanvas c(lib_, 20, 20);
    c.engine->LineColor(0xFFFFFFFFu);
    // Width 2 around y = 10 is the band from 9 to 11: rows 9 and 10 are fully covered, while rows
    // 8 and 11 only touch it.
    c.engine->LineWidth(2);
    c.engine->ResetPath();
    c.engine->MoveTo(2, 10);
    c.engine->LineTo(18, 10);
    c.engine->DrawPath(vexaline::DrawStroke);
    EXPECT_EQ(c.At(10, 9), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(10, 8), 0u);
    EXPECT_EQ(c.At(10, 11), 0u);
}

TEST_F(EngineTest, StrokeOffsetsPlaceTheBandAroundAClosedFigure) {
    // A square from 6 to 14; the band [outer - reach, outer] in distance from its edge.
    struct Case {
        // For a closed figure, a negative reach means that there is no inner edge and everything
        // inside outer is painted.
        double outer, reach;
        int inside;  // expected alpha at (10, 10), the centre
        int edgeIn;  // at (7, 10): 0.5 .. 1.5 inside the left edge
        int edgeOut; // at (4, 10): 1 .. 2 outside
        int far;     // at (1, 10): 4 .. 5 outside
    } cases[] = {
        {2, 2, 0, 0, 255, 0},        // outside only, width 2
        {2, 4, 0, 255, 255, 0},      // reaches 2 pixels inside
        {-1, -1, 255, 255, 0, 0},    // the square shrunk by 1, filled
        {5, -1, 255, 255, 255, 255}, // grown by 5, filled
    };
    // Traced along row 10, where the square's left edge is x = 6. Offsets (2, 2) paint x 4 to 6,
    // and (2, 4) paint x 4 to 8. With (-1, -1) the whole span from 7 to 13 is filled, and with (5,
    // -1) the span from 1 to 19, which takes in the pixel at x = 1.
    for (const Case& tc : cases) {
        EngineCanvas c(lib_, 20, 20);
        c.engine->SetLineJoin(vexaline::JoinMiter);
        c.engine->LineColor(0xFFFFFFFFu);
        c.engine->StrokeOffsets(tc.outer, tc.reach);
        Square(c.engine, 6, 6, 14, 14);
        c.engine->DrawPath(vexaline::DrawStroke);
        EXPECT_EQ(EngineCanvas::Alpha(c.At(10, 10)), tc.inside) << tc.outer << "," << tc.reach;
        EXPECT_EQ(EngineCanvas::Alpha(c.At(7, 10)), tc.edgeIn) << tc.outer << "," << tc.reach;
        EXPECT_EQ(EngineCanvas::Alpha(c.At(4, 10)), tc.edgeOut) << tc.outer << "," << tc.reach;
        EXPECT_EQ(EngineCanvas::Alpha(c.At(1, 10)), tc.far) << tc.outer << "," << tc.reach;
    }
}

TEST_F(EngineTest, LineWidthEndsOffsetStroke) {
    EngineCanvas c(lib_, 20, 20);
    c.engine->LineColor(0xFFFFFFFFu);
    c.engine->StrokeOffsets(3, 3);
    // The later call wins. With the offsets still in force the band would be x 3 to 6, so pixel 3
    // would be painted and pixel 6 empty, the reverse of what is expected.
    c.engine->LineWidth(2);
    Square(c.engine, 6, 6, 14, 14);
    c.engine->DrawPath(vexaline::DrawStroke);
    EXPECT_EQ(c.At(6, 10), 0xFFFFFFFFu); // centred: one pixel each side of x = 6
    EXPECT_EQ(c.At(3, 10), 0u);
}

TEST_F(EngineTest, FillAndStrokeDrawsTheLineOverTheFill) {
    EngineCanvas c(lib_, 20, 20);
    c.engine->FillColor(0xFF0000FFu);
    c.engine->LineColor(0xFFFF0000u);
    // The band runs from 0.7 inside the edge to 2 outside, which is x 4 to 6.7 on the left side.
    c.engine->StrokeOffsets(2, 2.7);
    Square(c.engine, 6, 6, 14, 14);
    c.engine->DrawPath(vexaline::DrawFillAndStroke);
    EXPECT_EQ(c.At(10, 10), 0xFF0000FFu);
    EXPECT_EQ(c.At(5, 10), 0xFFFF0000u);
    // The line reaches 0.7 pixel under the fill's edge and lies on top of it there.
    EXPECT_EQ(EngineCanvas::Alpha(c.At(6, 10)), 255);
    // Pixel 6 is blue from the fill first, then red covers 0.7 of it: red about 178 and blue about
    // 77. If the fill came last, the pixel would be plain blue.
    EXPECT_NEAR(EngineCanvas::Red(c.At(6, 10)), 0.7 * 255, 3);
    EXPECT_NEAR(EngineCanvas::Blue(c.At(6, 10)), 0.3 * 255, 3);
    EXPECT_EQ(c.At(2, 10), 0u);
}

TEST_F(EngineTest, NoFillAndNoLineDrawNothingUntilAColourIsSet) {
    EngineCanvas c(lib_, 10, 10);
    c.engine->NoFill();
    c.engine->NoLine();
    Square(c.engine, 1, 1, 9, 9);
    c.engine->DrawPath(vexaline::DrawFillAndStroke);
    // This mode paints the area in the line colour, so NoLine silences it as well.
    c.engine->DrawPath(vexaline::DrawFillWithLine);
    EXPECT_EQ(c.CoveredPixels(), 0);
    // Setting a colour switches the fill back on. The square is not built again, so this also
    // shows that earlier draws keep the path.
    c.engine->FillColor(0xFFFFFFFFu);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFFFu);
}

TEST_F(EngineTest, UnknownModeAndUnattachedEngineDrawNothing) {
    EngineCanvas c(lib_, 10, 10);
    Square(c.engine, 0, 0, 10, 10);
    // Numbers that are no draw mode must be ignored and not taken for a neighbouring one.
    c.engine->DrawPath(2);
    c.engine->DrawPath(-1);
    EXPECT_EQ(c.CoveredPixels(), 0);
    // Attaching null detaches the buffer although the size stays plausible. The count below reads
    // the canvas's own pixels, so it would show a draw that still went to the old address.
    c.engine->Attach(nullptr, 10, 10, 40);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.CoveredPixels(), 0);
}

TEST_F(EngineTest, FarAndNonFiniteCoordinatesAreSafe) {
    EngineCanvas c(lib_, 10, 10);
    c.engine->FillColor(0xFFFFFFFFu);
    c.engine->LineColor(0xFFFFFFFFu);
    // A triangle reaching far outside still fills what it covers.
    c.engine->ResetPath();
    // 1e12 does not fit a 32-bit integer, so the edges have to be cut to the drawing area before
    // they become pixel positions. The triangle encloses the whole buffer.
    c.engine->MoveTo(-1e12, -1e12);
    c.engine->LineTo(1e12, -1e12);
    c.engine->LineTo(0, 1e12);
    c.engine->ClosePolygon();
    c.engine->DrawPath(vexaline::DrawFillAndStroke);
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFFFu);
    // Points that are not numbers are left out of the path.
    EngineCanvas n(lib_, 10, 10);
    n.engine->FillColor(0xFFFFFFFFu);
    Square(n.engine, 2, 2, 8, 8);
    // Neither point may disturb the square already in the path. The curve is bad through one
    // control point only; its other points are finite.
    n.engine->LineTo(std::nan(""), 3);
    n.engine->CubicCurveTo(1, std::numeric_limits<double>::infinity(), 2, 2, 3, 3);
    n.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(n.At(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(n.At(0, 0), 0u);
}

// Writes an opaque grey ramp from one level to the other. From 0 to 255, entry i becomes grey i,
// which lets a test read the ramp index off a pixel; from 255 to 0 it becomes 255 - i. The bytes
// are promoted to int, so the difference may be negative.
void FillRamp(vexaline::RampEntry* ramp, std::uint8_t from, std::uint8_t to) {
    for (int i = 0; i < vexaline::RampSize; ++i) {
        const auto v = static_cast<std::uint16_t>((from + (to - from) * i / 255) * vexaline::RampScale);
        ramp[i] = {v, v, v, static_cast<std::uint16_t>(255 * vexaline::RampScale)};
    }
}

TEST_F(EngineTest, LinearGradientRunsAlongItsVectorAndPadsBeyond) {
    EngineCanvas c(lib_, 64, 4);
    // The engine owns the ramp and hands it out for writing. The tests fill it first and then set
    // the geometry, which names the same target.
    vexaline::RampEntry* ramp = c.engine->GradientRamp(vexaline::GradientFill, vexaline::SpreadPad, 0);
    ASSERT_NE(ramp, nullptr);
    FillRamp(ramp, 0, 255);
    // The vector runs from x = 8 to 56, so pixel 2 lies before it and takes the first entry, pixel
    // 62 lies beyond it and takes the last, and pixel 32 is about halfway.
    c.engine->LinearGradient(8, 0, 56, 0, vexaline::GradientFill);
    Square(c.engine, 0, 0, 64, 4);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(EngineCanvas::Blue(c.At(2, 1)), 0);
    EXPECT_EQ(EngineCanvas::Blue(c.At(62, 1)), 255);
    EXPECT_NEAR(EngineCanvas::Blue(c.At(32, 1)), 128, 4);
    // Neighbours may be equal, as in the padded ends, but the grey must not drop anywhere along
    // the row.
    for (int x = 1; x < 64; ++x)
        EXPECT_GE(EngineCanvas::Blue(c.At(x, 2)), EngineCanvas::Blue(c.At(x - 1, 2)));
    EXPECT_EQ(c.At(32, 0), c.At(32, 3)); // constant across the vector
    // A solid colour ends the gradient.
    c.engine->FillColor(0xFF102030u);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.At(2, 1), 0xFF102030u);
}

TEST_F(EngineTest, RepeatAndReflectSpreads) {
    for (int spread : {vexaline::SpreadRepeat, vexaline::SpreadReflect}) {
        EngineCanvas c(lib_, 64, 1);
        FillRamp(c.engine->GradientRamp(vexaline::GradientFill, spread, 0), 0, 255);
        c.engine->LinearGradient(0, 0, 16, 0, vexaline::GradientFill);
        Square(c.engine, 0, 0, 64, 1);
        c.engine->DrawPath(vexaline::DrawFill);
        // The vector is 16 long and the centre of pixel 17 is 1.5 past its end. Repeating starts
        // over at 1.5 / 16 of the ramp, about 24; reflecting runs back to 14.5 / 16, about 231.
        const int afterPeriod = EngineCanvas::Blue(c.At(17, 0));
        if (spread == vexaline::SpreadRepeat) {
            EXPECT_LT(afterPeriod, 40);
        } else {
            EXPECT_GT(afterPeriod, 210);
        }
    }
}

TEST_F(EngineTest, RadialGradientOfTheLineStyleWithRatio) {
    EngineCanvas c(lib_, 60, 30);
    FillRamp(c.engine->GradientRamp(vexaline::GradientLine, vexaline::SpreadPad, 0), 255, 0);
    c.engine->RadialGradient(30, 15, 10, 0, 2, vexaline::GradientLine); // 20 wide, 10 high
    Square(c.engine, 0, 0, 60, 30);
    c.engine->DrawPath(vexaline::DrawFillWithLine);
    EXPECT_GT(EngineCanvas::Blue(c.At(30, 15)), 240);
    // Both are half of their own axis away from the centre, 10 of 20 sideways and 5 of 10
    // downwards, so they take nearly the same entry.
    EXPECT_NEAR(EngineCanvas::Blue(c.At(40, 15)), EngineCanvas::Blue(c.At(30, 20)), 12);
    // 25 pixels sideways is past the 20, and 12 downwards is past the 10, so both points below are
    // padded with the last entry, which is black.
    EXPECT_EQ(EngineCanvas::Blue(c.At(55, 15)), 0);
    EXPECT_EQ(EngineCanvas::Blue(c.At(30, 27)), 0);
}

TEST_F(EngineTest, RadialGradientIndexesTheRampByTheSixteenthPixelDistance) {
    // Entry i is grey i: each pixel shows the index it took. The index is the distance from the
    // centre in 1/16 pixel (taken from the pixel centre in 1/256 pixel) over the radius in 1/16
    // pixel, times 256, rounded down and padded; exact at every boundary between two entries, for
    // any radius.
    constexpr int W = 48, H = 44;
    const double cx = 21.3, cy = 20.6;
    int mismatches = 0;
    // The radius in sixteenths, from 2.5 to 25 pixels. Dividing by 16.0 is exact in a double, so
    // the engine gets the very radius that the expectation uses.
    for (int r16 = 40; r16 <= 400; r16 += 3) {
        EngineCanvas c(lib_, W, H);
        FillRamp(c.engine->GradientRamp(vexaline::GradientFill, vexaline::SpreadPad, 0), 0, 255);
        c.engine->RadialGradient(cx, cy, r16 / 16.0, 0, 1, vexaline::GradientFill);
        Square(c.engine, 0, 0, W, H);
        c.engine->DrawPath(vexaline::DrawFill);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // The shift rounds down for negative values too. For x = 0, (0.5 - 21.3) * 256 =
                // -5324.8 rounds to -5325, and shifted by 4 that gives -333, not -332.
                const int gx = static_cast<int>(std::lround((x + 0.5 - cx) * 256)) >> 4;
                const int gy = static_cast<int>(std::lround((y + 0.5 - cy) * 256)) >> 4;
                const int d = static_cast<int>(std::sqrt(double(gx) * gx + double(gy) * gy));
                // Mismatches are counted and checked once at the end, because a check for each of
                // the 48 * 44 pixels and 121 radii would bury a failure in output.
                if (EngineCanvas::Blue(c.At(x, y)) != std::min(255, d * 256 / r16)) ++mismatches;
            }
        }
        // The corner is 463 sixteenths from the centre, more than the largest radius of 400, so it
        // is padded in all rounds.
        EXPECT_EQ(EngineCanvas::Blue(c.At(0, 0)), 255); // beyond the radius: the last entry
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(EngineTest, RampOfAnUnknownTargetIsNull) {
    EngineCanvas c(lib_, 4, 4);
    // A caller has to check for null before writing, as a bad target gets no ramp at all.
    EXPECT_EQ(c.engine->GradientRamp(2, 0, 0), nullptr);
    EXPECT_EQ(c.engine->GradientRamp(-1, 0, 0), nullptr);
}

TEST_F(EngineTest, TranslucentRampIsPremultipliedUnlessMarked) {
    for (int premultiplied : {0, 1}) {
        EngineCanvas c(lib_, 4, 4);
        vexaline::RampEntry* ramp = c.engine->GradientRamp(vexaline::GradientFill, 0, premultiplied);
        // Colour 200 over alpha 100 cannot occur in premultiplied form, so the two readings
        // differ: as a straight colour it becomes 200 * 100 / 255 = 78, as a marked one it is cut
        // to 100.
        for (int i = 0; i < vexaline::RampSize; ++i) ramp[i] = {200 * 128, 200 * 128, 200 * 128, 100 * 128};
        c.engine->LinearGradient(0, 0, 4, 0, vexaline::GradientFill);
        Square(c.engine, 0, 0, 4, 4);
        c.engine->DrawPath(vexaline::DrawFill);
        // Straight entries are premultiplied; marked ones are taken as they are, kept valid (<= alpha).
        EXPECT_EQ(EngineCanvas::Alpha(c.At(1, 1)), 100);
        EXPECT_EQ(EngineCanvas::Blue(c.At(1, 1)), premultiplied ? 100 : 78);
    }
}

TEST_F(EngineTest, GradientGoesSourceOverWithEdgeCoverage) {
    EngineCanvas c(lib_, 8, 8);
    // Written past the engine, straight into its buffer, to get an opaque white background.
    for (std::uint32_t& p : c.pixels) p = 0xFFFFFFFFu;
    vexaline::RampEntry* ramp = c.engine->GradientRamp(vexaline::GradientFill, 0, 0);
    for (int i = 0; i < vexaline::RampSize; ++i) ramp[i] = {0, 0, 0, 100 * 128}; // translucent black
    c.engine->LinearGradient(0, 0, 0, 8, vexaline::GradientFill);
    // The lower edge at 4.5 covers half of row 4, so black at alpha 100 acts there with about 50
    // and leaves 205.
    Square(c.engine, 0, 0, 8, 4.5);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(EngineCanvas::Blue(c.At(3, 2)), 155); // 255 * (255 - 100) / 255
    EXPECT_EQ(EngineCanvas::Alpha(c.At(3, 2)), 255);
    EXPECT_NEAR(EngineCanvas::Blue(c.At(3, 4)), 255 - 50, 1); // half covered
    EXPECT_EQ(c.At(3, 5), 0xFFFFFFFFu);
    // An opaque ramp replaces full pixels and blends the partial edge.
    for (int i = 0; i < vexaline::RampSize; ++i) ramp[i] = {0, 0, 0, 255 * 128};
    // The ramp pointer from before is still in use: its entries were rewritten in place, and the
    // gradient is set again after that.
    c.engine->LinearGradient(0, 0, 0, 8, vexaline::GradientFill);
    // The left edge at 0.5 half covers column 0. Row 6 was not reached by the first square, so
    // black mixes there with pure white to about 128.
    Square(c.engine, 0.5, 0, 8, 8);
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.At(4, 6), 0xFF000000u);
    EXPECT_NEAR(EngineCanvas::Blue(c.At(0, 6)), 128, 1);
}

TEST_F(EngineTest, HitTestFollowsFillAreaStrokeAreaAndTransform) {
    EngineCanvas c(lib_, 10, 10);
    // The square appears at (100, 100), outside the 10 by 10 buffer, yet (5, 5) hits. The point is
    // therefore given in the path's own coordinates, and neither the transform nor the buffer size
    // limits the test.
    c.engine->Translate(100, 100);
    Square(c.engine, 0, 0, 20, 10);
    EXPECT_TRUE(c.engine->HitTest(5, 5, 0));
    EXPECT_FALSE(c.engine->HitTest(25, 5, 0));
    EXPECT_FALSE(c.engine->HitTest(5, -1, 0));
    // The line reaches 2 to each side of the edge: (21, 5) is 1 beyond the right edge and hits,
    // while (10, 5) is 5 from the nearest edge and does not.
    c.engine->LineWidth(4);
    EXPECT_FALSE(c.engine->HitTest(10, 5, 1));
    EXPECT_TRUE(c.engine->HitTest(21, 5, 1));
    // Too large for any integer pixel position; it must count as a miss.
    EXPECT_FALSE(c.engine->HitTest(1e300, 5, 0));
}

TEST_F(EngineTest, CurvesFollowTheirControlPoints) {
    EngineCanvas c(lib_, 40, 40);
    c.engine->FillColor(0xFFFFFFFFu);
    c.engine->ResetPath();
    c.engine->MoveTo(0, 30);
    // Halfway along, the height is (30 + 2 * -10 + 30) / 4 = 10. The curve only bends towards its
    // control point at -10, so row 8 stays empty.
    c.engine->QuadricCurveTo(20, -10, 40, 30); // peak at y = 10
    c.engine->ClosePolygon();
    c.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(c.At(20, 11), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(20, 8), 0u);

    EngineCanvas cubic(lib_, 40, 40);
    cubic.engine->FillColor(0xFFFFFFFFu);
    cubic.engine->ResetPath();
    cubic.engine->MoveTo(0, 30);
    // Halfway along, the height is (30 + 3 * 6 + 3 * 6 + 30) / 8 = 12, so row 13 is full and row
    // 10 empty.
    cubic.engine->CubicCurveTo(0, 6, 40, 6, 40, 30); // peak at y = 12
    cubic.engine->ClosePolygon();
    cubic.engine->DrawPath(vexaline::DrawFill);
    EXPECT_EQ(cubic.At(20, 13), 0xFFFFFFFFu);
    EXPECT_EQ(cubic.At(20, 10), 0u);
}

TEST_F(EngineTest, CoarseDetailStillApproximatesACircle) {
    for (double detail : {0.25, 2.0, 8.0}) {
        EngineCanvas c(lib_, 64, 64);
        // Set before the ellipse is added, so it applies whether curves are broken into lines then
        // or when drawing.
        c.engine->DetailFactor(detail);
        c.engine->FillColor(0xFFFFFFFFu);
        c.engine->ResetPath();
        c.engine->AddEllipse(32, 32, 30, 30, 1);
        c.engine->DrawPath(vexaline::DrawFill);
        // The alpha sum over 255 is the painted area in pixels, with edge pixels counted by their
        // coverage. It must come within 1 percent of 900 * pi, about 28 pixels of 2827. Even a
        // full buffer adds up to about a million, which fits an int.
        int sum = 0;
        for (std::uint32_t p : c.pixels) sum += EngineCanvas::Alpha(p);
        EXPECT_NEAR(sum / 255.0, std::numbers::pi * 900, std::numbers::pi * 900 * 0.01) << detail;
    }
}

} // namespace
