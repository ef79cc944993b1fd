// PNG files made by hand, one per colour type: which become 32-bit surfaces, how transparency is
// flattened, and that the stored bytes arrive as stored whatever gamma the file declares.
#include "render/dib.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string Type;
    Bytes Data;
};

void PutBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& png, const Chunk& c) {
    PutBig32(png, static_cast<std::uint32_t>(c.Data.size()));
    Bytes body(c.Type.begin(), c.Type.end());
    body.insert(body.end(), c.Data.begin(), c.Data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBig32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A non-interlaced file of one row; the row's bytes are given as stored (no filter byte).
Bytes Png(std::uint32_t width, std::uint8_t depth, std::uint8_t colourType, const Bytes& row,
          const std::vector<Chunk>& beforeData = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, 1);
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    PutChunk(png, {"IHDR", header});
    for (const Chunk& c : beforeData) PutChunk(png, c);
    Bytes raw = {0};
    raw.insert(raw.end(), row.begin(), row.end());
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    PutChunk(png, {"IDAT", packed});
    PutChunk(png, {"IEND", {}});
    return png;
}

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
    bad[8 + 8 + 13] ^= 1; // the header chunk's checksum
    TDIB dib;
    EXPECT_THROW(dib.LoadPNG(bad.data(), bad.size()), EInvalidGraphic);
    const Bytes good = Png(2, 8, 6, {200, 100, 50, 255, 0, 0, 0, 0});
    for (std::size_t cut = 9; cut < good.size() - 12; cut += 7) {
        TDIB part;
        EXPECT_THROW(part.LoadPNG(good.data(), cut), EInvalidGraphic) << cut;
    }
}

} // namespace
