/*
 * Checks colour arithmetic on packed TColor values, with red in the lowest byte, then green, then
 * blue, and a fourth byte that each function treats in its own way. Most tests walk a table of
 * inputs and exact results, and the mixing and HSL tests add a sweep over many colours. The sweeps
 * count mismatches and check the total once, so a broken formula gives one failure instead of
 * thousands.
 */
#include "util/colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The delta is added to each of the three low bytes and held within 0 to 255, while byte 3 passes
// through. With -0x90, FF becomes 6F, and both 00 and 80 stop at 0.
TEST(Colour, AddBrightness) {
    struct Case {
        TColor in;
        int delta;
        TColor out;
    };
    const Case cases[] = {
        {0x00FFFFFF, 10, 0x00FFFFFF},    {0x00000000, -10, 0x00000000},  {0x80102030, 16, 0x80203040},
        {0x00FF0080, -0x90, 0x006F0000}, {0x7F123456, 1000, 0x7FFFFFFF}, {0x7F123456, -1000, 0x7F000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddBrightness(c.in, c.delta), c.out) << std::hex << c.in << " " << c.delta;
}

// A factor of 256 means one. Each byte is multiplied, divided by 256 and held at 255: at 512, 40
// becomes 80 but 80 would reach 256 and gives FF. The second function leaves byte 3 as it was.
TEST(Colour, ScaleColour) {
    struct Case {
        TColor in;
        std::uint32_t factor;
        TColor all, keep_alpha;
    };
    const Case cases[] = {
        {0x80402010, 256, 0x80402010, 0x80402010},   {0x80402010, 128, 0x40201008, 0x80201008},
        {0x80402010, 512, 0xFF804020, 0x80804020},   {0xFFFFFFFF, 0, 0x00000000, 0xFF000000},
        {0x01010101, 65535, 0xFFFFFFFF, 0x01FFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleColour(c.in, c.factor), c.all) << std::hex << c.in << " " << c.factor;
        EXPECT_EQ(ScaleColourKeepAlpha(c.in, c.factor), c.keep_alpha) << std::hex << c.in << " " << c.factor;
    }
}

// The weight t belongs to the first colour, out of 256. Rounding goes down even for negative
// differences: from 0 and 255 at weight 1, -255 >> 8 is -1, giving 254. Byte 3 comes from the
// second colour, even when the first has full weight.
TEST(Colour, MixColoursRoundsDown) {
    struct Case {
        TColor a, b;
        int t;
        TColor out;
    };
    const Case cases[] = {
        {0x00FFFFFF, 0x00000000, 256, 0x00FFFFFF}, {0x00FFFFFF, 0x00000000, 0, 0x00000000},
        {0x00FFFFFF, 0x00000000, 128, 0x007F7F7F}, {0x00000000, 0x00FFFFFF, 128, 0x007F7F7F},
        {0x00000000, 0x00FFFFFF, 1, 0x00FEFEFE},   {0xAA0000FF, 0x11FF0000, 256, 0x110000FF},
        {0x00102030, 0x00302010, 64, 0x00282018},
    };
    for (const Case& c : cases) EXPECT_EQ(MixColours(c.a, c.b, c.t), c.out) << std::hex << c.a << " " << c.b;

    // Every channel pair and a spread of weights against the per-byte formula.
    int wrong = 0;
    for (int a = 0; a < 256; a += 3)
        for (int b = 0; b < 256; b += 5)
            for (int t = 0; t <= 256; t += 8) {
                const int want = std::clamp(b + (((a - b) * t) >> 8), 0, 255);
                // Green runs opposite to red and blue, so a borrow or carry leaking between
                // neighbouring bytes would show up as a mismatch.
                const TColor got = MixColours(RGB(a, 255 - a, a), RGB(b, 255 - b, b), t);
                if (got != RGB(want, std::clamp(255 - b + (((b - a) * t) >> 8), 0, 255), want)) ++wrong;
            }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(MixColours(0x00FFFFFF, 0, 300), 0x00FFFFFFu) << "weights beyond 256 are held at 256";
    // A negative weight is held at 0, which returns the second colour unchanged.
    EXPECT_EQ(MixColours(0x00FFFFFF, 0x00101010, -5), 0x00101010u);
}

TEST(Colour, Luminance) {
    EXPECT_EQ(Luminance(clWhite), 255);
    EXPECT_EQ(Luminance(clBlack), 0);
    // The three pure channels give 76, 149 and 29, which add up to 254, while white gives 255. So
    // the weighted parts must be summed before the fraction is dropped.
    EXPECT_EQ(Luminance(0x0000FF), 76);
    EXPECT_EQ(Luminance(0x00FF00), 149);
    EXPECT_EQ(Luminance(0xFF0000), 29);
    EXPECT_EQ(Luminance(0xFF808080), 128) << "byte 3 plays no part";
}

TEST(Colour, ShadePairAndShades) {
    // The step V is the strength times the luminance over 256: 86 * 128 / 256 = 43. Darker is 128
    // - 43 = 85 (55 hex) and Lighter is 128 + 43 = 171 (AB hex).
    const TShadeRecord grey = ShadePair(0x808080, 86);
    EXPECT_DOUBLE_EQ(grey.V, 43.0);
    EXPECT_EQ(grey.Darker, 0x555555u);
    EXPECT_EQ(grey.Lighter, 0xABABABu);
    EXPECT_EQ(grey.Shade(-0.5), 0x6A6A6Au) << "-21.5 rounds to the even -22";
    EXPECT_EQ(grey.Shade(1.5), 0xC0C0C0u) << "64.5 rounds to the even 64";

    const TShadeRecord white = ShadePair(clWhite, 86);
    // V is about 85.66 and rounds to 86, so Darker is 255 - 86 = 169 (A9 hex), while Lighter is
    // held at white.
    EXPECT_NEAR(white.V, 86 * 255 / 256.0, 1e-9);
    EXPECT_EQ(white.Darker, 0xA9A9A9u);
    EXPECT_EQ(white.Lighter, clWhite);

    EXPECT_EQ(ShadePair(clBlack, 86).V, 0.0) << "black does not shade";
}

// Hue is a fraction of a full turn, with red at 0, and greys report hue and saturation 0. For
// C06060 the extremes are 192 and 96: lightness is 288 / 510, and saturation is 96 / (510 - 288).
TEST(Colour, HSL) {
    struct Case {
        TColor rgb;
        double h, s, l;
    };
    const Case cases[] = {
        {0x0000FF, 0, 1, 0.5},        {0x00FF00, 1.0 / 3, 1, 0.5},
        {0xFF0000, 2.0 / 3, 1, 0.5},  {0x00FFFF, 1.0 / 6, 1, 0.5},
        {0xFFFF00, 0.5, 1, 0.5},      {0xFF00FF, 5.0 / 6, 1, 0.5},
        {0xFFFFFF, 0, 0, 1},          {0x000000, 0, 0, 0},
        {0x000080, 0, 1, 64 / 255.0}, {0xC06060, 2.0 / 3, 96.0 / 222, 144 / 255.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        const THSL hsl = RGBToHSL(c.rgb);
        EXPECT_NEAR(hsl.H, c.h, 1e-9);
        EXPECT_NEAR(hsl.S, c.s, 1e-9);
        EXPECT_NEAR(hsl.L, c.l, 1e-9);
        EXPECT_EQ(HSLToRGB(hsl), c.rgb);
    }
    int wrong = 0;
    // A step of 15 lands on both 0 and 255, giving 18 levels per channel and 5832 colours.
    for (std::uint32_t r = 0; r < 256; r += 15)
        for (std::uint32_t g = 0; g < 256; g += 15)
            for (std::uint32_t b = 0; b < 256; b += 15)
                if (HSLToRGB(RGBToHSL(RGB(r, g, b))) != RGB(r, g, b)) ++wrong;
    EXPECT_EQ(wrong, 0) << "every colour survives the round trip";
}

// Lightness comes from the first colour and hue from the second, with the last argument capping
// saturation. Grey 40 tinted with full red keeps a maximum plus minimum of 128, hence red 80 and
// nothing else.
TEST(Colour, Tint) {
    EXPECT_EQ(Tint(0x404040, 0x0000FF, 1.0), 0x000080u);
    EXPECT_EQ(Tint(0x808080, 0x0000FF, 0.25), 0x6060A0u) << "saturation limited";
    EXPECT_EQ(Tint(0x808080, 0x808080, 1.0), 0x808080u) << "a grey tint keeps the grey";
}

TEST(Colour, ClampTable) {
    // 769 entries are exactly enough for -256 to 512 inclusive, and both ends are among the cases
    // below.
    EXPECT_EQ(ClampTable.size(), 769u);
    const std::pair<int, int> cases[] = {{-256, 0},  {-1, 0},    {0, 0},    {100, 100},
                                         {255, 255}, {256, 255}, {512, 255}};
    for (auto [in, out] : cases) EXPECT_EQ(ClampByte(in), out) << in;
}

} // namespace
