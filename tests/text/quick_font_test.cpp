/*
 * Checks what a TQuickFont holds after it is given a size, a name, an alias or a platform font,
 * and what it then reports for text and lines. The fixture loads the glyph library and sets up the
 * aliases once; after that the tests work on fonts of their own, so no font state passes between
 * them. Values go in through the setters, SetName and AssignFont, and come back through the
 * getters, a counter hooked to OnChange, or Describe, which turns a whole font into one comparable
 * string. The expected file names depend on the fonts installed or shipped on the system that runs
 * the tests.
 */
#include "forms/font.h"
#include "loader/glyphorra_binding.h"
#include "text/font_aliases.h"
#include "text/quick_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace {

class QuickFont : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. ASSERT_NE returns from this function when the
    // library pointer is null, so the aliases are set up only once the library is there.
    static void SetUpTestSuite() {
        ASSERT_NE(Glyphorra(), nullptr);
        InitFontAliases();
    }
};

TEST_F(QuickFont, HeightIsKeptPositiveAndLimited) {
    // ViaSize sends the value through SetSize, otherwise it goes to SetHeight; the result is read
    // as a height either way.
    struct Case {
        float Set, Expect;
        bool ViaSize;
    };
    // Size 12 becomes height 16, a factor of 4/3. The sign is dropped, so -20 gives 20. The result
    // is then held between 1 and 1000: 0.5 rises to 1, 5000 falls to 1000, and size -3000 would be
    // height 4000 and also ends at 1000.
    for (const Case& c : {Case{12, 16, true}, Case{-20, 20, false}, Case{0.5f, 1, false},
                          Case{5000, 1000, false}, Case{-3000, 1000, true}}) {
        TQuickFont f;
        c.ViaSize ? f.SetSize(c.Set) : f.SetHeight(c.Set);
        EXPECT_FLOAT_EQ(f.Height(), c.Expect) << c.Set;
    }
}

TEST_F(QuickFont, ResetGivesTheDefaults) {
    TQuickFont f;
    // Three settings are moved off their defaults first, so the checks below show that Reset
    // restores them and not merely that a new font starts with them.
    f.SetWeight(2);
    f.SetFilter(QFF_Glow);
    f.SetColor(0x123456);
    f.Reset();
    EXPECT_EQ(f.Name(), "arial");
    EXPECT_FLOAT_EQ(f.Height(), 16);
    EXPECT_FLOAT_EQ(f.Size(), 12);
    EXPECT_FLOAT_EQ(f.Aspect(), 1);
    EXPECT_FLOAT_EQ(f.Weight(), 0);
    EXPECT_FLOAT_EQ(f.Sharpness(), 1);
    EXPECT_EQ(f.Filter(), QFF_Default);
    EXPECT_EQ(f.Hinting(), QFH_Default);
    EXPECT_DOUBLE_EQ(f.YSpacing(), 1);
    EXPECT_DOUBLE_EQ(f.MaxXSpacing(), 8);
    EXPECT_EQ(f.Color(), qfCallerColor);
    EXPECT_NE(f.CachedFont(), nullptr); // the default face is found (a stand-in on this system)
}

TEST_F(QuickFont, SettersFireOnChangeOnlyOnChange) {
    using Setter = std::function<void(TQuickFont&)>;
    // Each entry except the last writes back the value it has just read. The last passes "Arial"
    // where Reset gives "arial": a name that differs only in letter case and leads to the same
    // file must not count as a change.
    const std::pair<const char*, Setter> setters[] = {
        {"Height", [](TQuickFont& f) { f.SetHeight(f.Height()); }},
        {"Size", [](TQuickFont& f) { f.SetSize(f.Size()); }},
        {"Aspect", [](TQuickFont& f) { f.SetAspect(f.Aspect()); }},
        {"Weight", [](TQuickFont& f) { f.SetWeight(f.Weight()); }},
        {"WeightAspect", [](TQuickFont& f) { f.SetWeightAspect(f.WeightAspect()); }},
        {"Italic", [](TQuickFont& f) { f.SetItalic(f.Italic()); }},
        {"Sharpness", [](TQuickFont& f) { f.SetSharpness(f.Sharpness()); }},
        {"Filter", [](TQuickFont& f) { f.SetFilter(f.Filter()); }},
        {"Hinting", [](TQuickFont& f) { f.SetHinting(f.Hinting()); }},
        {"XSpacing", [](TQuickFont& f) { f.SetXSpacing(f.XSpacing()); }},
        {"YSpacing", [](TQuickFont& f) { f.SetYSpacing(f.YSpacing()); }},
        {"MaxXSpacing", [](TQuickFont& f) { f.SetMaxXSpacing(f.MaxXSpacing()); }},
        {"YOffset", [](TQuickFont& f) { f.SetYOffset(f.YOffset()); }},
        {"Color", [](TQuickFont& f) { f.SetColor(f.Color()); }},
        {"Name (same file)", [](TQuickFont& f) { f.SetName("Arial"); }},
    };
    for (const auto& [name, set] : setters) {
        TQuickFont f;
        int changes = 0;
        // The counter is hooked up after construction, so only the setter under test can raise it.
        f.OnChange = [&](TQuickFont&) { ++changes; };
        set(f);
        EXPECT_EQ(changes, 0) << name;
    }
    TQuickFont f;
    int changes = 0;
    f.OnChange = [&](TQuickFont&) { ++changes; };
    // Three calls that each change something give three notifications. The alias after them
    // changes several settings in one call and adds just one, which takes the count from 3 to 4.
    f.SetHeight(20);
    f.SetWeight(0.5f);
    f.SetName("DejaVuSans");
    EXPECT_EQ(changes, 3);
    f.SetName("P_Normal"); // several properties change: one notification
    EXPECT_EQ(changes, 4);
}

TEST_F(QuickFont, AliasesCopyTheirPrototype) {
    TQuickFont normal, large;
    normal.SetName("P_Normal");
    large.SetName("P_Large");
    EXPECT_EQ(large.Name(), "P_Large");
    // P_Large uses the file of P_Normal but has its own height, 13 against 11, and it keeps its
    // own name rather than that of the font it copies.
    EXPECT_EQ(large.FileName(), normal.FileName());
    EXPECT_FLOAT_EQ(large.Height(), 13);
    EXPECT_FLOAT_EQ(normal.Height(), 11);
    EXPECT_NE(normal.FileName().find("OpenSans-Regular"), std::string::npos);

    // FilePart is looked up inside the full file name, because the folder in front of it differs
    // between systems.
    struct Case {
        const char* Alias;
        float Height, Weight;
        double XSpacing;
        const char* FilePart;
    };
    // Weight and XSpacing carry the same number in these rows except for P_Small, with weight 0.1
    // and spacing 0.3, so the two have to be stored separately. A negative weight, as in
    // P_NormalLight, makes the spacing negative too.
    const Case cases[] = {
        {"P_SmallBold", 9, 0.65f, 0.65, "OpenSans-Regular"},
        {"P_Small", 9, 0.1f, 0.3, "OpenSans-Regular"},
        {"P_Tiny", 7, 0.7f, 0.7, "DejaVuSansCondensed"},
        {"P_Tiny2", 7, 0.7f, 0.7, "DejaVuSansCondensed"},
        {"P_NormalLight", 11, -0.2f, -0.2, "OpenSans-Regular"},
        {"P_NormalBold", 11, 0.5f, 0.5, "OpenSans-Regular"},
        {"P_LargeBold", 13, 0.5f, 0.5, "OpenSans-Regular"},
        {"P_LargeTitleBar", 13, 0.5f, 0.5, "OpenSans-Regular"},
        {"P_DigitWheel", 18, 0.2f, 0.2, "OpenSans-CondLight"},
        {"P_Monospaced", 11, 0, 0, "DejaVuSansMono"},
        {"P_OWGlyphs", 16, 0, 0, "OWGlyphsEx.owfont"},
    };
    for (const Case& c : cases) {
        TQuickFont f;
        f.SetName(c.Alias);
        EXPECT_EQ(f.Name(), c.Alias);
        EXPECT_FLOAT_EQ(f.Height(), c.Height) << c.Alias;
        EXPECT_FLOAT_EQ(f.Weight(), c.Weight) << c.Alias;
        // The tolerance leaves room for a spacing that has passed through a float: 0.65f widened
        // to double differs from 0.65 by roughly 2e-8.
        EXPECT_NEAR(f.XSpacing(), c.XSpacing, 1e-6) << c.Alias;
        EXPECT_NE(f.FileName().find(c.FilePart), std::string::npos) << c.Alias << ": " << f.FileName();
        EXPECT_NE(f.CachedFont(), nullptr) << c.Alias;
    }
    // The table has no column for aspect and sharpness, and its rows for P_Tiny and P_Tiny2 are
    // alike, so these two values are checked here.
    TQuickFont tiny2;
    tiny2.SetName("P_Tiny2");
    EXPECT_FLOAT_EQ(tiny2.Aspect(), 0.9f);
    EXPECT_FLOAT_EQ(tiny2.Sharpness(), 1.5f);
}

TEST_F(QuickFont, AssignFontMapsClassicGuiFonts) {
    struct Case {
        TPlatformFontInfo In;
        const char* Name;
        float Height;
    };
    // The name, the height and the bold flag decide together. Tahoma at -9, -10 and -12 turns into
    // an alias, while at -13 it stays Tahoma with height 13. Bold matters at -9 but not at -10,
    // where bold Tahoma still gives P_Small. Arial at -12 becomes an alias only when bold. Segoe
    // UI keeps a file name but gets an adjusted height: -10 gives 9 and -12 gives 13.
    const Case cases[] = {
        {{"Tahoma", 7, -9, true}, "P_SmallBold", 9},
        {{"Tahoma", 7, -9, false}, "P_Small", 9},
        {{"Tahoma", 8, -10, true}, "P_Small", 9},
        {{"Tahoma", 9, -12, false}, "P_Normal", 11},
        {{"MS Sans Serif", 10, -14, false}, "P_Normal", 11},
        {{"Arial", 9, -12, true}, "P_NormalBold", 11},
        {{"Arial", 9, -12, false}, "Arial", 12},
        {{"Segoe UI", 8, -10, false}, "segoeui", 9},
        {{"Segoe UI", 9, -12, false}, "segoeui", 13},
        {{"Tahoma", 10, -13, false}, "Tahoma", 13},
    };
    for (const Case& c : cases) {
        TQuickFont f;
        f.AssignFont(c.In);
        EXPECT_EQ(f.Name(), c.Name) << c.In.Name << " " << c.In.Height;
        EXPECT_FLOAT_EQ(f.Height(), c.Height) << c.In.Name << " " << c.In.Height;
    }
    TQuickFont bold, italic;
    bold.AssignFont({"Verdana", 9, -12, true, false, 0x0000FF});
    // Where no alias takes over, bold is expressed as a weight of one third, written here as the
    // nearest float, and the aspect stays at 1.
    EXPECT_FLOAT_EQ(bold.Weight(), 0.33333334f);
    EXPECT_FLOAT_EQ(bold.Aspect(), 1);
    EXPECT_EQ(bold.Color(), 0x0000FFu);
    // The same request as the first table row, this time as a framework TFont with height -9 and
    // fsBold. It must end at the same alias, so both overloads of AssignFont have to agree.
    TFont framework;
    framework.SetName(u"Tahoma");
    framework.SetHeight(-9);
    framework.SetStyle({fsBold});
    TQuickFont fromFramework;
    fromFramework.AssignFont(framework);
    EXPECT_EQ(fromFramework.Name(), "P_SmallBold");
    italic.AssignFont({"Verdana", 9, -12, false, true});
    // Italic slants by 0.5 and also narrows the glyphs a little, to an aspect of 0.96.
    EXPECT_FLOAT_EQ(italic.Aspect(), 0.96f);
    EXPECT_FLOAT_EQ(italic.Italic(), 0.5f);
}

// Every property, for comparing two fonts as a whole.
std::string Describe(const TQuickFont& f) {
    std::ostringstream out;
    // Numbers are printed with the stream's default of six significant digits, so two fonts that
    // differ by less than that compare as equal. A property added to TQuickFont has to be added
    // here too, or the comparison will not notice it.
    out << f.Name() << " " << f.FileName() << " h" << f.Height() << " a" << f.Aspect() << " w" << f.Weight()
        << " wa" << f.WeightAspect() << " i" << f.Italic() << " s" << f.Sharpness() << " f" << f.Filter()
        << " hi" << f.Hinting() << " xs" << f.XSpacing() << " ys" << f.YSpacing() << " mx" << f.MaxXSpacing()
        << " yo" << f.YOffset() << " c" << f.Color();
    return out.str();
}

TEST_F(QuickFont, SwitchingBetweenAliasesWithIdenticalSettingsFiresOnChange) {
    struct Case {
        const char* From;
        const char* To;
    };
    // Within each pair only the name differs. Comparing the settings alone would find no change,
    // so the name itself has to take part in deciding whether OnChange fires.
    for (const Case& c : {Case{"P_NormalBold", "P_TitleBar"}, Case{"P_LargeBold", "P_LargeTitleBar"}}) {
        TQuickFont f;
        f.SetName(c.From);
        int changes = 0;
        f.OnChange = [&](TQuickFont&) { ++changes; };
        f.SetName(c.To);
        EXPECT_EQ(f.Name(), c.To);
        EXPECT_EQ(changes, 1) << c.From << " -> " << c.To;
        f.SetName(c.To);
        EXPECT_EQ(changes, 1) << "the same alias again";
    }
}

// Converting a framework font gives the same font whatever the target held before.
TEST_F(QuickFont, AssignFontKeepsNothingOfWhatTheFontHeldBefore) {
    // Before is converted into the reused font first, and After is then converted into both fonts.
    // Trailing values that a row leaves out take the defaults of TPlatformFontInfo.
    struct Case {
        const char* Name;
        TPlatformFontInfo Before, After;
    };
    const Case cases[] = {
        {"bold italic, then plain",
         {"Verdana", 9, -12, true, true, 0x0000FF},
         {"Verdana", 9, -12, false, false}},
        {"an alias, then plain", {"Tahoma", 7, -9, true}, {"Verdana", 9, -12, false, false}},
        {"an alias, then bold", {"Arial", 9, -12, true}, {"Segoe UI", 9, -12, true, false}},
        {"plain, then an alias", {"Verdana", 9, -12, false, true}, {"Tahoma", 9, -12, false}},
    };
    for (const Case& c : cases) {
        TQuickFont reused, fresh;
        // The filter and the vertical offset are set by hand, outside any conversion. Describe
        // prints both, so the comparison fails if AssignFont leaves either one in place.
        reused.SetFilter(QFF_Glow);
        reused.SetYOffset(3);
        reused.AssignFont(c.Before);
        int changes = 0;
        // Hooked up after the first conversion, so it counts the second one alone. Clearing the
        // old values and setting the new ones must reach the listener as a single notification.
        reused.OnChange = [&](TQuickFont&) { ++changes; };
        reused.AssignFont(c.After);
        fresh.AssignFont(c.After);
        EXPECT_EQ(Describe(reused), Describe(fresh)) << c.Name;
        EXPECT_EQ(changes, 1) << c.Name;
        reused.AssignFont(c.After);
        EXPECT_EQ(changes, 1) << c.Name << ": converting the same font again changes nothing";
    }
}

TEST_F(QuickFont, MeasuredWidthsRoundUpToWholePixels) {
    struct Case {
        const char* Alias;
        float Height;
        std::u16string Text;
    };
    const Case cases[] = {
        {"P_OWGlyphs", 15, u"a"},   {"P_OWGlyphs", 15, u"aa"},        {"P_OWGlyphs", 15, u"aaa"},
        {"P_OWGlyphs", 16, u"abc"}, {"P_OWGlyphs", 13, u"ab"},        {"P_Normal", 11, u"Measure me"},
        {"P_Small", 9, u"Tension"}, {"P_LargeBold", 13, u"X-Y ctrl"},
    };
    for (const Case& c : cases) {
        TQuickFont f;
        f.SetName(c.Alias);
        f.SetHeight(c.Height);
        double w = 0, h = 0;
        f.MeasureText(c.Text, w, h, 0);
        std::int32_t wi = 0, hi = 0;
        f.MeasureTextInt(c.Text, wi, hi, 0);
        // The width is rounded up so that the text fits into the whole-pixel box, while the height
        // goes to the nearest whole number: a width of 44.2 becomes 45, but a height of 14.2
        // becomes 14.
        EXPECT_EQ(wi, static_cast<std::int32_t>(std::ceil(w)))
            << c.Alias << " " << c.Height << " width " << w;
        EXPECT_EQ(hi, static_cast<std::int32_t>(std::nearbyint(h))) << c.Alias;
    }
    TQuickFont glyphs;
    glyphs.SetName("P_OWGlyphs");
    glyphs.SetHeight(15);
    std::int32_t w = 0, h = 0;
    // Three glyphs at height 15 come to exactly 45. A measured width even a hair above that would
    // round up to 46, so this also guards against small excesses in the sum.
    glyphs.MeasureTextInt(u"aaa", w, h, 0);
    EXPECT_EQ(w, 45);
}

TEST_F(QuickFont, MeasuringAndLineSteps) {
    TQuickFont f;
    f.SetName("P_Normal");
    double w = 0, h = 0;
    // The alignment and ellipsis flags passed here must not affect the result. The width from this
    // call is the reference for the comparisons that follow.
    f.MeasureText(u"Measure me", w, h, GLY_RIGHT | GLY_VCENTER | GLY_END_ELLIPSIS);
    EXPECT_GT(w, 30);
    EXPECT_NEAR(h, f.LineHeight(), 1e-4);
    double w2 = 0, h2 = 0;
    f.MeasureText(u"Measure me", w2, h2, 0, 1); // option 1: the right edge (the text starts at 0)
    EXPECT_NEAR(w2, w, 1e-6);
    std::int32_t wi = 0, hi = 0;
    f.MeasureTextInt(u"Measure me", wi, hi, 0);
    EXPECT_EQ(wi, static_cast<std::int32_t>(std::ceil(w)));
    EXPECT_EQ(hi, static_cast<std::int32_t>(std::nearbyint(h)));
    // Placement bits are dropped: the right edge (option 1) is the width wherever the flags align.
    for (std::uint32_t flags : std::initializer_list<std::uint32_t>{
             GLY_RIGHT, GLY_HCENTER, GLY_BOTTOM, GLY_VCENTER_GLYPH, GLY_KEEP_INSIDE, GLY_FILL_WIDTH,
             GLY_MID_ELLIPSIS | GLY_HCENTER}) {
        double right = 0, height = 0;
        f.MeasureText(u"Measure me", right, height, flags, 1);
        EXPECT_NEAR(right, w, 1e-6) << std::hex << flags;
        EXPECT_NEAR(height, h, 1e-6) << std::hex << flags;
    }
    // Overwrites w and h, so it has to come after the loop above, which compares against the
    // single-line values.
    f.MeasureText(u"two\nlines", w, h, 0);
    EXPECT_NEAR(h, 2 * f.LineHeight(), 1e-4);
    for (double factor : {0.0, 0.3, 0.5, 1.0, 2.0}) {
        const int step = f.LineStep(factor);
        const int a = static_cast<int>(std::nearbyint(f.LineHeight()));
        // The remainder is compared with 0 and not with 1, because in C++ it is -1 for an odd
        // negative difference. With a line of 15, steps of 14, 16 or 18 pass and 17 fails.
        EXPECT_EQ((step - a) % 2 != 0, true) << factor; // the step differs from the line by an odd amount
    }
}

TEST_F(QuickFont, FileNamesResolveToInstalledShippedOrStandInFonts) {
    struct Case {
        const char* Name;
        const char* FilePart;
    };
    // The leading slash in FilePart ties the match to the start of the file name, so a longer name
    // with the same ending does not pass. "DejaVu Sans" is found despite its space, and tahoma or
    // consola lead to another family's file. Name still returns what was asked for, so only
    // FileName shows which file was chosen.
    for (const Case& c :
         {Case{"OpenSans-Regular", "/OpenSans-Regular.ttf"}, Case{"DejaVu Sans", "/DejaVuSans.ttf"},
          Case{"Share-Regular.ttf", "/Play-Regular.ttf"}, Case{"tahoma", "/DejaVuSansCondensed.ttf"},
          Case{"consola", "/DejaVuSansMono.ttf"}, Case{"arial", "/LiberationSans-Regular.ttf"},
          Case{"OWCursors.owfont", "/Artwork/Fonts/OWCursors.owfont"}}) {
        TQuickFont f;
        f.SetName(c.Name);
        EXPECT_NE(f.FileName().find(c.FilePart), std::string::npos) << c.Name << " -> " << f.FileName();
        EXPECT_EQ(f.Name(), c.Name);
    }
}

TEST_F(QuickFont, MissingOrDamagedFilesFallBackToTheDefaultFace) {
    TQuickFont f;
    f.SetName("/nonexistent/folder/NoSuchFont.ttf");
    // FileName keeps the path as given even though the face comes from the default font, so it
    // cannot be used to tell whether the file was loaded.
    EXPECT_EQ(f.FileName(), "/nonexistent/folder/NoSuchFont.ttf");
    EXPECT_NE(f.CachedFont(), nullptr);
    TQuickFont web;
    web.SetName("P_WebSymbols"); // not shipped on this system
    EXPECT_NE(web.CachedFont(), nullptr);
}

} // namespace
