// The frame painters and the spot-light gradient. The vector frames are set against the same
// rounded shape drawn by Cairo into the same memory (the table at the end gives ours / Cairo):
// a 28 x 30 button with rounded corners, filled and outlined, once in one colour and once with the
// vertical gradients of FS_Sober. The pixel frame and the gradients have no Cairo counterpart.
#include "bench/vector/ratio_reporter.h"
#include "controls/frames/btn_frame.h"
#include "controls/static/vector_gradient.h"
#include "loader/glyphorra_binding.h"
#include "render/dib.h"
#include "render/vector_engine.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int Size = 512;
constexpr int Batch = 100;
const TColor ButtonColour = RGB(86, 98, 118);

// The bitmap and the Cairo surface share one block of pixels, which the TDIB owns. The surface
// only borrows dib->Bits(), so the bitmap has to exist before it and outlive it.
struct Canvas {
    std::unique_ptr<TDIB> dib;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    Canvas() {
        dib = std::make_unique<TDIB>(Size, Size, 32, true);
        dib->FillRectAlpha(dib->Bounds(), 0xFF202020, 256);
        surface = cairo_image_surface_create_for_data(dib->Bits(), CAIRO_FORMAT_ARGB32, Size, Size,
                                                      static_cast<int>(dib->Stride()));
        cr = cairo_create(surface);
    }
    // The context goes before its surface. The dib member is released after this body has run, so
    // the pixels are still there while Cairo lets go of them.
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// The fixed seed and the static list give each benchmark in a run the same 100 places, so that
// both sides of a ratio draw over the same pixels.
const std::vector<TPoint>& Places() {
    static const std::vector<TPoint> places = [] {
        std::mt19937 rng(11);
        // Places run from 10 to 392 in both directions. The widest thing drawn is the 100 x 24
        // pixel frame, which ends at 492 at most and so stays inside the 512 bitmap.
        std::uniform_int_distribution<int> pos(10, Size - 120);
        std::vector<TPoint> v(Batch);
        for (TPoint& p : v) p = {pos(rng), pos(rng)};
        return v;
    }();
    return places;
}

// One iteration draws the whole batch of 100. The canvas is not cleared in between, so later draws
// land on earlier ones. Counting iterations * Batch as items turns the reported rate into single
// draws.
template <class Draw>
void Run(benchmark::State& state, Draw draw) {
    Canvas canvas;
    for (auto _ : state) {
        for (const TPoint& p : Places()) draw(canvas, p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

TBtnFrameDesc Button(TBtnFrameStyle style, const TPoint& p) {
    TBtnFrameDesc d;
    d.Style = style;
    d.Color = ButtonColour;
    d.BackColor = RGB(32, 32, 32);
    d.Rect = {float(p.X), float(p.Y), float(p.X + 28), float(p.Y + 30)};
    d.Corners = {BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium};
    return d;
}

// The same shape in Cairo: a rounded rectangle of radius 3.5 inset by the line, filled, then its
// one-pixel outline.
void CairoButton(Canvas& c, const TPoint& p, bool gradient) {
    // The path is inset by 1 on each side, giving 26 x 28. Half of the one-pixel line falls
    // outside it, so the ink starts at p.X + 0.5.
    const double l = p.X + 1, t = p.Y + 1, r = p.X + 27, b = p.Y + 29, rad = 3.5, pi = std::numbers::pi;
    cairo_new_path(c.cr);
    cairo_new_sub_path(c.cr);
    // The four arcs run clockwise on screen from the top right corner. cairo_arc joins its start
    // to the current point with a line, which is how the straight sides come about.
    cairo_arc(c.cr, r - rad, t + rad, rad, -pi / 2, 0);
    cairo_arc(c.cr, r - rad, b - rad, rad, 0, pi / 2);
    cairo_arc(c.cr, l + rad, b - rad, rad, pi / 2, pi);
    cairo_arc(c.cr, l + rad, t + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(c.cr);
    cairo_pattern_t* fill = nullptr;
    cairo_pattern_t* line = nullptr;
    if (gradient) {
        // The gradient runs over the outer edges of the stroke: t - 0.5 is p.Y + 0.5 and b + 0.5
        // is p.Y + 29.5. It is made anew for each button, as its coordinates move with p.
        fill = cairo_pattern_create_linear(0, p.Y + 0.5, 0, p.Y + 29.5);
        cairo_pattern_add_color_stop_rgb(fill, 0, 0.5, 0.55, 0.62);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.3, 0.35, 0.42);
        line = cairo_pattern_create_linear(0, p.Y + 0.5, 0, p.Y + 29.5);
        cairo_pattern_add_color_stop_rgb(line, 0, 0.42, 0.47, 0.55);
        cairo_pattern_add_color_stop_rgb(line, 1, 0.25, 0.3, 0.37);
        cairo_set_source(c.cr, fill);
    } else {
        cairo_set_source_rgb(c.cr, 118 / 255.0, 98 / 255.0, 86 / 255.0);
    }
    // The path must survive the fill, because the stroke below reuses it.
    cairo_fill_preserve(c.cr);
    if (line)
        cairo_set_source(c.cr, line);
    else
        cairo_set_source_rgb(c.cr, 150 / 255.0, 130 / 255.0, 118 / 255.0);
    cairo_set_line_width(c.cr, 1);
    cairo_stroke(c.cr);
    // The context holds its own reference to a source it was given, so dropping ours here is
    // enough even while line is still the current source.
    if (fill) cairo_pattern_destroy(fill);
    if (line) cairo_pattern_destroy(line);
    cairo_surface_flush(c.surface);
}

void OursSolid(benchmark::State& st) {
    Run(st, [](Canvas& c, const TPoint& p) {
        TBtnFrameDesc d = Button(FS_ColorBtn, p);
        PaintBtnFrame(d, *c.dib);
    });
}
void CairoSolid(benchmark::State& st) {
    Run(st, [](Canvas& c, const TPoint& p) { CairoButton(c, p, false); });
}
void OursGradient(benchmark::State& st) {
    Run(st, [](Canvas& c, const TPoint& p) {
        TBtnFrameDesc d = Button(FS_Sober, p);
        PaintBtnFrame(d, *c.dib);
    });
}
void CairoGradient(benchmark::State& st) {
    Run(st, [](Canvas& c, const TPoint& p) { CairoButton(c, p, true); });
}
// FS_Sober with an opaque single ring: the ring is one more engine call.
void OursRinged(benchmark::State& st) {
    Run(st, [](Canvas& c, const TPoint& p) {
        TBtnFrameDesc d = Button(FS_Sober, p);
        d.Border = bsxSingle | bsxOpaque;
        PaintBtnFrame(d, *c.dib);
    });
}

void PixelFrame(benchmark::State& st) {
    // The shades are worked out once, outside the timed loop, so only the painting of the frame is
    // measured.
    const TShadeRecord shade = ShadePair(ButtonColour, 86);
    Run(st, [&](Canvas& c, const TPoint& p) {
        PaintOldFrame(FS_Gol3D, *c.dib, Bounds(p.X, p.Y, 100, 24), shade, false);
    });
}

// The editor's gradient at scale 1 (one pass: it is below 200 x 200) and at scale 2, on the
// worker bank or not.
void Gradient(benchmark::State& st, int w, int h, bool banked) {
    TDIB dib(w, h, 32, true);
    // The bank stays null when it is not asked for or the binding is absent. Only the first case
    // goes on to paint; the second is reported as an error and returns before the loop.
    GlyThreadBank* bank = banked && Glyphorra() ? Glyphorra()->AcquireSharedThreadBank() : nullptr;
    if (banked && !bank) {
        st.SkipWithError("no worker bank");
        return;
    }
    for (auto _ : st) {
        // Each pass starts again from the plain background and not from the last result. The cost
        // of this fill is part of the measured time.
        dib.FillRectAlpha(dib.Bounds(), 0xFF464C5A, 256);
        PaintSpotLight(dib, dib.Bounds(), TSpotLight{}, bank);
        benchmark::ClobberMemory();
    }
    // Items are pixels here, 246 * 113 = 27798 for the small size, so rates can be compared
    // between sizes.
    st.SetItemsProcessed(st.iterations() * w * h);
    if (bank) bank->Release();
}

} // namespace

BENCHMARK(OursSolid)->Name("ours/frame_28x30_solid");
BENCHMARK(CairoSolid)->Name("cairo/frame_28x30_solid");
BENCHMARK(OursGradient)->Name("ours/frame_28x30_gradient");
BENCHMARK(CairoGradient)->Name("cairo/frame_28x30_gradient");
BENCHMARK(OursRinged)->Name("ours/frame_28x30_ringed");
BENCHMARK(PixelFrame)->Name("frame_100x24_pixel_gol3d");
BENCHMARK_CAPTURE(Gradient, editor_246x113, 246, 113, false)->Name("gradient_246x113_one_pass");
BENCHMARK_CAPTURE(Gradient, editor_246x113_bank, 246, 113, true)->Name("gradient_246x113_bank");
BENCHMARK_CAPTURE(Gradient, editor_492x226, 492, 226, false)->Name("gradient_492x226_one_pass");
// CPU time is taken from the benchmark's own thread by default and would leave out work done by
// the bank's threads, so this one goes by the wall clock.
BENCHMARK_CAPTURE(Gradient, editor_492x226_bank, 492, 226, true)
    ->Name("gradient_492x226_banded")
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
