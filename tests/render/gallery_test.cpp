// Draws every primitive into one picture, build/gallery/primitives.png, at scale 1 and 2, for a
// person to judge the anti-aliasing.
#include "render/disc_aa.h"
#include "render/gradient_ramp.h"
#include "render/line_aa.h"
#include "render/rect_aa.h"
#include "render/round_rect_path.h"
#include "render/vector_engine.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

constexpr TPixelColor Ink = 0xFFF0F0F0;
constexpr TPixelColor Accent = 0xFF3FA8FF;
constexpr TPixelColor Warm = 0xFFFF8040;
constexpr double Pi = std::numbers::pi;

// Coordinates are written in units of scale 1, multiplied by s and shifted by ox and oy. LineAA
// takes a style instead of a width, so s makes those lines longer but not thicker.
void Lines(TDIB& d, float s, float ox, float oy) {
    for (int i = 0; i < 24; ++i) {
        // Steps of 15 degrees make a full turn. The sine is subtracted below because y grows
        // downwards, so the angles run counter-clockwise on the picture.
        const double a = i * Pi / 12;
        const float c = float(std::cos(a)), n = float(std::sin(a));
        LineAA(d, ox + 40 * s, oy + 40 * s, ox + (40 + 36 * c) * s, oy + (40 - 36 * n) * s, 1, Ink);
        LineAA(d, ox + 125 * s, oy + 40 * s, ox + (125 + 36 * c) * s, oy + (40 - 36 * n) * s, 2, Ink);
        // Starts 8 units from the centre so that the spokes do not pile up there. The half-width
        // goes from 0.5 to 1.55 and repeats after eight spokes.
        ThickLine(d, ox + (210 + 8 * c) * s, oy + (40 - 8 * n) * s, ox + (210 + 36 * c) * s,
                  oy + (40 - 36 * n) * s, (0.5f + 0.15f * float(i % 8)) * s, Accent, 0, 1);
    }
    for (int i = 0; i < 10; ++i) {
        const float x = ox + (260 + 14 * i) * s;
        ThickLine(d, x, oy + 6 * s, x + 10 * s, oy + 74 * s, (0.4f + 0.4f * float(i)) * s, Ink, 0, 1);
    }
    for (int i = 0; i < 6; ++i) {
        const float x = ox + (410 + 12 * i) * s;
        ThickLineRGB(d, x, oy + 6 * s, x + 6 * s, oy + 74 * s, 1.0f * s, Ink, 0, 1);
    }
    // Fractional positions of a one-pixel line: each step a quarter pixel further.
    for (int i = 0; i < 12; ++i) {
        // The row pitch of 5.25 moves the start by a further quarter pixel at scale 1, while the
        // far end drops by 0.25 per line. Together they show many fractional positions and slight
        // slopes; odd lines use style 2.
        const float y = oy + (6 + 5.25f * float(i)) * s;
        LineAA(d, ox + 490 * s, y, ox + 600 * s, y + 0.25f * float(i) * s, i % 2 ? 2 : 1, Ink);
    }
}

void Discs(TDIB& d, float s, float ox, float oy) {
    const float radii[] = {0.5f, 1, 1.5f, 2, 3, 4, 6, 8, 12, 16, 24, 32, 40};
    float x = ox + 4 * s;
    for (float r : radii) {
        // Advancing by radius + 3 both before and after drawing keeps a gap of 6 units between
        // neighbours whatever their sizes.
        x += (r + 3) * s;
        DiscAA(d, x, oy + 44 * s, 0, r * s, Ink, 1);
        // Above 1.5 units the shape has a hole of 0.6 times its radius, for example 24 in 40.
        // Smaller ones stay solid, since such a hole would hardly show.
        DiscAA(d, x, oy + 134 * s, r > 1.5f ? r * 0.6f * s : 0, r * s, Accent, 1);
        x += (r + 3) * s;
    }
}

void Rects(TDIB& d, float s, float ox, float oy) {
    auto R = [&](float l, float t, float w, float h) {
        // Rounds towards zero. The positions and sizes passed in are whole numbers, so nothing is
        // lost at scales 1 and 2.
        return Bounds(int(ox + l * s), int(oy + t * s), int(w * s), int(h * s));
    };
    const int radii[] = {0, 2, 4, 8, 14};
    for (int i = 0; i < 5; ++i) {
        FillRoundRect(d, R(6 + 62.0f * i, 4, 54, 34), int(radii[i] * s), Ink, 256, true, true, true, true);
        FrameRoundRect(d, R(6 + 62.0f * i, 44, 54, 34), int(radii[i] * s), int((1 + i % 3) * s), Accent, 256,
                       true, true, true, true);
        // The first and third corner flags swap from one box to the next while the other two stay
        // on, so rounded and square corners can be compared.
        FillRoundRectGradient(d, R(6 + 62.0f * i, 84, 54, 34), int(radii[i] * s), 0xFF303848, 0xFFB0C8E8, 256,
                              i % 2 == 0, true, i % 2 == 1, true);
    }
    FillRoundRect(d, R(320, 4, 54, 34), int(10 * s), Warm, 160, true, false, false, true);
    // The corner flags are the exact opposite of those in the fill above.
    FrameRoundRect(d, R(320, 44, 54, 34), int(10 * s), int(2 * s), Warm, 140, false, true, true, false);
    for (int i = 0; i < 4; ++i) {
        // Moves each rectangle a further quarter unit in both directions; at scale 1 only the
        // first lies on whole pixels.
        const float f = float(i) * 0.25f;
        FillRectF(d,
                  TRectF{ox + (384 + 14 * i + f) * s, oy + (4 + f) * s, ox + (394 + 14 * i + f) * s,
                         oy + (30 + f) * s},
                  Ink, 256, i);
    }
}

void Corners(TDIB& d, float s, float ox, float oy) {
    vexaline::Engine* e = Engine(d);
    // Without an engine this part stays blank and the rest of the picture is still drawn.
    if (e == nullptr) return;
    for (int kind = 0; kind < RoundRectKindCount; ++kind) {
        RoundRectShape shape;
        const float l = ox + (6 + 44.0f * float(kind)) * s, t = oy + 6 * s;
        shape.Left = l;
        shape.Top = t;
        shape.Right = l + 38 * s;
        shape.Bottom = t + 30 * s;
        shape.RadiusX.fill(11 * s);
        shape.RadiusY.fill(9 * s);
        // Kind 1 gets factor 1, the value at which the area test in engine_paths_test.cpp expects
        // quarter circles.
        shape.Factor.fill(kind == 1 ? 1.0f : 0.8f);
        shape.Kind.fill(static_cast<std::uint8_t>(kind));
        RoundRectPath(d, shape);
        e->FillColor(0xFF506080);
        e->LineColor(Ink);
        e->LineWidth(1.0 * s);
        e->DrawPath(vexaline::DrawFillAndStroke);
        // Reuses the shape 38 units lower. It is 30 units high, so 8 units stay free between the
        // rows.
        shape.Top += 38 * s;
        shape.Bottom += 38 * s;
        RoundRectPath(d, shape);
        // The 0.707 is not multiplied by s, so that part of the offset is the same in both
        // sections.
        e->StrokeOffsets(1.5 * s, 1.5 * s + 0.70710678118);
        e->FillColor(0xFF304050);
        e->LineColor(Accent);
        e->DrawPath(vexaline::DrawFillAndStroke);
        // Engine state outlives this loop, so a plain line width is left for later strokes.
        e->LineWidth(1);
    }
    for (int i = 0; i < 6; ++i) {
        e->FillColor(0xFF203040);
        e->LineColor(Accent);
        // Radii run from 4 to 19 units. Even the largest with its 3.5 unit ring reaches 22.5, less
        // than half the spacing of 60.
        const double r = (4 + 3 * i) * s;
        RingAA(d, ox + (20 + 60.0 * i) * s, oy + 110 * s, r, (1 + 0.5 * i) * s);
    }
}

void Gradients(TDIB& d, float s, float ox, float oy) {
    vexaline::Engine* e = Engine(d);
    if (e == nullptr) return;
    // Only builds the path. The ramp and axis are set separately, and each box is drawn before the
    // next fill ramp is loaded.
    auto box = [&](double l, double t, double w, double h) {
        e->ResetPath();
        e->MoveTo(ox + l * s, oy + t * s);
        e->LineTo(ox + (l + w) * s, oy + t * s);
        e->LineTo(ox + (l + w) * s, oy + (t + h) * s);
        e->LineTo(ox + l * s, oy + (t + h) * s);
        e->ClosePolygon();
    };
    GradientRamp2(d, 0xFF102040, 0xFFFFC060, 0, 0);
    e->LinearGradient(ox + 6 * s, 0, ox + 126 * s, 0, vexaline::GradientFill);
    box(6, 4, 120, 30);
    e->DrawPath(vexaline::DrawFill);
    GradientRamp3(d, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 128, 0.3f, -0.3f, 0);
    e->LinearGradient(ox + 136 * s, oy + 4 * s, ox + 256 * s, oy + 34 * s, vexaline::GradientFill);
    box(136, 4, 120, 30);
    e->DrawPath(vexaline::DrawFill);
    BrightnessRamp(d, 0xFF606878, 40, -40, -0.2f, 0);
    e->LinearGradient(0, oy + 4 * s, 0, oy + 34 * s, vexaline::GradientFill);
    // The fill and the line take separate ramps. This one runs from dark to light against the
    // fill's light to dark, so the border stands out at both ends.
    BrightnessRamp(d, 0xFF606878, -30, 30, 0.1f, grLineRamp);
    e->LinearGradient(0, oy + 4 * s, 0, oy + 34 * s, vexaline::GradientLine);
    e->StrokeOffsets(1.5 * s, 1.5 * s + 0.70710678118);
    box(268, 6, 90, 26);
    e->DrawPath(vexaline::DrawFillAndStroke);
    e->LineWidth(1);
    BrightnessRampFrom(d, 0xFF4060A0, -40, 60, 64, 0.33f);
    e->RadialGradient(ox + 410 * s, oy + 19 * s, 15 * s, 0, 2, vexaline::GradientFill);
    box(370, 4, 80, 30);
    e->DrawPath(vexaline::DrawFill);
    e->FillColor(0xFFFFFFFF);

    GlowRing(d, ox + 40 * s, oy + 85 * s, 10 * s, 36 * s, Accent, 1, 0);
    GlowRing(d, ox + 120 * s, oy + 85 * s, 10 * s, 36 * s, Accent, 1, 12);
    RadialRampRing(d, ox + 200 * s, oy + 85 * s, 12 * s, 36 * s, Warm, 1, false);
    RadialRampRing(d, ox + 280 * s, oy + 85 * s, 12 * s, 36 * s, Warm, 1, true);
    // The four patterns share their radii and differ in kind and parameters. Centres 80 units
    // apart leave 8 units between outer radii of 36.
    RadialPattern(d, ox + 360 * s, oy + 85 * s, 24 * s, 36 * s, Ink, 1, rpSegments, 12, 0, 0, 0, 0);
    RadialPattern(d, ox + 440 * s, oy + 85 * s, 24 * s, 36 * s, Ink, 1, rpTicks, 30, 0, 0.3f, 5, 0.5f);
    RadialPattern(d, ox + 520 * s, oy + 85 * s, 24 * s, 36 * s, Ink, 1, rpTeeth, 36, 0, 0.8f, 0, 0);
    RadialPattern(d, ox + 600 * s, oy + 85 * s, 24 * s, 36 * s, Ink, 1, rpWaves, 8, 0, 1, 0, 0);
}

// The offsets leave room for each block's full height: the discs, for instance, end 174 units
// below their start at 80, just above the rectangles at 260.
void Section(TDIB& d, float s, float ox, float oy) {
    Lines(d, s, ox, oy);
    Discs(d, s, ox, oy + 80 * s);
    Rects(d, s, ox, oy + 260 * s);
    Corners(d, s, ox, oy + 390 * s);
    Gradients(d, s, ox, oy + 540 * s);
}

TEST(Gallery, WritesPrimitivesPicture) {
    // The lowest and rightmost drawings end near 661 and 636 units, which fits 680 rows at scale
    // 1, and 1360 rows and 1300 columns at scale 2.
    const int w = 1300, h = 680 + 1360;
    TDIB dib(w, h, 32, true);
    dib.FillRectAlpha(dib.Bounds(), 0xFF202428, 256);
    Section(dib, 1, 0, 0);
    Section(dib, 2, 0, 680);
    const char* dir = std::getenv("VORNEX_GALLERY_DIR");
    // The environment variable takes precedence over the macro of the same name.
    const std::filesystem::path folder = dir != nullptr ? dir : VORNEX_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "primitives.png").string();
    dib.SaveToFile(path);
    // Loading the file again proves that it was written and can be decoded. Only the size is
    // compared; the drawing itself is left to the eye.
    TDIB back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Width(), w);
    EXPECT_EQ(back.Height(), h);
}

} // namespace
