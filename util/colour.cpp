/*
 * Computes new colours from packed ones, either byte by byte or by way of hue, saturation and
 * lightness. The shade functions all end in AddBrightness, which does the clamping, and Tint
 * converts both colours, swaps parts and converts back. No state is kept between calls.
 */
#include "util/colour.h"

#include "util/int_math.h"

#include <algorithm>

namespace {

// The weights add up to 65536, so white sums to 255 * 65536, which fits an int and shifts back to
// exactly 255.
constexpr int kLumR = 19595, kLumG = 38470, kLumB = 7471;

int LuminanceSum(TColor c) {
    return static_cast<int>(ColourByte(c, 0)) * kLumR + static_cast<int>(ColourByte(c, 1)) * kLumG +
           static_cast<int>(ColourByte(c, 2)) * kLumB;
}

// A factor of 256 keeps the byte; 200 at factor 384 gives 300, held to 255.
std::uint32_t ScaleByte(std::uint32_t byte, std::uint32_t factor) {
    return std::min<std::uint32_t>((byte * factor) >> 8, 255);
}

// Wraps h once only, which is enough for a hue of 0..1 moved by a third either way.
double HueRamp(double m1, double m2, double h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h < 1.0 / 6) return m1 + (m2 - m1) * h * 6;
    if (h < 0.5) return m2;
    if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

std::uint32_t UnitToByte(double v) {
    return static_cast<std::uint32_t>(std::clamp(Round(v * 255), 0, 255));
}

} // namespace

TColor AddBrightness(TColor Colour, int Delta) {
    // Keeps byte + Delta within -256..511, inside the range ClampTable covers.
    Delta = std::clamp(Delta, -256, 256);
    TColor out = Colour & 0xFF000000;
    for (int k = 0; k < 3; ++k)
        out |= static_cast<TColor>(ClampByte(static_cast<int>(ColourByte(Colour, k)) + Delta)) << (8 * k);
    return out;
}

TColor ScaleColour(TColor Colour, std::uint32_t Factor) {
    Factor &= 0xFFFF;
    TColor out = 0;
    for (int k = 0; k < 4; ++k) out |= ScaleByte(ColourByte(Colour, k), Factor) << (8 * k);
    return out;
}

TColor ScaleColourKeepAlpha(TColor Colour, std::uint32_t Factor) {
    return (ScaleColour(Colour, Factor) & 0x00FFFFFF) | (Colour & 0xFF000000);
}

TColor MixColours(TColor A, TColor B, int T) {
    // B + (A - B) * T / 256 rounded down equals (B * (256 - T) + A * T) / 256; with T in 0..256
    // red and blue fit side by side in one 32-bit product, green in another.
    const auto t = static_cast<std::uint32_t>(std::clamp(T, 0, 256));
    const std::uint32_t rb = (((B & 0xFF00FF) * (256 - t) + (A & 0xFF00FF) * t) >> 8) & 0xFF00FF;
    const std::uint32_t g = (((B & 0x00FF00) * (256 - t) + (A & 0x00FF00) * t) >> 8) & 0x00FF00;
    return (B & 0xFF000000) | rb | g;
}

int Luminance(TColor Colour) {
    return LuminanceSum(Colour) >> 16;
}

TColor TShadeRecord::Shade(double X) const {
    return AddBrightness(Colour, Round(V * X));
}

TShadeRecord ShadePair(TColor Colour, double Amount) {
    TShadeRecord r;
    r.Colour = Colour;
    // White with Amount 16 gives V = 15.9375, so Darker drops each channel by 16 to 239 and
    // Lighter stays white.
    r.V = Amount * LuminanceSum(Colour) / 16777216.0;
    r.Darker = AddBrightness(Colour, -Round(r.V));
    r.Lighter = AddBrightness(Colour, Round(r.V));
    return r;
}

THSL RGBToHSL(TColor Colour) {
    const double r = ColourByte(Colour, 0) / 255.0;
    const double g = ColourByte(Colour, 1) / 255.0;
    const double b = ColourByte(Colour, 2) / 255.0;
    const double max = Max3(r, g, b);
    const double min = Min3(r, g, b);
    THSL hsl;
    hsl.L = (max + min) / 2;
    const double d = max - min;
    // Greys leave here with hue and saturation 0, before the divisions by d.
    if (d == 0) return hsl;
    hsl.S = hsl.L < 0.5 ? d / (max + min) : d / (2 - max - min);
    double h;
    if (max == r)
        h = (g - b) / d;
    else if (max == g)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    // The hue is negative when red is largest and blue exceeds green: -1/12 becomes 11/12.
    hsl.H = h < 0 ? h + 1 : h;
    return hsl;
}

TColor HSLToRGB(const THSL& hsl) {
    const double l = std::clamp(hsl.L, 0.0, 1.0);
    const double s = std::clamp(hsl.S, 0.0, 1.0);
    if (s == 0) return RGB(UnitToByte(l), UnitToByte(l), UnitToByte(l));
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return RGB(UnitToByte(HueRamp(m1, m2, hsl.H + 1.0 / 3)), UnitToByte(HueRamp(m1, m2, hsl.H)),
               UnitToByte(HueRamp(m1, m2, hsl.H - 1.0 / 3)));
}

// A grey B has saturation 0, so the result is a grey of A's lightness.
TColor Tint(TColor A, TColor B, double MaxSaturation) {
    const THSL a = RGBToHSL(A);
    THSL b = RGBToHSL(B);
    b.L = a.L;
    b.S = std::min(b.S, MaxSaturation);
    return HSLToRGB(b);
}
