// PNG files made by hand, one per colour type: which become 32-bit surfaces, how transparency is
// flattened, and that the stored bytes arrive as stored whatever gamma the file declares.
#include "render/dib.h"
#include "tests/render/png_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pngbuilder;

// Loads hand-built PNG files with LoadPNG and checks the depth and pixels of the resulting
// surface. 8-bit RGBA must stay at 32 bits with its alpha, while the other types are flattened
// onto black at 24 bits. Gamma encodes the content of a gAMA chunk, in hundred-thousandths, for
// the test that stored bytes do not depend on it. Files with a wrong checksum or a missing end
// have to raise EInvalidGraphic.
Bytes Gamma(std::uint32_t hundredThousandths) {
    Bytes b;
    PutBig32(b, hundredThousandths);
    return b;
}

TEST(DibPng, OnlyEightBitRgbaKeepsItsAlphaAndEverythingElseIsFlattenedOntoBlack) {
    struct Case {
        const char* Name;
        Bytes File;
        std::int32_t BitCount;
        TPixelColor First, Second;
    };
    // A tRNS chunk names one transparent grey or RGB value, two bytes per sample, or lists an
    // alpha per palette entry. The pixel it matches turns black: {0, 0x80} clears the grey pixel
    // 0x80.
    const Case cases[] = {
        {"grey", Png(2, 8, 0, {0x80, 0x40}), 24, 0x808080, 0x404040},
        {"grey, 1 bit", Png(2, 1, 0, {0x80}), 24, 0xFFFFFF, 0},
        {"grey with tRNS", Png(2, 8, 0, {0x80, 0x40}, {{"tRNS", {0, 0x80}}}), 24, 0, 0x404040},
        {"RGB with tRNS", Png(2, 8, 2, {10, 20, 30, 200, 100, 50}, {{"tRNS", {0, 10, 0, 20, 0, 30}}}), 24, 0,
         0xC86432},
        {"RGB, 16 bits", Png(1, 16, 2, {200, 200, 100, 100, 50, 50}), 24, 0xC86432, 0xC86432},
        {"palette with tRNS",
         Png(2, 8, 3, {0, 1}, {{"PLTE", {255, 255, 255, 200, 100, 50}}, {"tRNS", {0, 255}}}), 24, 0,
         0xC86432},
        {"grey and alpha", Png(2, 8, 4, {255, 128, 255, 255}), 24, 0x808080, 0xFFFFFF},
        {"RGBA", Png(2, 8, 6, {200, 100, 50, 255, 0, 0, 0, 0}), 32, 0xFFC86432, 0},
        {"RGBA, 16 bits", Png(1, 16, 6, {200, 200, 100, 100, 50, 50, 255, 255}), 24, 0xC86432, 0xC86432},
    };
    for (const Case& c : cases) {
        TDIB dib;
        dib.LoadPNG(c.File.data(), c.File.size());
        EXPECT_EQ(dib.BitCount(), c.BitCount) << c.Name;
        EXPECT_EQ(dib.GetPixel(0, 0), c.First) << c.Name;
        // In files one pixel wide this is the first pixel again, so both expectations are equal.
        EXPECT_EQ(dib.GetPixel(dib.Width() - 1, 0), c.Second) << c.Name;
    }
}

TEST(DibPng, StoredBytesArriveAsStoredWhateverTheFileGamma) {
    for (const std::uint32_t gamma : {100000u, 45455u, 22000u}) {
        TDIB rgba;
        const Bytes a = Png(1, 8, 6, {200, 100, 50, 255}, {{"gAMA", Gamma(gamma)}});
        rgba.LoadPNG(a.data(), a.size());
        EXPECT_EQ(rgba.GetPixel(0, 0), 0xFFC86432u) << gamma;
        // Flattening multiplies the stored values: half alpha over black halves them.
        TDIB grey;
        const Bytes g = Png(1, 8, 4, {255, 128}, {{"gAMA", Gamma(gamma)}});
        grey.LoadPNG(g.data(), g.size());
        EXPECT_EQ(grey.GetPixel(0, 0), 0x808080u) << gamma;
        TDIB rgb;
        const Bytes r = Png(1, 8, 2, {200, 100, 50}, {{"gAMA", Gamma(gamma)}, {"sRGB", {0}}});
        rgb.LoadPNG(r.data(), r.size());
        EXPECT_EQ(rgb.GetPixel(0, 0), 0xC86432u) << gamma;
    }
}

TEST(DibPng, DamagedChecksumsAndTruncatedDataAreRefused) {
    Bytes bad = Png(2, 8, 6, {200, 100, 50, 255, 0, 0, 0, 0});
    // Before it come 8 bytes of signature, 8 of chunk length and type, and 13 of header data.
    bad[8 + 8 + 13] ^= 1; // the header chunk's checksum
    TDIB dib;
    EXPECT_THROW(dib.LoadPNG(bad.data(), bad.size()), EInvalidGraphic);
    const Bytes good = Png(2, 8, 6, {200, 100, 50, 255, 0, 0, 0, 0});
    // The cuts start just past the signature and stop short of the last 12 bytes, the size of the
    // empty closing chunk.
    for (std::size_t cut = 9; cut < good.size() - 12; cut += 7) {
        TDIB part;
        EXPECT_THROW(part.LoadPNG(good.data(), cut), EInvalidGraphic) << cut;
    }
}

} // namespace
