// Colour types. A framework colour (TColor) is 0x00BBGGRR; a high byte of 0xFF marks a system
// colour whose low byte is the system colour index. A pixel colour is 0xAARRGGBB, stored in
// memory as B, G, R, A.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TColor = std::uint32_t;
using TPixelColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0xFF000000;

constexpr bool IsSystemColor(TColor c) {
    return (c & 0xFF000000) == clSystemColor;
}

// ---- Colour arithmetic ----------------------------------------------------------------------
// The helpers work on the bytes of a colour as they stand: resolve system colours first. Every
// result clamps each channel to 0..255.

constexpr std::uint32_t ColourByte(TColor c, int byte) {
    return (c >> (8 * byte)) & 0xFF;
}
constexpr TColor RGB(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// Maps -256..512 to 0..255; ClampByte(v) reads it at v.
inline constexpr std::array<std::uint8_t, 769> ClampTable = [] {
    std::array<std::uint8_t, 769> t{};
    for (int i = 0; i < 769; ++i) t[i] = static_cast<std::uint8_t>(i < 256 ? 0 : (i > 511 ? 255 : i - 256));
    return t;
}();
constexpr std::uint8_t ClampByte(int v) {
    return ClampTable[static_cast<std::size_t>(v + 256)];
}

// Adds the signed Delta to red, green and blue with saturation; byte 3 is kept.
TColor AddBrightness(TColor Colour, int Delta);

// Each of the four bytes times Factor / 256 (Factor 0..65535).
TColor ScaleColour(TColor Colour, std::uint32_t Factor);
// The same for red, green and blue; byte 3 is kept unscaled.
TColor ScaleColourKeepAlpha(TColor Colour, std::uint32_t Factor);

// B + (A - B) * T / 256 per colour byte, rounding down (T = 256 gives A, T is held to 0..256);
// byte 3 comes from B.
TColor MixColours(TColor A, TColor B, int T);

// (R * 19595 + G * 38470 + B * 7471) >> 16, 0..255.
int Luminance(TColor Colour);

// A colour with the shade amount V = Amount * luminance-sum / 2^24: darker and lighter by round(V),
// and Shade(X) lighter by round(V * X). Bright colours shade more strongly.
struct TShadeRecord {
    TColor Colour = clBlack;
    TColor Darker = clBlack;
    TColor Lighter = clBlack;
    double V = 0;

    TColor Shade(double X) const;
};
TShadeRecord ShadePair(TColor Colour, double Amount);

// Hue 0..1 (sixths of the colour circle from red), saturation and lightness 0..1; byte 3 is ignored
// and comes back 0.
struct THSL {
    double H = 0;
    double S = 0;
    double L = 0;
};
THSL RGBToHSL(TColor Colour);
TColor HSLToRGB(const THSL& hsl);

// The hue of B, the lightness of A and the saturation of B limited to MaxSaturation.
TColor Tint(TColor A, TColor B, double MaxSaturation);
