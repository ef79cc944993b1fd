// The editor's paint: the whole panel (pad with grid, title, point and target lines; the six knobs
// and the tension wheel; bevels, the spot light and the labels) at 1x and 2x, against the same
// picture drawn with Cairo on the same memory; and the repaint after a tick that moved the point,
// which paints only the old and the new point. The table at the end gives ours / Cairo.
//
// Run from the optimised build, headless: DISPLAY= build/bench/editor_bench
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "bench/vector/ratio_reporter.h"
#include "controls/base/paint_root.h"
#include "controls/panels/wp_control.h"
#include "controls/static/quick_paint_box.h"
#include "display/disp_metrics.h"
#include "editor/synth_res_module.h"
#include "forms/application.h"
#include "render/dib.h"
#include "tests/editor/fake_instance.h"
#include "winsys/host_api.h"
#include "winsys/region.h"

namespace {

using editor_test::FakeInstance;
using editor_test::FreeForm;
constexpr double kPi = std::numbers::pi;

// One editor at a density, embedded in a host window of the headless screen.
struct Editor {
    explicit Editor(int ppi) {
        // The density is global state, so it is set before the form is built and put back to 96 by
        // the destructor. Two Editors of different density must not be alive at once.
        DispMetrics::Main.SetPPI(ppi, ppi);
        EnsureSynthResModule();
        instance.Params[0] = 50000;
        instance.Params[4] = 47000;
        instance.Positions[0] = 0.58f;
        instance.Positions[1] = 0.52f;
        form.reset(new TSynthEditorForm(nullptr, instance));
        instance.Editor = form.get();
        // The values were written straight into the instance, so each of the ten parameters is
        // also reported to the form before anything is painted.
        for (int i = 0; i < 10; ++i) form->ParamShown(i, instance.Params[i], 0);
        window = winsys_create_host_window(0, 0, form->Panel()->Width(), form->Panel()->Height(), "bench");
        form->EmbedIn(window);
        // Messages left over from creating and embedding the window are handled here, so that they
        // do not fall into the timed loop.
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // Order matters: the form goes first, while the host window it is embedded in still exists,
    // then the window, then the messages this leaves behind.
    ~Editor() {
        form.reset();
        winsys_destroy_window(window);
        Application->ProcessMessages();
        DispMetrics::Main.SetPPI(96, 96);
    }
    int Width() const { return form->Panel()->Width(); }
    int Height() const { return form->Panel()->Height(); }

    // The form is built on a reference to this instance, so the instance is declared first and
    // outlives it.
    FakeInstance instance;
    std::unique_ptr<TSynthEditorForm, FreeForm> form;
    uintptr_t window = 0;
};

void OursFull(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    TDIB dib(editor.Width(), editor.Height(), 32, true);
    // The region covers the whole panel, so nothing is left out of the paint. The target is a
    // bitmap of our own, not the window.
    const winsys::Region all(Rect(0, 0, editor.Width(), editor.Height()));
    for (auto _ : state) {
        PaintQuickContent(editor.form->Panel(), dib, all);
        benchmark::ClobberMemory();
    }
}

// The repaint after a tick: the point moved by a pixel; the old and the new rectangle are painted.
void OursPointRepaint(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    TDIB dib(editor.Width(), editor.Height(), 32, true);
    const TPoint pad{editor.form->Pad()->Left(), editor.form->Pad()->Top()};
    // One pixel of the pad as a fraction of its width: a PadW of 200 would give 0.005.
    const float step = 1.0f / editor.form->PadW();
    int tick = 0;
    for (auto _ : state) {
        // This has to be read before RedrawPoint, after which LastPointRect gives the new place.
        TRect before = editor.form->LastPointRect();
        // The position flips between 0.58 and 0.58 + step, so the point moves by one pixel from
        // pass to pass without drifting across the pad.
        editor.instance.Positions[0] = 0.58f + step * static_cast<float>(tick++ % 2);
        editor.form->RedrawPoint();
        TRect after = editor.form->LastPointRect();
        // Both rectangles are relative to the pad, while the paint below works in the panel's
        // coordinates.
        OffsetRect(before, pad.X, pad.Y);
        OffsetRect(after, pad.X, pad.Y);
        // The two rectangles are joined as a region and not as one bounding box, so no area
        // outside them is added.
        winsys::Region dirty(before);
        dirty.unite(after);
        PaintQuickContent(editor.form->Panel(), dib, dirty);
        benchmark::ClobberMemory();
    }
}

// Takes the colour as 0xRRGGBB, so 0x3C4154 gives 60, 65, 84, each divided by 255.
void RGB(cairo_t* cr, unsigned rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// Only adds the outline to the current path; the caller fills it. The new sub-path keeps Cairo
// from drawing a line from an earlier point to the first arc.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// A knob as the editor draws it: ticks, ring, chrome body, rim, highlight and the pointer.
void CairoKnob(cairo_t* cr, double x, double y, double value) {
    const double cx = x + 18, cy = y + 18, c = 14;
    // The angles start at 225 degrees and sweep 270 clockwise. Value 0 points to the lower left,
    // 0.5 straight up (3.927 - 2.356 = 1.571) and 1 to the lower right. Cairo's y grows downwards,
    // hence the minus before each sine.
    const double start = 3.92699, sweep = 2 * kPi - 5.49779 + 3.92699;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.5);
    RGB(cr, 0xC8C8C6);
    for (int i = 0; i <= 6; ++i) {
        const double a = start - sweep * i / 6;
        cairo_move_to(cr, cx + 16.25 * std::cos(a), cy - 16.25 * std::sin(a));
        cairo_line_to(cr, cx + 17.25 * std::cos(a), cy - 17.25 * std::sin(a));
    }
    cairo_stroke(cr);
    // The shadow is a disc set 1.5 lower. The ring drawn next covers it except for a thin crescent
    // at the bottom.
    cairo_arc(cr, cx, cy + 1.5, c, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, c + 0.5, 0, 2 * kPi);
    RGB(cr, 0x32373A);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(cx, cy - c, cx, cy + c);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.47, 0.5, 0.52);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.2, 0.24, 0.25);
    cairo_arc(cr, cx, cy, 11.4, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_pattern_t* rim = cairo_pattern_create_linear(cx, cy - c, cx, cy + c);
    cairo_pattern_add_color_stop_rgb(rim, 0, 0.13, 0.16, 0.18);
    cairo_pattern_add_color_stop_rgb(rim, 1, 0.42, 0.46, 0.48);
    // At radius 12 this stroke covers 10.85 to 13.15, so it overlaps the edge of the body at 11.4
    // and leaves no gap.
    cairo_set_line_width(cr, 2.3);
    cairo_arc(cr, cx, cy, 12, 0, 2 * kPi);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_pattern_t* specular = cairo_pattern_create_radial(cx, cy - 10, 0, cx, cy - 10, 16);
    cairo_pattern_add_color_stop_rgba(specular, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(specular, 1, 1, 1, 1, 0);
    cairo_arc(cr, cx, cy, 11.4, 0, 2 * kPi);
    cairo_set_source(cr, specular);
    cairo_fill(cr);
    cairo_pattern_destroy(specular);
    // The pointer uses the same start and sweep as the ticks, so the values 0 and 1 fall on the
    // first and the last tick.
    const double a = start - sweep * value;
    cairo_set_line_width(cr, 2);
    RGB(cr, 0xCE0000);
    cairo_move_to(cr, cx + 3 * std::cos(a), cy - 3 * std::sin(a));
    cairo_line_to(cr, cx + 13 * std::cos(a), cy - 13 * std::sin(a));
    cairo_stroke(cr);
}

// cx is the middle of the text and y its baseline. The font and colour are those the caller has
// set.
void CairoLabel(cairo_t* cr, const char* text, double cx, double y) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2, y);
    cairo_show_text(cr, text);
}

// The same picture as the editor's, in the editor's design units scaled by s.
void CairoEditor(cairo_t* cr, double s) {
    // The scale and both translations below add up, so the state is saved here and restored at the
    // end. Otherwise the next iteration would scale the picture again.
    cairo_save(cr);
    cairo_scale(cr, s, s);
    RGB(cr, 0x3C4154);
    cairo_paint(cr);
    // The pad: background, grid, title, point, target lines.
    const double pad = 229;
    cairo_translate(cr, 5, 5);
    cairo_rectangle(cr, 0, 0, pad, pad);
    RGB(cr, 0x3C4154);
    cairo_fill(cr);
    // Dividing by s keeps the grid lines one device pixel wide at each scale: at s = 2 the width
    // is 0.5 units.
    cairo_set_line_width(cr, 1 / s);
    for (int i = 0; i <= 12; ++i) {
        // Lines lie 229 / 12 apart. The last would fall at 229, just outside the pad, so it is
        // pulled in to 228.
        const double p = i == 12 ? pad - 1 : i * pad / 12;
        RGB(cr, i % 2 ? 0x484C57 : 0x565C6B);
        cairo_move_to(cr, p + 0.5, 0);
        cairo_line_to(cr, p + 0.5, pad - 1);
        cairo_move_to(cr, 0, p + 0.5);
        cairo_line_to(cr, pad - 1, p + 0.5);
        cairo_stroke(cr);
    }
    RoundedRect(cr, 6, pad * 0.86, 50, pad * 0.14 - 6, 4);
    RGB(cr, 0x757B8D, 160 / 256.0);
    cairo_fill(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    RGB(cr, 0x484C57);
    cairo_move_to(cr, 12, pad - 8);
    cairo_show_text(cr, "X-Y");
    RGB(cr, 0x565C6B, 240 / 256.0);
    cairo_move_to(cr, 60, pad - 8);
    cairo_show_text(cr, "CONTROLLER");
    cairo_set_line_width(cr, 2);
    // The point sits where the Editor's positions put it, the second one counted from the bottom:
    // 0.58 * 229 = 132.8 and (1 - 0.52) * 229 = 109.9.
    cairo_arc(cr, 132, 109, 11.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 100 / 256.0);
    cairo_stroke(cr);
    cairo_arc(cr, 132, 109, 4, 0, 2 * kPi);
    RGB(cr, 0xB0B0B0);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0x38 / 256.0);
    // Both target lines go into one fill, so the translucent white is not laid on twice where they
    // cross.
    cairo_rectangle(cr, 174, 0, 1, pad);
    cairo_rectangle(cr, 0, 64, pad, 1);
    cairo_fill(cr);
    // The bottom panel: colour, spot light, bevels, knobs, tension wheel, labels.
    cairo_translate(cr, -5, 235);
    cairo_rectangle(cr, 0, 0, 244, 113);
    RGB(cr, 0x383F3E);
    cairo_fill(cr);
    cairo_pattern_t* light = cairo_pattern_create_radial(123, 0, 0, 123, 0, 160);
    cairo_pattern_add_color_stop_rgba(light, 0, 0.63, 0.63, 0.63, 0.45);
    cairo_pattern_add_color_stop_rgba(light, 1, 0.63, 0.63, 0.63, 0);
    cairo_rectangle(cr, 0, 0, 246, 113);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // This starts 6 above the panel, at 234 in editor units, which is where the pad ends (5 +
    // 229). The radius is also 6, so the rounded top corners lie above the panel's top edge.
    RoundedRect(cr, 0, -6, 239, 61, 6);
    RGB(cr, 0x525C5B);
    cairo_fill(cr);
    RoundedRect(cr, 196, 6, 29, 31, 4);
    RGB(cr, 0x2C302F);
    cairo_fill(cr);
    const double values[6] = {0.76, 0.18, 1, 0.5, 1, 0.7};
    const double at[6][2] = {{61, 3}, {106, 3}, {148, 3}, {18, 59}, {61, 59}, {192, 59}};
    for (int i = 0; i < 6; ++i) CairoKnob(cr, at[i][0], at[i][1], values[i]);
    cairo_set_line_width(cr, 2);
    RGB(cr, 0xB0EDB3);
    cairo_move_to(cr, 203, 26);
    cairo_curve_to(cr, 207, 18, 214, 18, 218, 26);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    RGB(cr, 0xB9C4C4);
    const char* labels[7] = {"LEVEL", "MIN", "MAX", "TENSION", "SPEED", "ACC", "SPEED"};
    const double lx[7] = {79, 124, 166, 210, 36, 79, 210};
    // The first four labels belong to the upper row, the other three to the lower. Under a knob
    // the centre is its left edge plus 18, as in 61 + 18 = 79.
    for (int i = 0; i < 7; ++i) CairoLabel(cr, labels[i], lx[i], i < 4 ? 49 : 105);
    cairo_restore(cr);
}

void CairoFull(benchmark::State& state) {
    // The argument is a density, so 96 gives scale 1 and 192 gives scale 2, with a bitmap of 478 x
    // 704.
    const double s = state.range(0) / 96.0;
    const int w = static_cast<int>(239 * s), h = static_cast<int>(352 * s);
    TDIB dib(w, h, 32, true);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(dib.Bits(), CAIRO_FORMAT_ARGB32, w, h,
                                                                   static_cast<int>(dib.Stride()));
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        CairoEditor(cr, s);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    // The surface borrows the bitmap's pixels, so it is destroyed before dib goes out of scope.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// Each ours/ name has a cairo/ twin with the same ending and density. The point repaints further
// down have none.
BENCHMARK(OursFull)->Name("ours/editor_1x")->Arg(96);
BENCHMARK(CairoFull)->Name("cairo/editor_1x")->Arg(96);
BENCHMARK(OursFull)->Name("ours/editor_2x")->Arg(192);
BENCHMARK(CairoFull)->Name("cairo/editor_2x")->Arg(192);
BENCHMARK(OursPointRepaint)->Name("ours/point_repaint_1x")->Arg(96);
BENCHMARK(OursPointRepaint)->Name("ours/point_repaint_2x")->Arg(192);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
