// The option sets and enumerations of the button family.
#pragma once

#include <cstdint>

// Behaviour flags of a button, one 32-bit word in bit order. Flags without an effect of their own
// are carried and stored only.
using TTransBtnOptions = std::uint32_t;
inline constexpr TTransBtnOptions tbDirectClick = 1u << 0;  // the click fires on the press
inline constexpr TTransBtnOptions tbNoRelease = 1u << 1;    // a down button stays down when pressed
inline constexpr TTransBtnOptions tbNoLostFocus = 1u << 2;  // no tracking of the pointer while pressed
inline constexpr TTransBtnOptions tbShowPressed = 1u << 3;  // the content shifts while down
inline constexpr TTransBtnOptions tbShowDisabled = 1u << 4; // caption and arrow look disabled
inline constexpr TTransBtnOptions tbOnOver = 1u << 5;       // repaints on hover; stays down on release
inline constexpr TTransBtnOptions tbHasDownGlyph = 1u << 6;
inline constexpr TTransBtnOptions tbHasDisabledGlyph = 1u << 7;
inline constexpr TTransBtnOptions tbHasOnOverGlyph = 1u << 8;
inline constexpr TTransBtnOptions tbAutoOnOverGlyph = 1u << 9;
inline constexpr TTransBtnOptions tbAutoDisabledGlyph = 1u << 10;
inline constexpr TTransBtnOptions tbAutoSize = 1u << 11;
inline constexpr TTransBtnOptions tbBorder = 1u << 12;
inline constexpr TTransBtnOptions tbFocusParent = 1u << 13;
inline constexpr TTransBtnOptions tbTransparent = 1u << 14;
inline constexpr TTransBtnOptions tbOwnPopupProp = 1u << 15; // the menu takes its colours from the button
inline constexpr TTransBtnOptions tbFlatCornersOnPopup = 1u << 16;
inline constexpr TTransBtnOptions tbHiddenAnim = 1u << 17; // animates even when not shown
inline constexpr TTransBtnOptions tbDownArrow = 1u << 18;
inline constexpr TTransBtnOptions tbHighlight = 1u << 19;
inline constexpr TTransBtnOptions tbCanEdit = 1u << 20;
inline constexpr TTransBtnOptions tbSplitList = 1u << 21;
inline constexpr TTransBtnOptions tbGlyphFromValue = 1u << 22;
inline constexpr TTransBtnOptions tbNoText = 1u << 23;
inline constexpr TTransBtnOptions tbLeftPopupAlign = 1u << 24;
inline constexpr TTransBtnOptions tbTextFillWidth = 1u << 25;
inline constexpr TTransBtnOptions tbTextCenterUpper = 1u << 26;
inline constexpr TTransBtnOptions tbTextCenterGlyph = 1u << 27;
inline constexpr TTransBtnOptions tbTextMidEllipsis = 1u << 28;
inline constexpr TTransBtnOptions tbNoAutoMargins = 1u << 29;
inline constexpr TTransBtnOptions tbTrashGlyph = 1u << 30; // cleared at design-time load
inline constexpr TTransBtnOptions tbLightenCaption = 1u << 31;

using TTransBtnOptions2 = std::uint8_t;
inline constexpr TTransBtnOptions2 tbStayDown = 1u << 0; // a click toggles Down
inline constexpr TTransBtnOptions2 tbSorted = 1u << 1;
inline constexpr TTransBtnOptions2 tbNoTree = 1u << 2;
inline constexpr TTransBtnOptions2 tbKeepStateOnPopup = 1u << 3;

// Where the caption sits relative to the glyph.
enum class TTextAlign : std::uint8_t {
    ttaTopLeft,
    ttaTop,
    ttaTopRight,
    ttaRight,
    ttaBottomRight,
    ttaBottom,
    ttaBottomLeft,
    ttaLeft,
    ttaCenter,
    ttaBitmapLeft,
    ttaBitmapRight,
    ttaBitmapTop,
    ttaBitmapBottom,
};
using enum TTextAlign;
inline constexpr int TextAlignCount = int(ttaBitmapBottom) + 1;

enum class TFXType : std::uint8_t { FX_None, FX_Blend, FX_Color, FX_HRasterBlend };
using enum TFXType;

// Fade units per millisecond.
using TFXSpeed = std::uint16_t;

enum class TVectorCheckBoxCheckStyle : std::uint8_t {
    VCS_RoundLed,
    VCS_RoundLed2,
    VCS_Flat,
    VCS_FlatRound,
    VCS_RectangleLed,
    VCS_RectangleLedVert,
    VCS_Glimmerax,
    VCS_RoundLed3,
};
using enum TVectorCheckBoxCheckStyle;
inline constexpr int CheckStyleCount = int(VCS_RoundLed3) + 1;

// The fade position of a button that is fully "on".
inline constexpr std::int32_t FadeFull = 12288;

// Where a button opens its menu.
enum class TPopupAlign : std::uint8_t { Popup_Right, Popup_Bottom, Popup_Normal, Popup_Left, Popup_Top };
using enum TPopupAlign;
