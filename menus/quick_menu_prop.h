// The look of the popup menu windows: fonts, the nine-colour scheme, opacities and layout sizes.
// One global look is made at start-up (and re-made when the display scale changes); every menu
// window copies the look of the window one level up, so a handler of OnOpenWindow may change a
// window's copy without touching the others.
#pragma once

#include "text/quick_font.h"
#include "util/colour.h"
#include "util/geometry.h"

#include <array>
#include <cstdint>

enum TQuickMenuFontIndex { qmfItem, qmfBold, qmfLight, qmfItalic, qmfGlyph, qmfSmallGlyph, qmfFontCount };

enum TQuickMenuColourIndex {
    qmcBorder,
    qmcBackground,
    qmcText,
    qmcHotFill,
    qmcHotText,
    qmcSeparator,
    qmcDisabledText,
    qmcTitleFill, // also the colour of separator lines
    qmcTitleText,
    qmcColourCount
};

class TQuickMenuProp {
public:
    TQuickMenuProp();
    TQuickMenuProp(const TQuickMenuProp&) = delete;
    TQuickMenuProp& operator=(const TQuickMenuProp&) = delete;
    void Assign(const TQuickMenuProp& source);

    // Fonts, colours, opacity and sizes for a display scale.
    void SetDefaults(float displayScale);
    // The scheme from a background and a highlight colour.
    void SetScheme(TColor background, TColor highlight);
    // The scheme of a quick button: its base colour and its text colour. Margins become 0 and the
    // opacity 236.
    void SetSchemeFromButton(TColor base, TColor text);
    // Blends the texts towards what they are drawn on, by w / 256.
    void Fade(int w);

    std::array<TQuickFont, qmfFontCount> Fonts;
    std::array<TColor, qmcColourCount> Colours{};
    std::uint8_t Opacity = 255;
    std::uint8_t OpacityStep = 40;
    float Scale = 1;

    TRect Margins;
    int LineHeight = 0;
    int SmallLineHeight = 0;
    int Border = 2;
    int ColumnGap = 1;         // between columns without a forced break
    int SeparatorGap = 3;      // before a title, above and below a line
    int HiddenGutterWidth = 3; // the check gutter when it is hidden
    int SeparatorThickness = 1;
    int ShortcutGap = 22;
    int GlyphGap = 8;
    int HiddenArrowWidth = 8;
    int TextPadding = 0;
    int GutterWidth = 16; // the glyph font's height: the check and arrow columns
    int ArrowWidth = 16;
    int SubMenuOffset = 0;
    int MinWidth = 0;
    // Sub-menus of this chain open to the left of their parent item.
    bool OpenLeft = false;
};

constexpr TColor kMenuBackground = 13091513; // C7C2B9
constexpr TColor kMenuHighlight = 7695454;   // 756C5E

// The global look, made on first use from the popups' display scale.
TQuickMenuProp& GlobalMenuProp();
// Re-makes it (start-up and a change of the display scale).
void ResetGlobalMenuProp();

// 0 opaque, 1 translucent without composition information, 2 translucent and animated.
int MenuTransparencyMode();
// From the shared settings and the desktop composition state.
void UpdateMenuTransparencyMode();
