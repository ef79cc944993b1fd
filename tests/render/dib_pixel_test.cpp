// Pixel arithmetic of the surface: the operation table, fills and blends, checked to the byte.
#include "render/dib.h"

#include <gtest/gtest.h>

namespace {

struct PixelCase {
    const char* name;
    TPixelMode mode;
    std::int32_t channel;
    TPixelColor dest;
    TPixelColor colour;
    std::int32_t alpha; // 256 and above: set pixel; otherwise blend pixel
    TPixelColor expected;
};

TEST(DibPixelOps, TableOfModes) {
    const PixelCase cases[] = {
        {"copy set stores all four bytes", pmCopy, 0, 0x11223344, 0x80FF0001, 256, 0x80FF0001},
        {"copy blend 128 of 255 over 0 rounds down", pmCopy, 0, 0x00000000, 0xFFFFFFFF, 128, 0x7F7F7F7F},
        {"copy blend 128 of 0 over 255 floors the negative step", pmCopy, 0, 0xFFFFFFFF, 0x00000000, 128,
         0x7F7F7F7F},
        {"copy blend 0 leaves the pixel", pmCopy, 0, 0x12345678, 0xFFFFFFFF, 0, 0x12345678},
        {"copy blend 1 of 255 over 0 stays 0", pmCopy, 0, 0x00000000, 0xFFFFFFFF, 1, 0x00000000},
        {"copy blend 255", pmCopy, 0, 0x00000000, 0xFFFFFFFF, 255, 0xFEFEFEFE},
        {"add set saturates", pmAdd, 0, 0x80F00010, 0x80200010, 256, 0xFFFF0020},
        {"add blend scales the colour", pmAdd, 0, 0x10101010, 0xFF804020, 128, 0x8F503020},
        {"subtract set saturates", pmSubtract, 0, 0x80100030, 0x90200010, 256, 0x00000020},
        {"subtract blend scales the colour", pmSubtract, 0, 0xFFFFFFFF, 0xFF804020, 128, 0x80BFDFEF},
        {"channel set touches its byte only", pmChannel, 1, 0x11223344, 0xAABBCCDD, 256, 0x1122CC44},
        {"channel blend full", pmChannel, 2, 0x11223344, 0xAABBCCDD, 256, 0x11BB3344},
        {"channel blend half", pmChannel, 0, 0x000000FF, 0x00000000, 128, 0x0000007F},
        {"channel blend half upwards", pmChannel, 0, 0x00000000, 0x000000FF, 128, 0x0000007F},
        {"channel blend small alpha moves at least a step", pmChannel, 3, 0x10000000, 0x00000000, 1,
         0x0F000000},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDIB dib(2, 2);
        dib.SetPixelMode(c.mode, c.channel);
        dib.SetPixelMode(pmCopy);
        dib.SetPixel(1, 1, c.dest);
        dib.SetPixelMode(c.mode, c.channel);
        if (c.alpha >= 256)
            dib.SetPixel(1, 1, c.colour);
        else
            dib.BlendPixel(1, 1, c.colour, c.alpha);
        EXPECT_EQ(dib.GetPixel(1, 1), c.expected);
        EXPECT_EQ(dib.GetPixel(0, 0), 0u) << "neighbour touched";
    }
}

TEST(DibPixelOps, TwentyFourBitsUseThreeBytes) {
    TDIB dib(3, 1, 24);
    dib.SetPixel(1, 0, 0xFFAABBCC);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x00AABBCCu);
    dib.BlendPixel(1, 0, 0x00000000, 128);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x00555D66u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
    EXPECT_EQ(dib.GetPixel(2, 0), 0u);
}

} // namespace
