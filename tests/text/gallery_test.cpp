// Writes gallery/text.png: every alias at scales 1, 1.5 and 2, the filters, weights, slants,
// alignments and ellipses, the glyph font's symbols and every cursor on light and dark ground.
#include "display/cursors.h"
#include "loader/glyphorra_binding.h"
#include "render/dib.h"
#include "text/font_aliases.h"
#include "text/quick_font.h"
#include "text/quick_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr TPixelColor kGround = 0xFF2B2F3A;
constexpr TPixelColor kInk = 0xFFE8EAF0;

// Widens byte by byte, which is right only for ASCII; a UTF-8 sequence would turn into several
// wrong characters.
std::u16string U16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The sheet that the section functions share. Y is the top of the next free row: each section
// draws from Y downwards and must then move it past its own content, or the next heading lands on
// top of it.
struct Gallery {
    TDIB Dib{1400, 1920, 32, true};
    TQuickFont Label;
    int Y = 10;

    Gallery() {
        Dib.FillRectAlpha(Dib.Bounds(), kGround, 256);
        Label.SetName("P_Small");
    }
    void Heading(const std::string& text) {
        Y += 8;
        DrawQuickTextA(Dib, Label, U16(text), 10, Y, 0, 0xFFFFC860, 256);
        Y += 18;
    }
    void Text(TQuickFont& f, const std::u16string& text, double x, double y, std::uint32_t flags = 0,
              TPixelColor c = kInk, int alpha = 256) {
        DrawQuickTextA(Dib, f, text, x, y, flags, c, alpha);
    }
};

void Aliases(Gallery& g) {
    g.Heading("Aliases at scale 1, 1.5 and 2");
    for (const std::string& alias : FontAliasNames()) {
        float rowHeight = 0;
        for (int col = 0; col < 3; ++col) {
            const float scale = 1.0f + 0.5f * col;
            TQuickFont f;
            f.SetName(alias);
            // SetName comes first, because the scale multiplies the height the alias itself brings
            // along.
            f.SetHeight(f.Height() * scale);
            const bool symbols = alias == "P_OWGlyphs" || alias == "P_WebSymbols";
            const std::u16string sample = symbols ? u"abcdefghijkl J" : U16(alias) + u" Quick fox 0123";
            // The columns widen with the scale: they start at x = 20, 400 and 900.
            g.Text(f, sample, 20 + col * (320 + 60 * col), g.Y);
            // The tallest of the three samples, whichever scale it has, sets the step to the next
            // row.
            rowHeight = std::max(rowHeight, f.LineHeight());
        }
        g.Y += static_cast<int>(rowHeight) + 4;
    }
}

void Filters(Gallery& g) {
    g.Heading("Filters: None Default Sharper Smoother Greyscale Blur LightShadow StrongShadow Glow OutGlow");
    const char* names[] = {"None", "Default",     "Sharper",      "Smoother", "Greyscale",
                           "Blur", "LightShadow", "StrongShadow", "Glow",     "OutGlow"};
    g.Dib.FillRectAlpha(TRect{10, g.Y, 1390, g.Y + 96}, 0xFF6A7288, 256);
    // The index is cast straight to the filter type, so the names must stay in the order of its
    // values. Five go in a row: i = 7 lands in column 2 of the second row, at x = 500.
    for (int i = 0; i < 10; ++i) {
        TQuickFont f;
        f.SetName("P_Large");
        f.SetHeight(18);
        f.SetFilter(static_cast<TQFFilter>(i));
        g.Text(f, U16(names[i]), 20 + (i % 5) * 240, g.Y + 8 + (i / 5) * 44, 0, 0xFFFFFFFF);
    }
    g.Y += 104;
}

void WeightsAndSlants(Gallery& g) {
    g.Heading("Weights -0.5 .. 1.5, slants 0 .. 0.75, aspect 0.8 .. 1.2, sharpness 0.5 .. 2");
    int x = 20;
    for (float w : {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f}) {
        // A new font for each sample keeps one setting from carrying over into the next.
        TQuickFont f;
        f.SetName("P_Large");
        f.SetHeight(16);
        f.SetWeight(w);
        // to_string writes six decimals, so four characters give "-0.5" for the negative weight
        // but "0.50" for a positive one.
        g.Text(f, u"Weight " + U16(std::to_string(w).substr(0, 4)), x, g.Y);
        x += 240;
    }
    g.Y += 26;
    x = 20;
    for (float s : {0.0f, 0.25f, 0.5f, 0.75f}) {
        TQuickFont f;
        f.SetName("P_Large");
        f.SetHeight(16);
        f.SetItalic(s);
        g.Text(f, u"Slant " + U16(std::to_string(s).substr(0, 4)), x, g.Y);
        x += 240;
    }
    g.Y += 26;
    x = 20;
    for (float a : {0.8f, 1.0f, 1.2f}) {
        TQuickFont f;
        f.SetName("P_Normal");
        f.SetAspect(a);
        g.Text(f, u"Aspect " + U16(std::to_string(a).substr(0, 3)), x, g.Y);
        x += 240;
    }
    // x is not reset here: the three aspects take 20, 260 and 500, and the two sharpness samples
    // continue the same row at 740 and 980.
    for (float s : {0.5f, 2.0f}) {
        TQuickFont f;
        f.SetName("P_Normal");
        f.SetSharpness(s);
        g.Text(f, u"Sharpness " + U16(std::to_string(s).substr(0, 3)), x, g.Y);
        x += 240;
    }
    g.Y += 26;
    x = 20;
    const char* hints[] = {"Hinting None", "Default", "Light", "Internal", "LCD"};
    // As with the filters, the position in hints is the value passed to SetHinting, so the order
    // matters.
    for (int h = 0; h < 5; ++h) {
        TQuickFont f;
        f.SetName("P_Normal");
        f.SetHinting(static_cast<TQFHinting>(h));
        g.Text(f, U16(hints[h]) + u" 123 Wave", x, g.Y);
        x += 240;
    }
    g.Y += 26;
}

void Alignments(Gallery& g) {
    g.Heading("Alignment in boxes: left/centre/right x top/centre/bottom, centre-upper, centre-glyph, wrap, "
              "fill width");
    TQuickFont f;
    f.SetName("P_Normal");
    const std::uint32_t v[] = {GLY_TOP, GLY_VCENTER, GLY_BOTTOM};
    const std::uint32_t h[] = {GLY_LEFT, GLY_HCENTER, GLY_RIGHT};
    int x = 20;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            const TRect box{x, g.Y, x + 120, g.Y + 54};
            g.Dib.FrameRect(box, 0xFF50586C, 0xFF50586C, 256);
            TQuickTextRect r{double(box.Left), double(box.Top), double(box.Right), double(box.Bottom)};
            // The number in the box encodes its flags: 5 is i = 1 and k = 2, centred horizontally
            // at the bottom.
            DrawQuickText(g.Dib, f, u"Ag " + U16(std::to_string(i * 3 + k)), r, h[i] | v[k], kInk, 256);
            x += 128;
        }
    for (std::uint32_t flags : {GLY_VCENTER, GLY_VCENTER_UPPER, GLY_VCENTER_GLYPH}) {
        const TRect box{x, g.Y, x + 64, g.Y + 54};
        g.Dib.FrameRect(box, 0xFF50586C, 0xFF50586C, 256);
        // A line one pixel high through the middle of the box, laid down before the text so that
        // the three kinds of vertical centring can be judged against it.
        g.Dib.FillRectAlpha(
            TRect{box.Left, (box.Top + box.Bottom) / 2, box.Right, (box.Top + box.Bottom) / 2 + 1},
            0xFF904040, 256);
        TQuickTextRect r{double(box.Left), double(box.Top), double(box.Right), double(box.Bottom)};
        DrawQuickText(g.Dib, f, u"Xg", r, GLY_HCENTER | flags, kInk, 256);
        x += 72;
    }
    g.Y += 62;
    const TRect wrapBox{20, g.Y, 220, g.Y + 70};
    g.Dib.FrameRect(wrapBox, 0xFF50586C, 0xFF50586C, 256);
    TQuickTextRect r{20, double(g.Y), 220, double(g.Y + 70)};
    DrawQuickText(g.Dib, f, u"Word wrap breaks this sentence into lines that fit the box.", r, GLY_WORDWRAP,
                  kInk, 256);
    const TRect fillBox{240, g.Y, 440, g.Y + 20};
    g.Dib.FrameRect(fillBox, 0xFF50586C, 0xFF50586C, 256);
    TQuickFont wide;
    wide.SetName("P_Normal");
    wide.SetMaxXSpacing(20);
    TQuickTextRect fr{240, double(g.Y), 440, double(g.Y + 20)};
    DrawQuickText(g.Dib, wide, u"FILL WIDTH", fr, GLY_FILL_WIDTH | GLY_VCENTER, kInk, 256);
    TQuickFont small;
    small.SetName("P_Normal");
    for (int i = 0; i < 4; ++i) {
        // 256 is the opaque value used elsewhere on the sheet; 272 shows what the text drawing
        // does with an alpha above it.
        const int alpha[] = {64, 128, 256, 272};
        g.Text(small, u"alpha " + U16(std::to_string(alpha[i])), 480 + i * 110, g.Y, 0, kInk, alpha[i]);
    }
    g.Y += 78;
}

void Ellipses(Gallery& g) {
    g.Heading("Ellipses in a 180-pixel box: end, start, middle");
    TQuickFont f;
    f.SetName("P_Normal");
    int x = 20;
    // The flags follow the order given in the heading: end, start, middle. The path is meant to be
    // too long for the box, since otherwise no ellipsis would appear.
    for (std::uint32_t e : {GLY_END_ELLIPSIS, GLY_START_ELLIPSIS, GLY_MID_ELLIPSIS}) {
        const TRect box{x, g.Y, x + 180, g.Y + 20};
        g.Dib.FrameRect(box, 0xFF50586C, 0xFF50586C, 256);
        TQuickTextRect r{double(box.Left), double(box.Top), double(box.Right), double(box.Bottom)};
        DrawQuickText(g.Dib, f, u"/usr/share/vornex/presets/favourite/joystick.preset", r, e | GLY_VCENTER,
                      kInk, 256);
        x += 200;
    }
    g.Y += 28;
}

void Symbols(Gallery& g) {
    g.Heading("Glyph font: a b c d e f g h i j k l J, ring j with dot l, at 16, 24 and 32 pixels");
    int x = 20;
    for (float h : {16.0f, 24.0f, 32.0f}) {
        TQuickFont f;
        f.SetName("P_OWGlyphs");
        f.SetHeight(h);
        g.Text(f, u"abcdefghijklJ", x, g.Y);
        // The string before it has 13 symbols, so 13 line heights plus 10 pixels leads past it
        // when each symbol is about a line height wide. The faint ring goes first and the opaque
        // dot is drawn at the same origin, which builds one symbol out of two glyphs.
        g.Text(f, u"j", x + f.LineHeight() * 13 + 10, g.Y, 0, kInk, 72);
        g.Text(f, u"l", x + f.LineHeight() * 13 + 10, g.Y);
        // Fifteen heights leave room for the 13 symbols, the gap and the combined one: for 16
        // pixels the step is 240.
        x += static_cast<int>(h * 15);
    }
    g.Y += 40;
    // The pad's label font (a stand-in face on this system) as the editor sets it up.
    TQuickFont label;
    label.SetName("Share-Regular.ttf");
    label.SetHeight(28);
    label.SetItalic(0.4f);
    label.SetAspect(0.9f);
    label.SetWeight(0.8f);
    g.Text(label, u"X-Y", 20, g.Y, 0, 0xFF757B8D);
    g.Text(label, u"CONTROLLER", 80, g.Y, 0, 0xFF9A9FAD, 240);
    g.Y += 40;
}

void Cursors(Gallery& g) {
    g.Heading("Cursors in table order at 16 px on light ground and 24 px on dark ground (red dot: hot spot)");
    // Candidate numbers in display order, 200 to 213 and then -22 to 0. Those for which
    // CursorGlyphCode returns 0 are skipped in both passes below and take up no space.
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 200; n <= 213; ++n) numbers.push_back(n);
    for (std::int32_t n = -22; n <= 0; ++n) numbers.push_back(n);
    for (int row = 0; row < 2; ++row) {
        const int size = row == 0 ? 16 : 24, cell = row == 0 ? 44 : 52, top = g.Y;
        g.Dib.FillRectAlpha(TRect{10, top, 1390, top + cell}, row == 0 ? 0xFFE6E6E6 : 0xFF181A20, 256);
        TQuickFont font;
        font.SetName("OWCursors.owfont");
        font.SetWeightAspect(1);
        font.SetHeight(static_cast<float>(size));
        font.SetHinting(QFH_Internal);
        font.SetOptions(GLY_OPT_EXACT);
        int x = 30;
        for (std::int32_t n : numbers) {
            const std::int32_t code = CursorGlyphCode(n);
            if (!code) continue;
            const TCursorImage img = RenderCursorImage(code, 0xFFFFFFFF, &font);
            // In a helper function a failed ASSERT returns only from that helper, so the test goes
            // on and still saves the sheet drawn so far.
            ASSERT_GT(img.Size, 0) << n;
            // Placed so that the hot spot sits at (x, top + cell / 2).
            const int ox = x - img.HotSpot.X, oy = top + cell / 2 - img.HotSpot.Y;
            for (int py = 0; py < img.Size; ++py)
                for (int px = 0; px < img.Size; ++px) {
                    const std::uint32_t p = img.Pixels[static_cast<std::size_t>(py) * img.Size + px];
                    const std::uint32_t a = p >> 24;
                    // Besides saving work, skipping clear pixels keeps the division by a below
                    // from dividing by zero.
                    if (!a) continue;
                    // Un-premultiply for the blend, which takes a straight colour.
                    auto ch = [&](int shift) { return std::min(255u, ((p >> shift) & 255) * 255 / a); };
                    // With a = 128 a stored channel of 64 becomes 64 * 255 / 128 = 127. The cap at
                    // 255 matters when a channel is larger than its alpha, where the result would
                    // spill into the neighbouring byte.
                    const TPixelColor straight = 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
                    // a + (a >> 7) stretches 0..255 to the 0..256 scale of the blend: 255 becomes
                    // 256, fully opaque, while 127 stays 127.
                    g.Dib.BlendPixel(ox + px, oy + py, straight, static_cast<std::int32_t>(a + (a >> 7)));
                }
            // The dot is drawn after the image, or the cursor would cover it.
            g.Dib.FillRectAlpha(TRect{x, top + cell / 2, x + 1, top + cell / 2 + 1}, 0xFFFF0000, 256);
            x += row == 0 ? 44 : 46;
        }
        g.Y += cell + 4;
    }
    // The 16-pixel cursors magnified four times, pixel by pixel, with the hot spot pixel in red.
    TQuickFont font;
    font.SetName("OWCursors.owfont");
    font.SetWeightAspect(1);
    font.SetHinting(QFH_Internal);
    font.SetOptions(GLY_OPT_EXACT);
    // The panel is sized for three rows of 136 pixels. Each cell is 128 wide with a gap of 8,
    // enough for an image of 32 pixels at four times its size.
    g.Dib.FillRectAlpha(TRect{10, g.Y, 1390, g.Y + 3 * 136 + 8}, 0xFF9AA0B0, 256);
    int x = 14, y = g.Y + 4;
    for (std::int32_t n : numbers) {
        const std::int32_t code = CursorGlyphCode(n);
        if (!code) continue;
        const TCursorImage img = RenderCursorImage(code, 0xFFFFFFFF, &font);
        for (int py = 0; py < img.Size; ++py)
            for (int px = 0; px < img.Size; ++px) {
                std::uint32_t p = img.Pixels[static_cast<std::size_t>(py) * img.Size + px];
                const std::uint32_t a = p >> 24;
                const bool hot = px == img.HotSpot.X && py == img.HotSpot.Y;
                // The hot spot can lie on a clear pixel and must still be marked, so such a pixel
                // is kept; ch then returns 0 and does not divide by zero.
                if (!a && !hot) continue;
                auto ch = [&](int shift) { return a ? std::min(255u, ((p >> shift) & 255) * 255 / a) : 0u; };
                TPixelColor c = 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
                int alpha = static_cast<int>(a + (a >> 7));
                // Red replaces the cursor's own colour and is opaque, so the mark looks the same
                // on any pixel.
                if (hot) c = 0xFFFF2020, alpha = 256;
                g.Dib.FillRectAlpha(TRect{x + px * 4, y + py * 4, x + px * 4 + 4, y + py * 4 + 4}, c, alpha);
            }
        x += 136;
        // The step is taken after drawing: the tenth cell starts at 1238 and ends at 1366, while
        // an eleventh would reach 1502, past the right margin, so a row holds ten.
        if (x + 128 > 1390) x = 14, y += 136;
    }
    // y is the top of the last row, not of the panel; one row height and a small gap lead below
    // it.
    g.Y = y + 140;
}

TEST(Gallery, WritesTextPng) {
    ASSERT_NE(Glyphorra(), nullptr);
    // Has to precede the Gallery object, whose constructor already sets its label font by alias.
    InitFontAliases();
    Gallery g;
    Aliases(g);
    Filters(g);
    WeightsAndSlants(g);
    Alignments(g);
    Ellipses(g);
    Symbols(g);
    Cursors(g);
    // Fails when the sections have grown past the bottom of the sheet; a new section may need a
    // taller Dib.
    EXPECT_LT(g.Y, g.Dib.Height());
    std::filesystem::create_directories(VORNEX_GALLERY_DIR);
    std::ofstream out(std::string(VORNEX_GALLERY_DIR) + "/text.png", std::ios::binary);
    g.Dib.SavePNG(out);
    // Also catches a file that could not be opened, because a failed open leaves the stream in a
    // failed state.
    EXPECT_TRUE(out.good());
}

} // namespace
