/*
 * Runs the font, drawing and animation calls with a library name that cannot be loaded. Drawing
 * then leaves the bitmap alone, measuring falls back to an estimate, and the animation calls do
 * nothing. The load failure must be reported once, however many calls run into it.
 */
#include "loader/glyphorra_binding.h"
#include "render/dib.h"
#include "text/font_aliases.h"
#include "text/quick_font.h"
#include "text/quick_text.h"
#include "timers/anim_timer.h"
#include "winsys/headless/headless.h"

#include <gtest/gtest.h>

TEST(WithoutFontCache, OneMessageBoxThenNoFontsAndNoCrash) {
    // Has to come before any call that could load the library, or the real one would already be in
    // use.
    SetGlyphorraLibraryName(u"NoSuchGlyphLibrary.dll");
    winsys::headless::clear_message_boxes();
    InitFontAliases();
    TQuickFont font;
    font.SetName("P_Normal");
    EXPECT_EQ(Glyphorra(), nullptr);
    EXPECT_EQ(font.CachedFont(), nullptr);
    TDIB dib(50, 20);
    TQuickTextRect r{0, 0, 50, 20};
    DrawQuickText(dib, font, u"text", r, 0, 0xFFFFFFFF, 256);
    DrawQuickTextA(dib, font, u"text", 10, 10, GLY_VCENTER, 0xFFFFFFFF, 256);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) EXPECT_EQ(dib.GetPixel(x, y), 0u);
    double w = 0, h = 0;
    font.MeasureText(u"text", w, h, 0);
    EXPECT_GT(h, 0); // an estimate keeps layouts usable
    // Measuring against an open side gives the same estimate, placed as the flags align it.
    struct Case {
        std::uint32_t Flags;
        TQuickTextRect Box;
        double Left, Top;
    };
    // The estimate is placed by the flags: centred in a box from 0 to 50, a text of width w starts
    // at 25 - w / 2. The sides at 1048576 stand for open ones and must not leak into the result.
    for (const Case& c :
         {Case{GLY_MEASURE, {5, 6, 5 + 1048576.0, 6 + 1048576.0}, 5, 6},
          Case{GLY_MEASURE | GLY_RIGHT | GLY_BOTTOM, {-1048576.0, -1048576.0, 40, 30}, 40 - w, 30 - h},
          Case{GLY_MEASURE | GLY_HCENTER | GLY_VCENTER, {0, 0, 50, 20}, 25 - w / 2, 10 - h / 2}}) {
        TQuickTextRect m = c.Box;
        DrawQuickText(dib, font, u"text", m, c.Flags, 0xFFFFFFFF, 256);
        EXPECT_NEAR(m.Left, c.Left, 1e-9) << c.Flags;
        EXPECT_NEAR(m.Top, c.Top, 1e-9) << c.Flags;
        EXPECT_NEAR(m.Right - m.Left, w, 1e-9) << c.Flags;
        EXPECT_NEAR(m.Bottom - m.Top, h, 1e-9) << c.Flags;
    }
    EXPECT_GT(font.LineHeight(), 0);
    // No clock either: nothing is added, nothing called.
    struct Probe {
        int Calls = 0;
        void Tick(TObject*) { ++Calls; }
    } probe;
    EXPECT_FALSE(AnimClockAvailable());
    // The second argument asks for an immediate call, yet the result is 0 and the probe stays
    // untouched.
    EXPECT_EQ(AnimAddCallback(TNotifyEvent(&probe, &Probe::Tick), true), 0);
    EXPECT_EQ(probe.Calls, 0);
    AnimRemoveAllOf(&probe);
    // Read last, so that it covers every call above; a second attempt to report the failure would
    // make the count 2.
    const auto boxes = winsys::headless::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Failed to load Glyphorra");
    EXPECT_EQ(boxes[0].text, u"Glyphorra DLL not found!");
}
