// Each case draws the same shapes into the same 32-bit premultiplied memory twice: once with our
// primitives or engine ("ours/<case>") and once with Cairo ("cairo/<case>"). The table at the end
// gives ours / Cairo per case.
#include "render/dib.h"
#include "render/disc_aa.h"
#include "render/gradient_ramp.h"
#include "render/line_aa.h"
#include "render/rect_aa.h"
#include "render/vector_engine.h"

#include "bench/vector/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Size = 512;
// Shapes drawn per iteration. Reported times are therefore for 100 shapes, while the item rate
// counts single ones.
constexpr int Batch = 100;
// Canvas gives Cairo 0xE0 as red, 0xA0 as green and 0x40 as blue, which pairs the lowest byte of
// this value with red.
constexpr TPixelColor Colour = 0xFF40A0E0;

// Cairo draws straight into the memory owned by dib. The destructor body runs before the members
// are destroyed, so context and surface are released while the pixels still exist.
struct Canvas {
    std::unique_ptr<TDIB> dib;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    Canvas() {
        dib = std::make_unique<TDIB>(Size, Size, 32, true);
        dib->FillRectAlpha(dib->Bounds(), 0xFF101010, 256);
        surface = cairo_image_surface_create_for_data(dib->Bits(), CAIRO_FORMAT_ARGB32, Size, Size,
                                                      static_cast<int>(dib->Stride()));
        cr = cairo_create(surface);
        // Stays the source for all cases that set none of their own; the gradient case replaces it
        // on its own canvas only.
        cairo_set_source_rgba(cr, 0xE0 / 255.0, 0xA0 / 255.0, 0x40 / 255.0, 1);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would release the same context and surface a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// A start point and an offset to the end point. Only the line cases use the offset; the others
// take x, y as their anchor.
struct Shape {
    float x, y, dx, dy;
};

// Built on the first call and shared afterwards, so both sides of every case draw identical
// shapes.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = [] {
        std::mt19937 rng(7);
        // The margins keep shapes inside the 512 canvas: line ends fall between 10 and 502, stars
        // of radius 40 between 20 and 492, and the 120 wide gradient boxes between 0 and 512.
        std::uniform_real_distribution<float> pos(60, Size - 60), off(-50, 50);
        std::vector<Shape> v(Batch);
        for (Shape& s : v) s = {pos(rng), pos(rng), off(rng), off(rng)};
        return v;
    }();
    return shapes;
}

template <class Draw>
void Run(benchmark::State& state, Draw draw) {
    // Created outside the timed loop and never cleared, so shapes pile up on one another from
    // round to round.
    Canvas canvas;
    for (auto _ : state) {
        for (const Shape& s : Shapes()) draw(canvas, s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

void CairoFinish(Canvas& c) {
    // Called after each shape, so every Cairo shape is finished in memory before the next begins.
    cairo_surface_flush(c.surface);
}

// ---- one-pixel lines ------------------------------------------------------------------------
void OursLines(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) { LineAA(*c.dib, s.x, s.y, s.x + s.dx, s.y + s.dy, 1, Colour); });
}
void CairoLines(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        cairo_set_line_width(c.cr, 1);
        // Whole coordinates are pixel corners in Cairo, so the half puts the line through pixel
        // centres: 100 becomes 100.5, the middle of pixel 100. LineAA gets the coordinates
        // unshifted.
        cairo_move_to(c.cr, s.x + 0.5, s.y + 0.5);
        cairo_line_to(c.cr, s.x + s.dx + 0.5, s.y + s.dy + 0.5);
        cairo_stroke(c.cr);
        CairoFinish(c);
    });
}

// ---- discs ----------------------------------------------------------------------------------
template <int R>
void OursDisc(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) { DiscAA(*c.dib, s.x, s.y, 0, R, Colour, 1); });
}
template <int R>
void CairoDisc(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        // The radius is half a pixel below the R given to DiscAA: 3.5 for 4 and 11.5 for 12. The
        // preceding fill has cleared the path, so no line joins this arc to the last disc.
        cairo_arc(c.cr, s.x, s.y, R - 0.5, 0, 2 * std::numbers::pi);
        cairo_fill(c.cr);
        CairoFinish(c);
    });
}

// ---- thick lines with round ends --------------------------------------------------------------
void OursThick(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        ThickLine(*c.dib, s.x, s.y, s.x + s.dx, s.y + s.dy, 3, Colour, 0, 1);
    });
}
void CairoThick(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        // The width is the full one, 2.5 to each side of the axis, against the 3 passed to
        // ThickLine; that is the same half-pixel difference as in the disc case.
        cairo_set_line_width(c.cr, 5);
        // Cairo's default ends are cut flat, so round ones have to be asked for.
        cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(c.cr, s.x, s.y);
        cairo_line_to(c.cr, s.x + s.dx, s.y + s.dy);
        cairo_stroke(c.cr);
        CairoFinish(c);
    });
}

// ---- rounded rectangles -----------------------------------------------------------------------
void OursRoundRect(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        // Truncating to int puts the edges on whole pixels; x = 100.7 gives a box from 70 to 130.
        // The Cairo case truncates in the same way.
        FillRoundRect(*c.dib, Bounds(int(s.x) - 30, int(s.y) - 15, 60, 30), 6, Colour, 256, true, true, true,
                      true);
    });
}
void CairoRoundRect(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        const double l = int(s.x) - 30, t = int(s.y) - 15, r = l + 60, b = t + 30, rad = 6;
        const double pi = std::numbers::pi;
        // Starts without a current point, so no stray line leads into the first arc. Cairo then
        // joins each arc to the next with a straight edge, and closing the path adds the top one.
        cairo_new_sub_path(c.cr);
        cairo_arc(c.cr, r - rad, t + rad, rad, -pi / 2, 0);
        cairo_arc(c.cr, r - rad, b - rad, rad, 0, pi / 2);
        cairo_arc(c.cr, l + rad, b - rad, rad, pi / 2, pi);
        cairo_arc(c.cr, l + rad, t + rad, rad, pi, 3 * pi / 2);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
        CairoFinish(c);
    });
}

// ---- engine paths: a ten-pointed star, filled and stroked -------------------------------------
template <class Point>
void Star(const Shape& s, Point point) {
    // Twenty corners 18 degrees apart alternate between radius 40 and 16. Corner 0 lies at (x +
    // 40, y), corner 1 at about (x + 15.2, y + 4.9). The index is passed on so that the caller can
    // start the path at corner 0.
    for (int i = 0; i < 20; ++i) {
        const double a = i * std::numbers::pi / 10;
        const double r = i % 2 ? 16 : 40;
        point(i, s.x + r * std::cos(a), s.y + r * std::sin(a));
    }
}

void OursStar(benchmark::State& st, int mode) {
    Canvas canvas;
    vexaline::Engine* e = Engine(*canvas.dib);
    // Without the engine the case is marked as failed, and RatioReporter skips failed runs, so it
    // gets no row in the ratio table.
    if (e == nullptr) {
        st.SkipWithError("vexaline_x64.so not found");
        return;
    }
    // Both colours are set once, so the same setup serves filling and stroking.
    e->FillColor(Colour);
    e->LineColor(Colour);
    e->LineWidth(2);
    for (auto _ : st) {
        for (const Shape& s : Shapes()) {
            // The path is emptied explicitly for each star; on the Cairo side fill and stroke do
            // that themselves.
            e->ResetPath();
            Star(s, [&](int i, double x, double y) { i == 0 ? e->MoveTo(x, y) : e->LineTo(x, y); });
            e->ClosePolygon();
            e->DrawPath(mode);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * Batch);
}
void OursStarFill(benchmark::State& st) {
    OursStar(st, vexaline::DrawFill);
}
void OursStarStroke(benchmark::State& st) {
    OursStar(st, vexaline::DrawStroke);
}
void CairoStar(benchmark::State& st, bool stroke) {
    Run(st, [stroke](Canvas& c, const Shape& s) {
        Star(s, [&](int i, double x, double y) {
            i == 0 ? cairo_move_to(c.cr, x, y) : cairo_line_to(c.cr, x, y);
        });
        cairo_close_path(c.cr);
        if (stroke) {
            cairo_set_line_width(c.cr, 2);
            // Cairo's default is a mitred join, which would draw spikes at the star's sharp
            // points.
            cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(c.cr);
        } else {
            cairo_fill(c.cr);
        }
        CairoFinish(c);
    });
}
void CairoStarFill(benchmark::State& st) {
    CairoStar(st, false);
}
void CairoStarStroke(benchmark::State& st) {
    CairoStar(st, true);
}

// ---- linear gradient through the engine, 120 x 80 boxes ----------------------------------------
void OursGradient(benchmark::State& st) {
    Canvas canvas;
    vexaline::Engine* e = Engine(*canvas.dib);
    if (e == nullptr) {
        st.SkipWithError("vexaline_x64.so not found");
        return;
    }
    for (auto _ : st) {
        for (const Shape& s : Shapes()) {
            const double l = s.x - 60, t = s.y - 40;
            // The ramp is set up again for every box, as the Cairo case builds a pattern for every
            // box, so both times include the colour setup.
            GradientRamp2(*canvas.dib, 0xFF204080, 0xFFE0C060, 0, 0);
            // The axis is vertical over the 80 pixels of the box and moves with it, so each box
            // shows the whole ramp.
            e->LinearGradient(l, t, l, t + 80, vexaline::GradientFill);
            e->ResetPath();
            e->MoveTo(l, t);
            e->LineTo(l + 120, t);
            e->LineTo(l + 120, t + 80);
            e->LineTo(l, t + 80);
            e->ClosePolygon();
            e->DrawPath(vexaline::DrawFill);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * Batch);
}
void CairoGradient(benchmark::State& st) {
    Run(st, [](Canvas& c, const Shape& s) {
        const double l = s.x - 60, t = s.y - 40;
        cairo_pattern_t* p = cairo_pattern_create_linear(l, t, l, t + 80);
        // The same pairing of bytes as for Colour: 0xFF204080 becomes red 0x80, green 0x40, blue
        // 0x20.
        cairo_pattern_add_color_stop_rgb(p, 0, 0x80 / 255.0, 0x40 / 255.0, 0x20 / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0x60 / 255.0, 0xC0 / 255.0, 0xE0 / 255.0);
        cairo_set_source(c.cr, p);
        cairo_rectangle(c.cr, l, t, 120, 80);
        cairo_fill(c.cr);
        // Only drops this function's reference; the context keeps its own until another source
        // replaces it.
        cairo_pattern_destroy(p);
        CairoFinish(c);
    });
}

} // namespace

// RatioReporter pairs runs by the text after the slash, so both names of a case must agree there;
// a run without its partner is left out of the table.
BENCHMARK(OursLines)->Name("ours/line_1px");
BENCHMARK(CairoLines)->Name("cairo/line_1px");
BENCHMARK(OursDisc<4>)->Name("ours/disc_r4");
BENCHMARK(CairoDisc<4>)->Name("cairo/disc_r4");
BENCHMARK(OursDisc<12>)->Name("ours/disc_r12");
BENCHMARK(CairoDisc<12>)->Name("cairo/disc_r12");
BENCHMARK(OursThick)->Name("ours/thick_line");
BENCHMARK(CairoThick)->Name("cairo/thick_line");
BENCHMARK(OursRoundRect)->Name("ours/round_rect");
BENCHMARK(CairoRoundRect)->Name("cairo/round_rect");
BENCHMARK(OursStarFill)->Name("ours/star_fill");
BENCHMARK(CairoStarFill)->Name("cairo/star_fill");
BENCHMARK(OursStarStroke)->Name("ours/star_stroke");
BENCHMARK(CairoStarStroke)->Name("cairo/star_stroke");
BENCHMARK(OursGradient)->Name("ours/linear_gradient");
BENCHMARK(CairoGradient)->Name("cairo/linear_gradient");

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Passing a reporter of our own is the reason for writing main out. It collects the times
    // during the runs and prints the table when they are finished.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
