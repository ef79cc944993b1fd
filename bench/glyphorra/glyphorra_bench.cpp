// Text drawing speed: the font cache against rendering every glyph afresh with FreeType and
// against Cairo's text drawing, on the same string, face and size; and the time from acquiring a
// font to its first drawn text.
#include "companions/glyphorra/glyphorra.h"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times the same 54-character string drawn into a 640 by 40 area through the font cache, through
// FreeType with no glyph cache, and through Cairo. Each benchmark first calls L(), which loads the
// cache library once per process and finds the font file; an empty path makes the benchmark skip
// itself. Two benchmarks run a pair of drawers in turn inside one iteration and report the ratio
// of the times they take with their own clock. The pixel buffers are not cleared between
// iterations, so text is blended over the text already there.
constexpr int kWidth = 640, kHeight = 40;
constexpr double kPixelHeight = 13;
// Must spell the same text as kText16: the cache reads the 16-bit copy, FreeType and Cairo this
// one, and item counts come from this one for all. Keep it ASCII, since DrawFresh takes each byte
// as one character code.
const char kText8[] = "The quick brown fox jumps over the lazy dog 0123456789";
const char16_t kText16[] = u"The quick brown fox jumps over the lazy dog 0123456789";

struct Lib {
    FontCache_AcquireFont_t Acquire = nullptr;
    FontCache_CleanUp_t CleanUp = nullptr;
    FontCache_LookupFont_t Lookup = nullptr;
    std::string Font;
    // On failure the pointers stay null and Font stays empty, which is what the benchmarks test.
    // The library handle is not closed, so the entry points stay valid until the process ends.
    Lib() {
        void* h = dlopen(VORNEX_LIB_DIR "/Glyphorra_x64.so", RTLD_NOW);
        if (!h) return;
        Acquire = reinterpret_cast<FontCache_AcquireFont_t>(dlsym(h, "FontCache_AcquireFont"));
        CleanUp = reinterpret_cast<FontCache_CleanUp_t>(dlsym(h, "FontCache_CleanUp"));
        Lookup = reinterpret_cast<FontCache_LookupFont_t>(dlsym(h, "FontCache_LookupFont"));
        char path[1024];
        if (Lookup && Lookup("OpenSans-Regular.ttf", path, sizeof path) > 0) Font = path;
    }
};

Lib& L() {
    static Lib lib;
    return lib;
}

// The request only points into the pixels, so the vector must hold kWidth * kHeight elements and
// must not be resized while the request is in use. The stride is in bytes: 640 * 4 = 2560.
GlyTextRequest Request(std::vector<std::uint32_t>& pixels) {
    GlyTextRequest q{};
    q.Pixels = pixels.data();
    q.Stride = kWidth * 4;
    q.ClipWidth = kWidth;
    q.ClipHeight = kHeight;
    // The offset of 4 from the left and top matches the start position in DrawFresh and
    // CairoText::Draw.
    q.Left = 4, q.Top = 4, q.Right = kWidth, q.Bottom = kHeight;
    q.Text = kText16;
    q.Colour = 0xFFFFFFFF;
    q.Alpha = 256;
    q.YSpacing = 1;
    q.MaxXSpacing = 8;
    return q;
}

// FreeType with a face of the benchmark font, freed at the end of the benchmark.
struct FreeTypeFace {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FreeTypeFace() {
        FT_Init_FreeType(&lib);
        // Callers check that L().Font is not empty before they construct this.
        FT_New_Face(lib, L().Font.c_str(), 0, &face);
    }
    // The face goes first: closing the library also frees the faces still open in it.
    ~FreeTypeFace() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    // A copy would free the same two handles twice.
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    // FreeType takes the size in 64ths of a point: 13 * 64 = 832. At 72 dpi a point is a pixel, so
    // the em is 13 pixels high; the width of 0 means the same as the height.
    void SetPixelHeight() { FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kPixelHeight * 64), 72, 72); }
};

// Cairo drawing the benchmark text in white with the benchmark face and size.
struct CairoText {
    // Member order matters: the initialisers run from top to bottom, cr needs surface and ff needs
    // ft.face. Being a member, ft is also destroyed after the destructor's body has dropped the
    // Cairo references.
    FreeTypeFace ft;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(ft.face, 0);
    cairo_font_extents_t ext{};
    CairoText() {
        cairo_set_font_face(cr, ff);
        cairo_set_font_size(cr, kPixelHeight);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Read after the face and size are set, because the extents depend on both.
        cairo_font_extents(cr, &ext);
    }
    ~CairoText() {
        cairo_destroy(cr);
        cairo_font_face_destroy(ff);
        cairo_surface_destroy(surface);
    }
    CairoText(const CairoText&) = delete;
    CairoText& operator=(const CairoText&) = delete;
    void Draw() {
        // Cairo places text by its baseline, so the ascent is added to the top margin of 4. The
        // position is set on each call because cairo_show_text moves the current point to the end
        // of the text.
        cairo_move_to(cr, 4, 4 + ext.ascent);
        cairo_show_text(cr, kText8);
    }
    // Finishes the drawing so that its time is counted.
    void Flush() {
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
};

void BM_CachedText(benchmark::State& state) {
    // Must come before Acquire, which is null when the library did not load.
    if (L().Font.empty()) return state.SkipWithError("font cache not available");
    GlyFontParams p{static_cast<float>(kPixelHeight),          1, 0, 0, 0, 1, GLY_FILTER_NONE,
                    static_cast<std::int32_t>(state.range(0)), 0};
    // Acquired and released outside the loop, so only building the request and rendering are
    // timed.
    GlyCachedFont* font = L().Acquire(L().Font.c_str(), &p);
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFF202020);
    for (auto _ : state) {
        GlyTextRequest q = Request(pixels);
        font->Render(&q);
        benchmark::DoNotOptimize(pixels.data());
    }
    // sizeof counts the terminating zero, hence the minus 1: 54 characters per iteration, and the
    // item rate reads as characters per second.
    state.SetItemsProcessed(state.iterations() * (sizeof kText8 - 1));
    font->Release();
}
BENCHMARK(BM_CachedText)->Arg(GLY_HINT_DEFAULT)->Arg(GLY_HINT_NONE);

// What drawing costs without a glyph cache.
// Every glyph loaded, hinted and rasterised again, then composited.
void DrawFresh(FT_Face face, std::vector<std::uint32_t>& pixels) {
    // The pen is in 64ths of a pixel, so that fractions of an advance add up instead of being lost
    // at each glyph.
    int pen = 4 * 64;
    const int baseline = 4 + static_cast<int>(face->size->metrics.ascender >> 6);
    for (const char* c = kText8; *c; ++c) {
        // A non-zero result is an error: the character is left out and the pen does not move.
        if (FT_Load_Char(face, static_cast<unsigned char>(*c),
                         FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT))
            continue;
        // The slot belongs to the face and the next load overwrites it, so each glyph is
        // composited before the next is loaded.
        const FT_GlyphSlot g = face->glyph;
        // Rows grow downwards while bitmap_top counts upwards from the baseline: with the baseline
        // at 18 and a bitmap_top of 10, the glyph starts in row 8.
        const int x0 = (pen >> 6) + g->bitmap_left, y0 = baseline - g->bitmap_top;
        for (unsigned y = 0; y < g->bitmap.rows; ++y)
            for (unsigned x = 0; x < g->bitmap.width; ++x) {
                const int px = x0 + static_cast<int>(x), py = y0 + static_cast<int>(y);
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                const unsigned a = g->bitmap.buffer[y * g->bitmap.pitch + x];
                if (!a) continue;
                std::uint32_t& d = pixels[py * kWidth + px];
                // Blends white by coverage. Over a channel of 32, a coverage of 128 gives (32 *
                // 127 + 255 * 128) / 255 = 143. The result never exceeds 255, so no channel spills
                // into its neighbour.
                const unsigned inv = 255 - a;
                const unsigned r = (((d >> 16) & 255) * inv + 255 * a) / 255;
                const unsigned gg = (((d >> 8) & 255) * inv + 255 * a) / 255;
                const unsigned b = ((d & 255) * inv + 255 * a) / 255;
                d = 0xFF000000u | (r << 16) | (gg << 8) | b;
            }
        pen += static_cast<int>(g->advance.x);
    }
}

void BM_FreeTypeFresh(benchmark::State& state) {
    if (L().Font.empty()) return state.SkipWithError("font not found");
    FreeTypeFace ft;
    ft.SetPixelHeight();
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFF202020);
    for (auto _ : state) {
        DrawFresh(ft.face, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * (sizeof kText8 - 1));
}
BENCHMARK(BM_FreeTypeFresh);

void BM_CairoText(benchmark::State& state) {
    if (L().Font.empty()) return state.SkipWithError("font not found");
    CairoText cairo;
    for (auto _ : state) {
        cairo.Draw();
        cairo.Flush();
    }
    state.SetItemsProcessed(state.iterations() * (sizeof kText8 - 1));
}
BENCHMARK(BM_CairoText);

// Both drawings in turn, eight of each per iteration, so that load and clock changes of a shared
// machine fall on both alike; the counter is the ratio of their summed times.
void BM_OursPerCairo(benchmark::State& state) {
    if (L().Font.empty()) return state.SkipWithError("font cache not available");
    GlyFontParams p{static_cast<float>(kPixelHeight), 1, 0, 0, 0, 1, GLY_FILTER_NONE, GLY_HINT_DEFAULT, 0};
    GlyCachedFont* font = L().Acquire(L().Font.c_str(), &p);
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFF202020);
    CairoText cairo;
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        // The first span is the cache's, the second Cairo's, with the flush inside it. The
        // benchmark's own time covers both, so the counter is the figure to read.
        const auto t0 = Clock::now();
        for (int i = 0; i < 8; ++i) {
            GlyTextRequest q = Request(pixels);
            font->Render(&q);
        }
        benchmark::DoNotOptimize(pixels.data());
        const auto t1 = Clock::now();
        for (int i = 0; i < 8; ++i) cairo.Draw();
        cairo.Flush();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    // Below 1 the cache is faster: 40 ms against 80 ms gives 0.5.
    state.counters["ours_per_cairo"] = theirs > 0 ? ours / theirs : 0;
    font->Release();
}
BENCHMARK(BM_OursPerCairo);

// Cached against fresh rendering in turn, as above.
void BM_FreshPerCached(benchmark::State& state) {
    if (L().Font.empty()) return state.SkipWithError("font cache not available");
    GlyFontParams p{static_cast<float>(kPixelHeight), 1, 0, 0, 0, 1, GLY_FILTER_NONE, GLY_HINT_DEFAULT, 0};
    GlyCachedFont* font = L().Acquire(L().Font.c_str(), &p);
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFF202020);
    FreeTypeFace ft;
    ft.SetPixelHeight();
    using Clock = std::chrono::steady_clock;
    double cached = 0, fresh = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 4; ++i) {
            GlyTextRequest q = Request(pixels);
            font->Render(&q);
        }
        benchmark::DoNotOptimize(pixels.data());
        const auto t1 = Clock::now();
        for (int i = 0; i < 4; ++i) DrawFresh(ft.face, pixels);
        benchmark::DoNotOptimize(pixels.data());
        const auto t2 = Clock::now();
        cached += std::chrono::duration<double>(t1 - t0).count();
        fresh += std::chrono::duration<double>(t2 - t1).count();
    }
    // The fresh time is on top here, unlike in the Cairo ratio, so above 1 the cache is faster.
    state.counters["fresh_per_cached"] = cached > 0 ? fresh / cached : 0;
    font->Release();
}
BENCHMARK(BM_FreshPerCached);

// From acquiring a font not used before (its file read, its face opened) to the first drawn text.
void BM_FirstTextAfterLoading(benchmark::State& state) {
    // This first use of L() also keeps loading the library and finding the font out of the timed
    // loop.
    if (L().Font.empty()) return state.SkipWithError("font cache not available");
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFF202020);
    float height = 10;
    for (auto _ : state) {
        height += 0.01f; // a new size each time: nothing cached
        GlyFontParams p{height, 1, 0, 0, 0, 1, GLY_FILTER_DEFAULT, GLY_HINT_DEFAULT, 0};
        GlyCachedFont* font = L().Acquire(L().Font.c_str(), &p);
        GlyTextRequest q = Request(pixels);
        font->Render(&q);
        // Acquire and Release both sit inside the loop, so the time includes giving the font back.
        font->Release();
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_FirstTextAfterLoading)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
