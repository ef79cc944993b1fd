/*
 * Exercises the font cache of the loaded library through its exported entries: sharing of fonts
 * and glyphs, rejection of bad files, layout, filters, clipping and drawing from several threads.
 * A test acquires a font from a path and parameters, fills a text request from a Canvas and passes
 * it to Render, which draws into the canvas or, with GLY_MEASURE, writes the extent back into the
 * request's rectangle. Layout checks read that rectangle, and drawing checks read the canvas
 * pixels. The fixture keeps the fonts it acquires until the test ends.
 */
#include "tests/glyphorra/glyphorra_lib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace {

class FontCache : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so the tests can use the
    // library and the sans path without checking them again.
    void SetUp() override {
        ASSERT_NE(lib.AcquireFont, nullptr) << "library not loaded";
        sans = InstalledFont("OpenSans-Regular.ttf");
        ASSERT_FALSE(sans.empty());
    }
    // Records one entry for each successful call, even when the cache returns a pointer it gave
    // out before, so TearDown releases as often as the test acquired. A null result is passed on
    // for the test to check.
    GlyCachedFont* Acquire(const std::string& path, const GlyFontParams& p) {
        GlyCachedFont* f = lib.AcquireFont(path.c_str(), &p);
        if (f) held.push_back(f);
        return f;
    }
    void TearDown() override {
        for (auto* f : held) f->Release();
    }
    GlyphorraLib& lib = GlyphorraLib::Get();
    std::string sans;
    std::vector<GlyCachedFont*> held;
};

TEST_F(FontCache, IdenticalRequestsShareOneObjectAndItsGlyphs) {
    GlyCachedFont* a = Acquire(sans, Params(11));
    GlyCachedFont* b = Acquire(sans, Params(11));
    GlyCachedFont* c = Acquire(sans, Params(12));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    Canvas cv(200, 40);
    auto q = cv.Request(u"Hello", 0, 0, 200, 40, 0);
    a->Render(&q);
    GlyCacheStats before{};
    lib.GetStats(&before);
    // The request is built afresh because Render takes it by pointer and can change its rectangle.
    q = cv.Request(u"Hello", 0, 0, 200, 40, 0);
    b->Render(&q);
    GlyCacheStats after{};
    lib.GetStats(&after);
    // The second font pointer draws the same text, so its glyphs must come from the cache: hits
    // rise while misses stay where they were.
    EXPECT_EQ(after.Misses, before.Misses);
    EXPECT_GT(after.Hits, before.Hits);
    EXPECT_GT(after.Glyphs, 0);
}

TEST_F(FontCache, MetricsFollowTheHeight) {
    GlyCachedFont* f = Acquire(sans, Params(20));
    ASSERT_TRUE(f);
    float m[GLY_METRIC_COUNT] = {};
    f->Metrics(m, GLY_METRIC_COUNT);
    EXPECT_FLOAT_EQ(m[GLY_METRIC_HEIGHT], 20);
    EXPECT_GT(m[GLY_METRIC_LINE_HEIGHT], 20);
    EXPECT_LT(m[GLY_METRIC_LINE_HEIGHT], 32);
    EXPECT_NEAR(m[GLY_METRIC_ASCENT] + m[GLY_METRIC_DESCENT], m[GLY_METRIC_LINE_HEIGHT], 2);
    EXPECT_GT(m[GLY_METRIC_CAP_HEIGHT], m[GLY_METRIC_X_HEIGHT]);
}

TEST_F(FontCache, DamagedOrMissingFilesFailToLoad) {
    const std::string dir = ::testing::TempDir();
    std::ifstream in(sans, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        const char* Name;
        std::vector<char> Bytes;
    };
    std::vector<char> flipped = bytes;
    // An sfnt font starts with a 12-byte header followed by 16-byte table records. This overwrites
    // bytes 12 to 651, room for 40 records, and leaves the header itself intact, so the loader
    // gets past the header before it meets the damage.
    for (std::size_t i = 12; i < 12 + 16 * 40 && i < flipped.size(); ++i)
        flipped[i] = static_cast<char>(0xFF);
    const Case cases[] = {{"empty", {}},
                          {"garbage", std::vector<char>(4096, 'x')},
                          {"header only", std::vector<char>(bytes.begin(), bytes.begin() + 12)},
                          {"table directory destroyed", flipped}};
    for (const Case& c : cases) {
        const std::string path = dir + "/damaged.ttf";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the font is requested. Each case replaces the file of the one before.
        std::ofstream(path, std::ios::binary)
            .write(c.Bytes.data(), static_cast<std::streamsize>(c.Bytes.size()));
        GlyFontParams p = Params(12);
        // Calls the library directly since null is the expected result; a font that does load is
        // released here, not by TearDown.
        GlyCachedFont* f = lib.AcquireFont(path.c_str(), &p);
        EXPECT_EQ(f, nullptr) << c.Name;
        if (f) f->Release();
    }
    GlyFontParams p = Params(12);
    EXPECT_EQ(lib.AcquireFont("/nonexistent/font.ttf", &p), nullptr);
}

// Every drawn pixel lies inside the measured extent, whatever the filter, slant or weight.
TEST_F(FontCache, MeasuredExtentContainsTheDrawnPixels) {
    struct Case {
        const char* Name;
        GlyFontParams P;
        std::uint32_t Flags;
        const char16_t* Text;
    };
    // Takes the parameters by value, so each case changes its own copy and the table can be
    // written as plain expressions.
    auto with = [](GlyFontParams p, auto change) {
        change(p);
        return p;
    };
    const Case cases[] = {
        {"plain", Params(14), 0, u"Quick fox jumps"},
        {"right", Params(14), GLY_RIGHT | GLY_BOTTOM, u"Right bottom"},
        {"centred", Params(14), GLY_HCENTER | GLY_VCENTER, u"Centre\nTwo lines"},
        {"italic", with(Params(18), [](auto& p) { p.Italic = 0.75f; }), 0, u"Slanted fff"},
        {"bold", with(Params(18), [](auto& p) { p.Weight = 1.5f; }), GLY_VCENTER_UPPER, u"Heavy"},
        {"glow", Params(16, GLY_FILTER_GLOW), GLY_VCENTER_GLYPH, u"Glowing"},
        {"strong shadow", Params(16, GLY_FILTER_STRONG_SHADOW), 0, u"Shadow"},
        {"blur", Params(16, GLY_FILTER_BLUR), GLY_HCENTER, u"Blur"},
        {"wrapped", Params(14), GLY_WORDWRAP, u"one two three four five six seven"},
        {"ellipsis", Params(14), GLY_END_ELLIPSIS, u"a rather long caption that cannot fit"},
        {"unhinted", Params(13.5f, GLY_FILTER_SHARPER, GLY_HINT_NONE), 0, u"Subpixel placed text"},
    };
    for (const Case& c : cases) {
        GlyCachedFont* f = Acquire(sans, c.P);
        ASSERT_TRUE(f) << c.Name;
        // The canvas is larger than the text box from (40, 30) to (200, 120), so slant, glow or
        // shadow that spills over the box still lands on pixels and is counted instead of being
        // clipped away.
        Canvas cv(400, 160);
        // Measuring uses the same box and flags as the drawing below; otherwise the two extents
        // could not be compared.
        auto m = cv.Request(c.Text, 40, 30, 200, 120, c.Flags | GLY_MEASURE);
        ASSERT_EQ(f->Render(&m), 1) << c.Name;
        EXPECT_TRUE(cv.Drawn().Right < 0) << c.Name << ": measuring drew";
        auto d = cv.Request(c.Text, 40, 30, 200, 120, c.Flags);
        ASSERT_EQ(f->Render(&d), 1);
        const auto ink = cv.Drawn();
        ASSERT_GE(ink.Right, 0) << c.Name << ": nothing drawn";
        EXPECT_LE(m.Left, ink.Left) << c.Name;
        EXPECT_LE(m.Top, ink.Top) << c.Name;
        // Ink holds the index of the last drawn pixel, while the extent's right and bottom are
        // edges. A pixel in column 99 covers 99 to 100, hence the added one.
        EXPECT_GE(m.Right, ink.Right + 1) << c.Name;
        EXPECT_GE(m.Bottom, ink.Bottom + 1) << c.Name;
    }
}

TEST_F(FontCache, AlignmentPlacesTheLineBox) {
    GlyCachedFont* f = Acquire(sans, Params(14));
    ASSERT_TRUE(f);
    // Only measuring is done in this test, so the canvas size does not limit the text.
    Canvas cv(10, 10);
    // A box far larger than the text gives the natural width and height of the line, from which
    // the expected positions below are worked out.
    auto base = cv.Request(u"Align", 0, 0, 1000, 1000, GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&base);
    const double w = base.Right - base.Left, h = base.Bottom - base.Top;
    ASSERT_GT(w, 10);
    struct Case {
        std::uint32_t Flags;
        double Left, Top;
    };
    const Case cases[] = {
        {GLY_LEFT | GLY_TOP, 100, 100},
        {GLY_RIGHT, 300 - w, 100},
        {GLY_HCENTER, 200 - w / 2, 100},
        {GLY_BOTTOM, 100, 200 - h},
        {GLY_VCENTER | GLY_HCENTER, 200 - w / 2, 150 - h / 2},
        {GLY_RIGHT | GLY_BOTTOM, 300 - w, 200 - h},
    };
    for (const Case& c : cases) {
        auto q = cv.Request(u"Align", 100, 100, 300, 200, c.Flags | GLY_MEASURE | GLY_MEASURE_LINES);
        f->Render(&q);
        EXPECT_NEAR(q.Left, c.Left, 1e-6) << c.Flags;
        EXPECT_NEAR(q.Top, c.Top, 1e-6) << c.Flags;
        EXPECT_NEAR(q.Right - q.Left, w, 1e-6) << c.Flags;
    }
    // Keep-inside moves an overflowing right-aligned line back to the left edge.
    auto q = cv.Request(u"Align", 100, 100, 100 + w / 2, 200,
                        GLY_RIGHT | GLY_KEEP_INSIDE | GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&q);
    // The box is only half as wide as the line, so plain right alignment would start it at 100 - w
    // / 2.
    EXPECT_NEAR(q.Left, 100, 1e-6);
}

TEST_F(FontCache, EllipsesShortenToTheBox) {
    GlyCachedFont* f = Acquire(sans, Params(14));
    ASSERT_TRUE(f);
    Canvas cv(10, 10);
    const char16_t* text = u"/home/user/some/deep/folder/file.txt";
    auto full = cv.Request(text, 0, 0, 1e6, 1e6, GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&full);
    const double fullWidth = full.Right - full.Left;
    for (std::uint32_t kind : {GLY_END_ELLIPSIS, GLY_START_ELLIPSIS, GLY_MID_ELLIPSIS}) {
        auto q = cv.Request(text, 0, 0, fullWidth / 2, 100, kind | GLY_MEASURE | GLY_MEASURE_LINES);
        f->Render(&q);
        EXPECT_LE(q.Right - q.Left, fullWidth / 2 + 1e-6) << kind;
        // The lower bound catches an ellipsis that throws away far more text than the box
        // requires.
        EXPECT_GT(q.Right - q.Left, fullWidth / 4) << kind;
    }
    // A fitting text is left alone, and without an ellipsis flag nothing is cut.
    auto fits =
        cv.Request(text, 0, 0, fullWidth + 1, 100, GLY_END_ELLIPSIS | GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&fits);
    EXPECT_NEAR(fits.Right - fits.Left, fullWidth, 1e-6);
    auto uncut = cv.Request(text, 0, 0, fullWidth / 2, 100, GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&uncut);
    EXPECT_NEAR(uncut.Right - uncut.Left, fullWidth, 1e-6);
}

TEST_F(FontCache, WordWrapAndFillWidth) {
    GlyCachedFont* f = Acquire(sans, Params(14));
    ASSERT_TRUE(f);
    float m[GLY_METRIC_COUNT];
    f->Metrics(m, GLY_METRIC_COUNT);
    Canvas cv(10, 10);
    auto one = cv.Request(u"alpha beta gamma delta", 0, 0, 80, 1000, GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&one);
    // Without the wrap flag the text stays on one line, although the box is only 80 wide.
    EXPECT_NEAR(one.Bottom - one.Top, m[GLY_METRIC_LINE_HEIGHT], 1e-4);
    auto wrapped =
        cv.Request(u"alpha beta gamma delta", 0, 0, 80, 1000, GLY_WORDWRAP | GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&wrapped);
    // More than two and a half line heights means the text was broken into at least three lines.
    EXPECT_GT(wrapped.Bottom - wrapped.Top, 2.5 * m[GLY_METRIC_LINE_HEIGHT]);
    EXPECT_LE(wrapped.Right - wrapped.Left, 80);
    auto narrow = cv.Request(u"ABC", 0, 0, 60, 100, GLY_MEASURE | GLY_MEASURE_LINES);
    f->Render(&narrow);
    auto filled = cv.Request(u"ABC", 0, 0, 60, 100, GLY_FILL_WIDTH | GLY_MEASURE | GLY_MEASURE_LINES);
    // Replaces the limit of 8 that Canvas::Request sets, so that the spacing can grow until the
    // line fills all 60 units.
    filled.MaxXSpacing = 100;
    f->Render(&filled);
    EXPECT_NEAR(filled.Right - filled.Left, 60, 1e-6);
    auto limited = cv.Request(u"ABC", 0, 0, 60, 100, GLY_FILL_WIDTH | GLY_MEASURE | GLY_MEASURE_LINES);
    limited.MaxXSpacing = 2;
    f->Render(&limited);
    // Three letters have two gaps, and each may widen by at most 2, so the line grows by 4 and
    // stops short of the box.
    EXPECT_NEAR(limited.Right - limited.Left, narrow.Right - narrow.Left + 4, 1e-6);
}

// Each filter gives its own picture of the same text.
TEST_F(FontCache, FiltersLookDistinct) {
    std::vector<std::vector<std::uint32_t>> images;
    for (std::int32_t filter = 0; filter < GLY_FILTER_COUNT; ++filter) {
        GlyCachedFont* f = Acquire(sans, Params(16, filter));
        ASSERT_TRUE(f);
        Canvas cv(120, 40, 0xFF202020);
        auto q = cv.Request(u"Filter", 10, 5, 120, 40, 0, 0xFFFFFFFF);
        f->Render(&q);
        // Compares with every earlier image, so any two filters that draw alike are caught, not
        // just neighbours.
        for (const auto& other : images) EXPECT_NE(other, cv.Pixels) << "filter " << filter;
        images.push_back(cv.Pixels);
    }
}

TEST_F(FontCache, HintingModesAndParametersChangeThePicture) {
    // If the font fails to load, the untouched canvas comes back. Two such failures give equal
    // pictures, which the inequality checks below report.
    auto picture = [&](const GlyFontParams& p) {
        GlyCachedFont* f = Acquire(sans, p);
        Canvas cv(160, 40);
        auto q = cv.Request(u"Hinting 123", 5, 5, 160, 40, 0);
        if (f) f->Render(&q);
        return cv.Pixels;
    };
    std::vector<std::vector<std::uint32_t>> seen;
    for (std::int32_t h = 0; h < GLY_HINT_COUNT; ++h) {
        if (h == GLY_HINT_INTERNAL) continue; // the font's own hints may equal another mode
        seen.push_back(picture(Params(13.3f, GLY_FILTER_NONE, h)));
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t k = i + 1; k < seen.size(); ++k) EXPECT_NE(seen[i], seen[k]) << i << " vs " << k;
    const auto plain = picture(Params(14));
    // The unary plus turns each captureless lambda into a function pointer. Lambdas have distinct
    // types, so without it the braced list would have no common element type to deduce.
    for (auto change :
         {+[](GlyFontParams& p) { p.Aspect = 0.8f; }, +[](GlyFontParams& p) { p.Weight = 0.5f; },
          +[](GlyFontParams& p) { p.Italic = 0.5f; }, +[](GlyFontParams& p) { p.Sharpness = 2.0f; }}) {
        GlyFontParams p = Params(14);
        change(p);
        EXPECT_NE(picture(p), plain);
    }
}

TEST_F(FontCache, KerningTightensPairs) {
    for (std::int32_t hinting : {GLY_HINT_DEFAULT, GLY_HINT_NONE}) {
        GlyCachedFont* f = Acquire(sans, Params(40, GLY_FILTER_DEFAULT, hinting));
        ASSERT_TRUE(f);
        Canvas cv(10, 10);
        // The huge box keeps alignment and fitting out of the result, leaving the natural width of
        // the line.
        auto width = [&](const char16_t* text) {
            auto q = cv.Request(text, 0, 0, 1e6, 1e6, GLY_MEASURE | GLY_MEASURE_LINES);
            f->Render(&q);
            return q.Right - q.Left;
        };
        // Two letters measured apart cannot be kerned against each other, so the pair must come
        // out more than one unit narrower than their sum. HH is the counterpart: its width must be
        // exactly twice that of H.
        EXPECT_LT(width(u"AV"), width(u"A") + width(u"V") - 1) << hinting;
        EXPECT_NEAR(width(u"HH"), 2 * width(u"H"), 1e-9) << hinting;
    }
}

TEST_F(FontCache, OpacityAboveFullIsDenserAndClamped) {
    GlyCachedFont* f = Acquire(sans, Params(12));
    ASSERT_TRUE(f);
    // Adds up the alpha channel of all pixels as a measure of how much ink was laid down. An alpha
    // of 256 is the full opacity Canvas::Request uses by default, and 272 goes beyond it.
    auto sum = [&](int alpha) {
        Canvas cv(100, 30);
        auto q = cv.Request(u"thin strokes", 2, 2, 100, 30, 0, 0xFFFFFFFF, alpha);
        f->Render(&q);
        long s = 0;
        for (auto p : cv.Pixels) {
            EXPECT_LE(p >> 24, 255u);
            s += p >> 24;
        }
        return s;
    };
    EXPECT_EQ(sum(0), 0);
    EXPECT_LT(sum(128), sum(256));
    EXPECT_LT(sum(256), sum(272));
}

TEST_F(FontCache, ColourAndClipAreHonoured) {
    GlyCachedFont* f = Acquire(sans, Params(20));
    ASSERT_TRUE(f);
    Canvas cv(40, 30);
    // The canvas is transparent black and the colour pure green, so any red or blue bit would come
    // from wrong blending or swapped channels.
    auto q = cv.Request(u"MMMMMMMM", -5, 0, 200, 30, 0, 0xFF00FF00);
    f->Render(&q); // starts left of the clip and runs past its right edge
    bool solid = false;
    for (auto p : cv.Pixels) {
        EXPECT_EQ(p & 0x00FF00FFu, 0u); // green only
        // At least one pixel must reach the full colour; otherwise a text drawn too faintly would
        // pass the channel check.
        solid = solid || p == 0xFF00FF00u;
    }
    EXPECT_TRUE(solid);
}

// Where the clip cuts a glyph decides which pixels go through the four-pixel path and which
// through the single-pixel one; the picture must not depend on it.
TEST_F(FontCache, ClippedDrawingMatchesUnclippedPixelForPixel) {
    GlyCachedFont* f = Acquire(sans, Params(30, GLY_FILTER_SMOOTHER));
    ASSERT_TRUE(f);
    // The ground varies with both coordinates, so a pixel blended at the wrong place gives a
    // different result instead of matching by chance on a flat colour.
    auto ground = [](Canvas& cv) {
        for (int y = 0; y < cv.Height; ++y)
            for (int x = 0; x < cv.Width; ++x)
                cv.Pixels[static_cast<std::size_t>(y) * cv.Width + x] =
                    0xFF000000u | static_cast<std::uint32_t>((x * 7) % 256) << 16 |
                    static_cast<std::uint32_t>((y * 5) % 256);
    };
    Canvas whole(120, 50);
    ground(whole);
    // Both the colour and the alpha are partly transparent, so the ground shows through the
    // strokes and takes part in the comparison.
    auto q = whole.Request(u"WMW", 20, 5, 120, 50, 0, 0xC040A0F0, 200);
    f->Render(&q);
    // Seven successive offsets cover every position within a group of four pixels at least once.
    for (int cut = 1; cut <= 7; ++cut) {
        // The same drawing seen through a clip starting `cut` pixels into the text.
        Canvas part(120 - 20 - cut, 50);
        // Paints the ground in the coordinates of the whole picture. With a cut of 3, column 0
        // here takes the colour of column 23 there.
        for (int y = 0; y < part.Height; ++y)
            for (int x = 0; x < part.Width; ++x)
                part.Pixels[static_cast<std::size_t>(y) * part.Width + x] =
                    0xFF000000u | static_cast<std::uint32_t>(((x + 20 + cut) * 7) % 256) << 16 |
                    static_cast<std::uint32_t>((y * 5) % 256);
        // The box from 20 to 120 moves left by 20 + cut, giving -cut to 100 - cut. The width stays
        // the same, so the layout does too.
        auto pq = part.Request(u"WMW", -cut, 5, 100 - cut, 50, 0, 0xC040A0F0, 200);
        f->Render(&pq);
        for (int y = 0; y < part.Height; ++y)
            for (int x = 0; x < part.Width; ++x)
                ASSERT_EQ(part.At(x, y), whole.At(x + 20 + cut, y))
                    << "cut " << cut << " at " << x << "," << y;
    }
}

TEST_F(FontCache, ConcurrentDrawingIsSafe) {
    GlyCachedFont* f = Acquire(sans, Params(13));
    ASSERT_TRUE(f);
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized while they run, so each thread can write its
    // own element without a lock.
    std::vector<std::vector<std::uint32_t>> results(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                Canvas cv(200, 30);
                auto q = cv.Request(u"Threads draw the same font", 0, 0, 200, 30, 0);
                f->Render(&q);
                // Runs the cleanup in five of the fifty rounds, while other threads may be
                // drawing. The fixture still holds the font, so it must stay usable throughout.
                if (i % 10 == 0) lib.CleanUp();
                results[t] = cv.Pixels;
            }
        });
    for (auto& t : threads) t.join();
    // Each thread leaves its last picture, drawn after its cleanups, and all four must be
    // identical.
    for (int t = 1; t < 4; ++t) EXPECT_EQ(results[t], results[0]);
}

TEST_F(FontCache, SymbolFontsBuiltFromTheirSources) {
    for (const char* file : {"OWGlyphsEx.owfont", "OWCursors.owfont"}) {
        GlyFontParams p = Params(16, GLY_FILTER_SHARPER, GLY_HINT_INTERNAL);
        GlyCachedFont* f = Acquire(ShareFont(file), p);
        ASSERT_TRUE(f) << file;
        // The third letter of the file name tells the two apart: G in OWGlyphsEx, C in OWCursors.
        // Each font gets its own string of characters.
        const char16_t* text = std::string(file)[2] == 'G' ? u"abcdefghijklJ" : u"ZAGHMNOPUl";
        Canvas cv(260, 60);
        auto q = cv.Request(text, 20, 20, 260, 60, 0);
        f->Render(&q);
        EXPECT_GE(cv.Drawn().Right, 0) << file;
    }
}

} // namespace
