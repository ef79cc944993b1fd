// Surface operations against Cairo on the same pixel memory, and memset as the bandwidth bound.
#include "render/dib.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <memory>

namespace {

// Target's memory is this size, and the clamp in RectOf is taken from kH.
constexpr int kW = 1920, kH = 1080;

// One block of pixels with two ways to draw on it: the Cairo surface borrows Dib's memory and
// keeps no copy. Dib is a member, so it exists before the constructor body asks for its bits and
// is destroyed only after the destructor body has let go of the surface.
struct Target {
    TDIB Dib{kW, kH};
    cairo_surface_t* Surface;
    cairo_t* Cr;
    Target() {
        // Cairo steps from row to row by the stride given here, so it has to be the DIB's own
        // stride for both sides to address the same pixels.
        Surface = cairo_image_surface_create_for_data(Dib.Bits(), CAIRO_FORMAT_ARGB32, kW, kH,
                                                      static_cast<int>(Dib.Stride()));
        Cr = cairo_create(Surface);
        // Gives each benchmark the same opaque starting picture, since every one builds its own
        // Target.
        Dib.FillRectAlpha(Dib.Bounds(), 0xFF336699);
    }
    ~Target() {
        // The context holds a reference to the surface, so it goes first; the next call then drops
        // the reference taken at creation.
        cairo_destroy(Cr);
        cairo_surface_destroy(Surface);
    }
};

// Rectangle side from the argument; every rectangle lies inside the surface.
TRect RectOf(int side) {
    return Bounds(7, 5, side, side > kH - 10 ? kH - 10 : side);
}

// Call it after the timing loop, when the iteration count is final. The 64-bit first factor keeps
// the product out of int range trouble: a 256 x 256 rectangle is 262144 bytes a round, which
// passes 2^31 after 8192 rounds.
void Bytes(benchmark::State& state, const TRect& r) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * r.Width() * r.Height() * 4);
}

void BM_Memset(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Goes row by row because the rectangle covers only part of each row, so its bytes are not
        // contiguous.
        for (std::int32_t y = r.Top; y < r.Bottom; ++y)
            std::memset(t.Dib.PixelAddress(r.Left, y), 0x5A, static_cast<std::size_t>(r.Width()) * 4);
        // Makes the compiler treat the pixels as read here, so it cannot drop or merge the writes
        // of successive rounds.
        benchmark::ClobberMemory();
    }
    Bytes(state, r);
}

void BM_FillOpaque_Ours(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The colour corresponds to Cairo's 0.5, 0.25, 0.125 below: 0x80 / 255 is about 0.502,
        // 0x40 / 255 about 0.251 and 0x20 / 255 about 0.125.
        t.Dib.FillRectAlpha(r, 0xFF804020, 256);
        benchmark::ClobberMemory();
    }
    Bytes(state, r);
}

void BM_FillOpaque_Cairo(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    // SOURCE replaces the destination instead of blending with it. The setting belongs to the
    // context and holds for all rounds, so it stays outside the timed loop.
    cairo_set_operator(t.Cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_set_source_rgb(t.Cr, 0.5, 0.25, 0.125);
        // cairo_fill consumes the path, so the rectangle has to be added again in each round.
        cairo_rectangle(t.Cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_fill(t.Cr);
        // Completes any drawing Cairo has pending, so its cost falls inside the measured round.
        cairo_surface_flush(t.Surface);
        benchmark::ClobberMemory();
    }
    Bytes(state, r);
}

void BM_FillHalf_Ours(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Same colour as the opaque case with 128 in place of 256, set against an alpha of 0.5 on
        // the Cairo side.
        t.Dib.FillRectAlpha(r, 0xFF804020, 128);
        benchmark::ClobberMemory();
    }
    Bytes(state, r);
}

void BM_FillHalf_Cairo(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The operator stays at Cairo's default, OVER, so the old pixels are read and mixed in.
        // The target is not reset between rounds, and its colour therefore converges on the source
        // colour.
        cairo_set_source_rgba(t.Cr, 0.5, 0.25, 0.125, 0.5);
        cairo_rectangle(t.Cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_fill(t.Cr);
        cairo_surface_flush(t.Surface);
        benchmark::ClobberMemory();
    }
    Bytes(state, r);
}

// A premultiplied source with every alpha value, for source-over.
std::unique_ptr<TDIB> Glyphs(int side) {
    auto src = std::make_unique<TDIB>(side, side);
    for (std::int32_t y = 0; y < side; ++y)
        for (std::int32_t x = 0; x < side; ++x) {
            // The alpha wraps at 256 and varies along both axes. At x = 10, y = 5 it is 85, which
            // gives the channels 42, 28 and 85; none exceeds the alpha, as premultiplied pixels
            // require.
            const std::uint32_t a = static_cast<std::uint32_t>(x * 7 + y * 3) & 0xFF;
            src->SetPixel(x, y, a << 24 | (a / 2) << 16 | (a / 3) << 8 | a);
        }
    return src;
}

void BM_SourceOver_Ours(benchmark::State& state) {
    Target t;
    const int side = static_cast<int>(state.range(0));
    auto src = Glyphs(side);
    for (auto _ : state) {
        // The target is not cleared, so each round composites over the result of the one before.
        src->AlphaBlendTo(t.Dib, 3, 2, src->Bounds(), 256);
        benchmark::ClobberMemory();
    }
    Bytes(state, src->Bounds());
}

void BM_SourceOver_Cairo(benchmark::State& state) {
    Target t;
    const int side = static_cast<int>(state.range(0));
    auto src = Glyphs(side);
    // Wraps the source pixels without copying them, so src has to stay alive while s is drawn
    // from.
    cairo_surface_t* s = cairo_image_surface_create_for_data(src->Bits(), CAIRO_FORMAT_ARGB32, side, side,
                                                             static_cast<int>(src->Stride()));
    for (auto _ : state) {
        // Places the source's origin at (3, 2), the corner of the rectangle filled next, so source
        // and target pixels coincide and no resampling is needed.
        cairo_set_source_surface(t.Cr, s, 3, 2);
        cairo_rectangle(t.Cr, 3, 2, side, side);
        cairo_fill(t.Cr);
        cairo_surface_flush(t.Surface);
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(s);
    Bytes(state, src->Bounds());
}

void BM_BlendHalf_Ours(benchmark::State& state) {
    Target t;
    const int side = static_cast<int>(state.range(0));
    TDIB src(side, side);
    // An opaque source leaves the constant 128 as the only cause of blending.
    src.FillRectAlpha(src.Bounds(), 0xFF20A040);
    for (auto _ : state) {
        src.BlendTo(t.Dib, 3, 2, src.Bounds(), 128);
        benchmark::ClobberMemory();
    }
    Bytes(state, src.Bounds());
}

void BM_BlendHalf_Cairo(benchmark::State& state) {
    Target t;
    const int side = static_cast<int>(state.range(0));
    TDIB src(side, side);
    src.FillRectAlpha(src.Bounds(), 0xFF20A040);
    cairo_surface_t* s = cairo_image_surface_create_for_data(src.Bits(), CAIRO_FORMAT_ARGB32, side, side,
                                                             static_cast<int>(src.Stride()));
    for (auto _ : state) {
        // Clips can only shrink by intersection, so the save and restore pair is needed to undo
        // this round's clip. cairo_paint_with_alpha has no rectangle of its own and covers the
        // whole clip, which is why the clip sets the blended area.
        cairo_save(t.Cr);
        cairo_rectangle(t.Cr, 3, 2, side, side);
        cairo_clip(t.Cr);
        cairo_set_source_surface(t.Cr, s, 3, 2);
        cairo_paint_with_alpha(t.Cr, 128.0 / 255.0);
        cairo_restore(t.Cr);
        cairo_surface_flush(t.Surface);
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(s);
    Bytes(state, src.Bounds());
}

void BM_Gradient_Ours(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        t.Dib.GradientRect(r, 0xFF203040, 0xFF90A0FF, 256, 0);
        benchmark::ClobberMemory();
    }
    Bytes(state, r);
}

void BM_Gradient_Cairo(benchmark::State& state) {
    Target t;
    const TRect r = RectOf(static_cast<int>(state.range(0)));
    // The axis runs straight down from the top edge to the bottom edge, so the colour changes by
    // row only. The pattern is built once, outside the timed loop.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.Top, 0, r.Bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0x90 / 255.0, 0xA0 / 255.0, 1.0);
    cairo_set_operator(t.Cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_set_source(t.Cr, p);
        cairo_rectangle(t.Cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_fill(t.Cr);
        cairo_surface_flush(t.Surface);
        benchmark::ClobberMemory();
    }
    cairo_pattern_destroy(p);
    Bytes(state, r);
}

// Rescale of a 256 x 256 image: up by 2 (Lanczos against Cairo's best filter) and down by 2
// (area averaging against Cairo's good filter).
void BM_Rescale_Ours(benchmark::State& state) {
    // The argument is a percentage, as benchmark arguments are integers: 200 becomes 2.0 and 50
    // becomes 0.5.
    const double factor = state.range(0) / 100.0;
    auto src = Glyphs(256);
    for (auto _ : state) {
        // Each round rescales a new copy, so the factor never compounds. The copying is part of
        // the measured time.
        TDIB copy;
        copy.Assign(src.get());
        copy.Rescale(factor, factor, 0);
        benchmark::DoNotOptimize(copy.Bits());
    }
}

void BM_Rescale_Cairo(benchmark::State& state) {
    const double factor = state.range(0) / 100.0;
    auto src = Glyphs(256);
    cairo_surface_t* s = cairo_image_surface_create_for_data(src->Bits(), CAIRO_FORMAT_ARGB32, 256, 256,
                                                             static_cast<int>(src->Stride()));
    // Exact for the registered factors: 512 for 2.0 and 128 for 0.5.
    const int side = static_cast<int>(256 * factor);
    for (auto _ : state) {
        // The output is allocated inside the loop, as the copy is in BM_Rescale_Ours.
        TDIB out(side, side);
        cairo_surface_t* d = cairo_image_surface_create_for_data(out.Bits(), CAIRO_FORMAT_ARGB32, side, side,
                                                                 static_cast<int>(out.Stride()));
        cairo_t* cr = cairo_create(d);
        // Has to come before the source is set, because Cairo fixes the source's position and
        // scale by the transformation in force at that moment.
        cairo_scale(cr, factor, factor);
        cairo_set_source_surface(cr, s, 0, 0);
        // The filter is a property of the pattern that cairo_set_source_surface has just created,
        // so it cannot be chosen earlier.
        cairo_pattern_set_filter(cairo_get_source(cr), factor > 1 ? CAIRO_FILTER_BEST : CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(d);
        cairo_surface_destroy(d);
        benchmark::DoNotOptimize(out.Bits());
    }
    cairo_surface_destroy(s);
}

} // namespace

BENCHMARK(BM_Memset)->Arg(32)->Arg(256)->Arg(1920);
BENCHMARK(BM_FillOpaque_Ours)->Arg(32)->Arg(256)->Arg(1920);
BENCHMARK(BM_FillOpaque_Cairo)->Arg(32)->Arg(256)->Arg(1920);
BENCHMARK(BM_FillHalf_Ours)->Arg(32)->Arg(256)->Arg(1920);
BENCHMARK(BM_FillHalf_Cairo)->Arg(32)->Arg(256)->Arg(1920);
// Sides stop at 256 here, so the source placed at (3, 2) lies well within the target.
BENCHMARK(BM_SourceOver_Ours)->Arg(32)->Arg(256);
BENCHMARK(BM_SourceOver_Cairo)->Arg(32)->Arg(256);
BENCHMARK(BM_BlendHalf_Ours)->Arg(32)->Arg(256);
BENCHMARK(BM_BlendHalf_Cairo)->Arg(32)->Arg(256);
BENCHMARK(BM_Gradient_Ours)->Arg(32)->Arg(256);
BENCHMARK(BM_Gradient_Cairo)->Arg(32)->Arg(256);
BENCHMARK(BM_Rescale_Ours)->Arg(200)->Arg(50);
BENCHMARK(BM_Rescale_Cairo)->Arg(200)->Arg(50);
BENCHMARK_MAIN();
