// The editor's knobs: one knob redrawn into the shared bitmap as a smoothing tick does (its
// background, then the knob), the same picture drawn with Cairo on the same memory, and the six
// knobs' full repaint of the bottom panel. The table at the end gives ours / Cairo.
//
// Run from the optimised build, headless: DISPLAY= build/bench/wheels_bench
#include "bench/vector/ratio_reporter.h"
#include "controls/wheels/vector_wheel.h"
#include "controls/wheels/vector_wheel_painter.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "tests/controls/wheels/editor_knobs.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using namespace wheels_test;
constexpr double kPi = std::numbers::pi;

// Panel and knobs as in the editor, drawn off-screen.
struct Knobs {
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    std::vector<TVectorWheel*> wheels;
    Knobs() {
        for (const EditorKnob& k : kEditorKnobs) {
            auto* w = new TVectorWheel(owner.get());
            ApplyEditorKnob(*w, k);
            w->SetOptions(w->Options() & ~wwSmoothing);
            wheels.push_back(w);
        }
    }
};

void PaintAt(TVectorWheel* w, TDIB& dib, int x, int y) {
    dib.MoveOrigin(x, y);
    w->QuickCanvas()->Attach(&dib);
    w->Paint();
    w->QuickCanvas()->Detach();
    dib.MoveOrigin(-x, -y);
}

const TPixelColor kBack = ColorToPixel(kPanelColour);

void OursKnob(benchmark::State& state) {
    Knobs knobs;
    TVectorWheel* w = knobs.wheels[0];
    TDIB dib(36, 36, 32, true);
    int step = 0;
    for (auto _ : state) {
        // A smoothing tick: the value moves a little each time.
        w->SetValue(20000 + (step++ % 64) * 300);
        dib.FillRectAlpha(dib.Bounds(), kBack, 256);
        PaintAt(w, dib, 0, 0);
        benchmark::ClobberMemory();
    }
}

// While the FX level moves (the first 300 ms of a press) the cap is drawn every time as well.
void OursKnobUncached(benchmark::State& state) {
    Knobs knobs;
    TVectorWheel* w = knobs.wheels[0];
    TDIB dib(36, 36, 32, true);
    int step = 0;
    for (auto _ : state) {
        w->SetValue(20000 + (step % 64) * 300);
        w->SetCapColor(step++ % 2 ? 5064767 : 5064766); // a new cap each time
        dib.FillRectAlpha(dib.Bounds(), kBack, 256);
        PaintAt(w, dib, 0, 0);
        benchmark::ClobberMemory();
    }
}

// A redraw while the FX level moves (300 ms attack, 900 ms release of a press): the painter is run
// as Paint runs it, at levels strictly between 0 and 1, so the cap is drawn straight into the
// bitmap (no cache). The colours stay those at rest; their cost does not depend on them.
void OursKnobDuringFX(benchmark::State& state) {
    Knobs knobs;
    TVectorWheel* w = knobs.wheels[0];
    TDIB dib(36, 36, 32, true);
    int step = 0;
    for (auto _ : state) {
        w->SetValue(20000 + (step % 64) * 300);
        dib.FillRectAlpha(dib.Bounds(), kBack, 256);
        w->QuickCanvas()->Attach(&dib);
        TVectorWheelPainter painter(*w, &dib);
        painter.F = static_cast<float>(step++ % 63 + 1) / 64;
        painter.Run();
        w->QuickCanvas()->Detach();
        benchmark::ClobberMemory();
    }
}

// The same knob with Cairo: shadow, ring, chrome body (linear and radial gradient), rim,
// highlight, seven ticks, six faint bands and the pointer.
void CairoKnob(benchmark::State& state) {
    TDIB dib(36, 36, 32, true);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(dib.Bits(), CAIRO_FORMAT_ARGB32, 36, 36,
                                                                   static_cast<int>(dib.Stride()));
    cairo_t* cr = cairo_create(surface);
    const double cx = 18, cy = 18, c = 14, R = 18;
    const double start = 3.92699, sweep = 2 * kPi - 5.49779 + 3.92699;
    auto rgb = [&](double r, double g, double b, double a = 1) {
        cairo_set_source_rgba(cr, r / 255, g / 255, b / 255, a);
    };
    int step = 0;
    for (auto _ : state) {
        dib.FillRectAlpha(dib.Bounds(), kBack, 256);
        const double p = (20000 + (step++ % 64) * 300) / 65536.0;
        // Bands and ticks.
        cairo_set_line_width(cr, 1);
        for (int i = 0; i < 6; ++i) {
            const double a0 = start - sweep * i / 6 - 0.12, a1 = start - sweep * (i + 1) / 6 + 0.12;
            cairo_new_path(cr);
            cairo_arc_negative(cr, cx, cy, 16.75, -a0, -a1);
            rgb(137, 137, 137, 56 / 255.0);
            cairo_stroke(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 1.5);
        rgb(137, 137, 137);
        for (int i = 0; i <= 6; ++i) {
            const double a = start - sweep * i / 6;
            cairo_move_to(cr, cx + 16.25 * std::cos(a), cy - 16.25 * std::sin(a));
            cairo_line_to(cr, cx + 17.25 * std::cos(a), cy - 17.25 * std::sin(a));
        }
        cairo_stroke(cr);
        // Shadow: the lower half of an ellipse.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1, 1.2);
        cairo_arc(cr, 0, 0, c - 1, 0, kPi);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0x48 / 255.0);
        cairo_fill(cr);
        // Ring, body, overlay, rim, highlight.
        cairo_arc(cr, cx, cy, c + 0.46, 0, 2 * kPi);
        rgb(50, 55, 58);
        cairo_fill(cr);
        const double w = 11.4;
        cairo_pattern_t* lin = cairo_pattern_create_linear(cx, cy - c, cx, cy + c);
        cairo_pattern_add_color_stop_rgb(lin, 0, 119 / 255.0, 128 / 255.0, 133 / 255.0);
        cairo_pattern_add_color_stop_rgb(lin, 1, 51 / 255.0, 60 / 255.0, 65 / 255.0);
        cairo_arc(cr, cx, cy, w, 0, 2 * kPi);
        cairo_set_source(cr, lin);
        cairo_fill(cr);
        cairo_pattern_destroy(lin);
        cairo_pattern_t* rad = cairo_pattern_create_radial(cx, cy - c, 0, cx, cy - c, 2 * c);
        cairo_pattern_add_color_stop_rgba(rad, 0, 83 / 255.0, 92 / 255.0, 97 / 255.0, 0.6);
        cairo_pattern_add_color_stop_rgba(rad, 1, 31 / 255.0, 40 / 255.0, 45 / 255.0, 0.6);
        cairo_arc(cr, cx, cy, w, 0, 2 * kPi);
        cairo_set_source(cr, rad);
        cairo_fill(cr);
        cairo_pattern_destroy(rad);
        cairo_pattern_t* rim = cairo_pattern_create_linear(cx, cy - c, cx, cy + c);
        cairo_pattern_add_color_stop_rgb(rim, 0, 33 / 255.0, 42 / 255.0, 47 / 255.0);
        cairo_pattern_add_color_stop_rgb(rim, 1, 108 / 255.0, 117 / 255.0, 122 / 255.0);
        cairo_set_line_width(cr, 2.3);
        cairo_arc(cr, cx, cy, w + 0.6, 0, 2 * kPi);
        cairo_set_source(cr, rim);
        cairo_stroke(cr);
        cairo_pattern_destroy(rim);
        cairo_pattern_t* specular =
            cairo_pattern_create_radial(cx, cy - 0.75 * c, 0, cx, cy - 0.75 * c, 1.15 * c);
        cairo_pattern_add_color_stop_rgba(specular, 0, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(specular, 1, 1, 1, 1, 0);
        cairo_arc(cr, cx, cy, w + 2.8, 0, 2 * kPi);
        cairo_set_source(cr, specular);
        cairo_fill(cr);
        cairo_pattern_destroy(specular);
        // Pointer.
        const double a = start - p * sweep;
        cairo_set_line_width(cr, 1.67);
        rgb(127, 32, 32);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + c * std::cos(a), cy - c * std::sin(a));
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    (void)R;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void OursSixKnobs(benchmark::State& state) {
    Knobs knobs;
    TDIB dib(239, 113, 32, true);
    const TPoint at[6]{{61, 3}, {106, 3}, {148, 3}, {18, 59}, {61, 59}, {192, 59}};
    for (auto _ : state) {
        dib.FillRectAlpha(dib.Bounds(), kBack, 256);
        for (int i = 0; i < 6; ++i) PaintAt(knobs.wheels[static_cast<std::size_t>(i)], dib, at[i].X, at[i].Y);
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // VORNEX_BENCH_ITERATIONS fixes the iteration count, so that instruction counters (callgrind)
    // see the same work from run to run.
    const char* fixed = std::getenv("VORNEX_BENCH_ITERATIONS");
    const int iterations = fixed ? std::atoi(fixed) : 0;
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"ours/editor_knob", OursKnob},
             {"cairo/editor_knob", CairoKnob},
             {"ours/editor_knob_cap_redrawn", OursKnobUncached},
             {"ours/editor_knob_during_fx", OursKnobDuringFX},
             {"ours/six_editor_knobs", OursSixKnobs}}) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, fn);
        if (iterations > 0) b->Iterations(iterations);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
