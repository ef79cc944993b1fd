/*
 * Computes the fonts, colours and sizes of popup menus from a display scale and a few base
 * colours. SetDefaults() sets the fonts first, since line heights and gutters are measured from
 * them, and SetScheme() derives the whole palette from two colours, which SetSchemeFromButton()
 * then partly overrides. One global look is created on first use and renewed in place. Beside it,
 * a cached mode tells how translucent the menus may be.
 */
#include "menus/quick_menu_prop.h"

#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "winsys/screen.h"

#include <algorithm>
#include <cmath>

namespace {

// Negative means not worked out yet; MenuTransparencyMode() then does so on the first call.
int transparency_mode = -1;

} // namespace

TQuickMenuProp::TQuickMenuProp() {
    // Only the colours are set here; fonts come from SetDefaults() or Assign().
    SetScheme(kMenuBackground, kMenuHighlight);
}

// Copying is done by hand because the fonts are copied through their own Assign(). A field added
// to the class must be added here too, or the windows that copy this look will miss it.
void TQuickMenuProp::Assign(const TQuickMenuProp& s) {
    if (&s == this) return;
    for (int i = 0; i < qmfFontCount; ++i) Fonts[i].Assign(s.Fonts[i]);
    Colours = s.Colours;
    Opacity = s.Opacity;
    OpacityStep = s.OpacityStep;
    Scale = s.Scale;
    Margins = s.Margins;
    LineHeight = s.LineHeight;
    SmallLineHeight = s.SmallLineHeight;
    Border = s.Border;
    ColumnGap = s.ColumnGap;
    SeparatorGap = s.SeparatorGap;
    HiddenGutterWidth = s.HiddenGutterWidth;
    SeparatorThickness = s.SeparatorThickness;
    ShortcutGap = s.ShortcutGap;
    GlyphGap = s.GlyphGap;
    HiddenArrowWidth = s.HiddenArrowWidth;
    TextPadding = s.TextPadding;
    GutterWidth = s.GutterWidth;
    ArrowWidth = s.ArrowWidth;
    SubMenuOffset = s.SubMenuOffset;
    MinWidth = s.MinWidth;
    OpenLeft = s.OpenLeft;
}

void TQuickMenuProp::SetDefaults(float displayScale) {
    Scale = displayScale;
    // Small scales stop shrinking at a floor: 11 * 0.8181818 keeps the item font at about 9. x
    // does not go below 1, so glyphs and gaps keep at least their basic size. At a scale of 0.5
    // the item font is 9 and the glyph font 16.
    const double z = std::max(static_cast<double>(displayScale), 0.8181818);
    const double x = std::max(z, 1.0);

    TQuickFont& item = Fonts[qmfItem];
    item.SetName(displayScale >= 2 ? "P_NormalLight" : "P_Normal");
    item.SetHeight(static_cast<float>(11 * z));
    // The variants are copied from the item font, so its name and height must be set before this.
    Fonts[qmfBold].Assign(item);
    Fonts[qmfBold].SetWeight(0.5f);
    Fonts[qmfLight].Assign(item);
    Fonts[qmfLight].SetWeight(0.2f);
    Fonts[qmfLight].SetXSpacing(0.5);
    Fonts[qmfLight].SetHeight(static_cast<float>(9 * z));
    TQuickFont& italic = Fonts[qmfItalic];
    italic.Assign(item);
    italic.SetItalic(0.75f);
    italic.SetAspect(0.97f);
    italic.SetWeight(0.25f);
    // Follows the item font up to 14, but not below 8.8 * z. At z = 1 that gives 11, at 1.5 the
    // cap of 14, and at 2 the lower bound of 17.6 wins.
    italic.SetHeight(
        static_cast<float>(std::max(std::min(static_cast<double>(item.Height()), 14.0), 8.8 * z)));
    Fonts[qmfGlyph].SetName("P_OWGlyphs");
    Fonts[qmfGlyph].SetHeight(static_cast<float>(16 * x));
    Fonts[qmfSmallGlyph].SetName("P_OWGlyphs");
    Fonts[qmfSmallGlyph].SetHeight(static_cast<float>(9 * x));

    SetScheme(kMenuBackground, kMenuHighlight);
    Opacity = GuiSettings().MenuTransparency ? 251 : 255;
    OpacityStep = 40;

    LineHeight = RoundScaled(item.LineHeight() * 1.25);
    SmallLineHeight = RoundScaled(Fonts[qmfLight].LineHeight() * 1.25);
    const int m = RoundScaled(2 * z);
    Margins = TRect{m, m, m, m};
    // The minimum keeps the border at 2 at scale 1, where 1.4 would fall short; the separator
    // below is likewise kept at 1 or more.
    Border = std::max(RoundScaled(1.4 * x), 2);
    ColumnGap = RoundScaled(0.6 * x);
    SeparatorGap = RoundScaled(3 * x);
    HiddenGutterWidth = RoundScaled(3 * x);
    SeparatorThickness = std::max(RoundScaled(0.45 * x), 1);
    ShortcutGap = RoundScaled(22 * x);
    GlyphGap = RoundScaled(8 * x);
    HiddenArrowWidth = RoundScaled(8 * x);
    TextPadding = 0;
    GutterWidth = RoundScaled(Fonts[qmfGlyph].Height());
    ArrowWidth = GutterWidth;
    OpenLeft = false;
}

void TQuickMenuProp::SetScheme(TColor b, TColor h) {
    Colours[qmcBorder] = AddBrightness(b, -168);
    Colours[qmcBackground] = b;
    Colours[qmcText] = 0;
    Colours[qmcHotFill] = h;
    Colours[qmcHotText] = AddBrightness(h, 136);
    Colours[qmcSeparator] = MixColours(h, b, 32);
    // One blend serves both disabled text and title fill, and the title text is a brighter shade
    // of it.
    const TColor d = MixColours(h, b, 110);
    Colours[qmcDisabledText] = d;
    Colours[qmcTitleFill] = d;
    Colours[qmcTitleText] = AddBrightness(d, 68);
}

void TQuickMenuProp::SetSchemeFromButton(TColor base, TColor text) {
    const int l = Luminance(base);
    // k brings the background to a dark level: a base of luminance 100 gets -68, about 32, while
    // from 196 up the shift stays at -164, so 220 ends near 56.
    const int k = l < 196 ? 32 - l : -164;
    // Must come first, since it writes all nine colours and the lines below replace most of them.
    // The button's text colour remains as the hot fill.
    SetScheme(AddBrightness(base, k), text);
    Colours[qmcBorder] = AddBrightness(base, 16 - l);
    Colours[qmcTitleFill] = AddBrightness(base, k + 20);
    Colours[qmcTitleText] = AddBrightness(base, k + 112);
    Colours[qmcText] = AddBrightness(base, 16);
    Colours[qmcHotText] = AddBrightness(text, 152);
    Colours[qmcDisabledText] = AddBrightness(base, k + 24);
    Colours[qmcSeparator] = AddBrightness(Colours[qmcBackground], 6);
    Margins = TRect{0, 0, 0, 0};
    Opacity = 236;
}

// Each text is blended with its own ground: hot text with the hot fill, title text with the title
// fill. The result replaces the stored colour, so repeated calls add up.
void TQuickMenuProp::Fade(int w) {
    Colours[qmcText] = MixColours(Colours[qmcBackground], Colours[qmcText], w);
    Colours[qmcDisabledText] = MixColours(Colours[qmcBackground], Colours[qmcDisabledText], w);
    Colours[qmcTitleText] = MixColours(Colours[qmcTitleFill], Colours[qmcTitleText], w);
    Colours[qmcHotText] = MixColours(Colours[qmcHotFill], Colours[qmcHotText], w);
}

TQuickMenuProp& GlobalMenuProp() {
    // Never freed: its fonts hold objects of the font library, which may be gone at exit.
    static TQuickMenuProp* prop = [] {
        auto* p = new TQuickMenuProp;
        p->SetDefaults(DispMetrics::Popups.Scale);
        return p;
    }();
    return *prop;
}

void ResetGlobalMenuProp() {
    // The same object is refilled, so references from GlobalMenuProp() stay valid.
    GlobalMenuProp().SetDefaults(DispMetrics::Popups.Scale);
    UpdateMenuTransparencyMode();
}

int MenuTransparencyMode() {
    if (transparency_mode < 0) UpdateMenuTransparencyMode();
    return transparency_mode;
}

// Without menu transparency or animations the mode is 0 and the desktop is not asked.
void UpdateMenuTransparencyMode() {
    const TSharedGuiSettings& s = GuiSettings();
    if (!s.MenuTransparency || s.FancyAnimations <= 0) {
        transparency_mode = 0;
        return;
    }
    const int composition = winsys::composition_state();
    // A positive composition state gives 2, zero gives 0, and a negative one, meaning no
    // information, gives 1.
    transparency_mode = composition > 0 ? 2 : composition == 0 ? 0 : 1;
}
