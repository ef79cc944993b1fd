// Pixel arithmetic of the surface: the operation table, fills and blends, checked to the byte.
#include "render/dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Checks TDIB drawing byte by byte: single pixels, fills, frames, gradients, blends between
// surfaces, and copies across depths or within overlapping memory. The tests draw on small
// surfaces and compare what GetPixel or RawPixel returns with a literal or with a formula worked
// out again in the test. Pixel mode, origin and clip are state of the surface that later calls
// obey, so a destination is laid down before the mode under test is set. Two blend scales occur:
// fills and BlendPixel weigh by 256 and shift, while BlendTo divides by 255.
struct PixelCase {
    const char* name;
    TPixelMode mode;
    std::int32_t channel;
    TPixelColor dest;
    TPixelColor colour;
    std::int32_t alpha; // 256 and above: set pixel; otherwise blend pixel
    TPixelColor expected;
};

// A blend moves each byte by ((c - d) * alpha) >> 8, rounded towards minus infinity. From 0 to 255
// at 128 the step is 127, giving 0x7F; from 255 to 0 it is -127.5, floored to -128, which gives
// 0x7F as well. Add and subtract scale the colour first and then saturate: 0x80 at 128 becomes
// 0x40, and 0x10 + 0x40 is 0x50.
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
        // The destination is stored in copy mode whatever the case tests; in channel mode, for
        // one, only a single byte of it would arrive.
        dib.SetPixelMode(pmCopy);
        dib.SetPixel(1, 1, c.dest);
        dib.SetPixelMode(c.mode, c.channel);
        // 256 has to mean an unblended write, because as a weight even 255 falls short of full:
        // 255 over 0 ends at 0xFE.
        if (c.alpha >= 256)
            dib.SetPixel(1, 1, c.colour);
        else
            dib.BlendPixel(1, 1, c.colour, c.alpha);
        EXPECT_EQ(dib.GetPixel(1, 1), c.expected);
        EXPECT_EQ(dib.GetPixel(0, 0), 0u) << "neighbour touched";
    }
}

// The top byte of the colour has no room in 24 bits and reads back as zero. In the blend, 0xBB
// shows the rounding: 187 * 128 / 256 is 93.5, the step down is floored to -94, and 93 or 0x5D
// remains.
TEST(DibPixelOps, TwentyFourBitsUseThreeBytes) {
    TDIB dib(3, 1, 24);
    dib.SetPixel(1, 0, 0xFFAABBCC);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x00AABBCCu);
    dib.BlendPixel(1, 0, 0x00000000, 128);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x00555D66u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
    // Pixel 1 takes bytes 3 to 5 of the row, so a four-byte write there would spill into pixel 2.
    EXPECT_EQ(dib.GetPixel(2, 0), 0u);
}

} // namespace

namespace {

// Lays down dest, fills over it with colour and returns pixel 0, which stands for the whole row
// once the loop has compared the others with it. A width of 1 leaves the loop nothing to compare.
TPixelColor Fill1(TPixelColor dest, TPixelColor colour, std::int32_t alpha, TPixelMode mode = pmCopy,
                  std::int32_t channel = 0, std::int32_t width = 7) {
    TDIB dib(width, 1);
    dib.FillRectAlpha(dib.Bounds(), dest, 256);
    // Set only now, since an earlier change of mode would run dest itself through the add,
    // subtract or channel arithmetic.
    dib.SetPixelMode(mode, channel);
    dib.FillRectAlpha(dib.Bounds(), colour, alpha);
    // Every pixel of the row goes through the same arithmetic, vector body and tail alike.
    for (std::int32_t x = 1; x < width; ++x) EXPECT_EQ(dib.GetPixel(x, 0), dib.GetPixel(0, 0)) << "x=" << x;
    return dib.GetPixel(0, 0);
}

// Copy fills follow (d * (256 - alpha) + c * alpha) >> 8, which equals the floored step of
// BlendPixel. In the half case the low byte is (255 * 128 + 1 * 128) >> 8 = 128 or 0x80, while the
// other three end at 0x7F.
TEST(DibFill, ArithmeticByModeAndAlpha) {
    struct Case {
        const char* name;
        TPixelColor dest, colour;
        // 0 and below change nothing, 256 and above store the colour outright; the weighting
        // applies from 1 to 255.
        std::int32_t alpha;
        TPixelMode mode;
        // Byte index counted from the low end, so 3 is the top byte; the modes other than
        // pmChannel pass 0.
        std::int32_t channel;
        TPixelColor expected;
    } cases[] = {
        {"opaque stores all four bytes", 0x12345678, 0x80FF4001, 256, pmCopy, 0, 0x80FF4001},
        {"alpha above 256 is opaque", 0x12345678, 0x80FF4001, 1000, pmCopy, 0, 0x80FF4001},
        {"alpha 0 leaves the pixel", 0x12345678, 0xFFFFFFFF, 0, pmCopy, 0, 0x12345678},
        {"negative alpha leaves the pixel", 0x12345678, 0xFFFFFFFF, -5, pmCopy, 0, 0x12345678},
        {"half: (d*128 + c*128) >> 8", 0x00FF00FF, 0xFF00FF01, 128, pmCopy, 0, 0x7F7F7F80},
        {"alpha 1", 0xFFFFFFFF, 0x00000000, 1, pmCopy, 0, 0xFEFEFEFE},
        {"alpha 255 over white", 0xFFFFFFFF, 0x00000000, 255, pmCopy, 0, 0x00000000},
        {"add saturates", 0x80F00010, 0x80200010, 256, pmAdd, 0, 0xFFFF0020},
        {"add scales the colour first", 0x10101010, 0xFF804020, 128, pmAdd, 0, 0x8F503020},
        {"subtract saturates", 0x80100030, 0x90200010, 256, pmSubtract, 0, 0x00000020},
        {"subtract scales the colour first", 0xFFFFFFFF, 0xFF804020, 128, pmSubtract, 0, 0x80BFDFEF},
        {"channel opaque writes its byte", 0x11223344, 0xAABBCCDD, 256, pmChannel, 3, 0xAA223344},
        {"channel half blends its byte", 0x112233FF, 0xAABBCC00, 128, pmChannel, 0, 0x1122337F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fill1(c.dest, c.colour, c.alpha, c.mode, c.channel), c.expected);
        EXPECT_EQ(Fill1(c.dest, c.colour, c.alpha, c.mode, c.channel, 1), c.expected) << "one pixel wide";
    }
}

TEST(DibFill, ExhaustiveHalfAlphaMatchesFormula) {
    // Every byte value against a few colours, through the vector body.
    TDIB dib(256, 1);
    for (std::int32_t alpha : {1, 64, 128, 200, 255}) {
        for (std::uint32_t c : {0u, 1u, 127u, 255u}) {
            // The fill overwrites its input, so the ramp is laid again for every alpha and colour.
            for (std::int32_t x = 0; x < 256; ++x)
                dib.SetPixel(x, 0, static_cast<std::uint32_t>(x) * 0x01010101u);
            dib.FillRectAlpha(dib.Bounds(), c * 0x01010101u, alpha);
            for (std::uint32_t d = 0; d < 256; ++d) {
                // The weights add up to 256, so the sum is at most 255 * 256 and want stays within
                // a byte; multiplying by 0x01010101 then repeats it without a carry. With d 255, c
                // 0 and alpha 200 it is 255 * 56 = 14280, shifted down to 55.
                const std::uint32_t want = (d * (256 - alpha) + c * alpha) >> 8;
                ASSERT_EQ(dib.GetPixel(static_cast<std::int32_t>(d), 0), want * 0x01010101u)
                    << "alpha " << alpha << " c " << c << " d " << d;
            }
        }
    }
}

TEST(DibFill, TranslucentRectanglesOfEveryWidthStayInside) {
    // Widths around the vector steps, several rows a stride apart, neighbours left alone.
    for (std::int32_t width : {1, 7, 8, 9, 15, 16, 17, 24, 33}) {
        // The widest rectangle ends at column 36, which leaves untouched columns on both sides to
        // reveal a write outside it.
        TDIB dib(40, 5);
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                dib.SetPixel(x, y, (static_cast<std::uint32_t>(x * 5 + y * 40) & 0xFF) * 0x01010101u);
        const TRect r{3, 1, 3 + width, 4};
        dib.FillRectAlpha(r, 0x80FF4000, 100);
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 40; ++x) {
                // Must match the ramp written above, mask included, since the sum reaches 39 * 5 +
                // 4 * 40 = 355.
                const std::uint32_t d = static_cast<std::uint32_t>(x * 5 + y * 40) & 0xFF;
                std::uint32_t want = d * 0x01010101u;
                if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
                    want = 0;
                    for (int i = 0; i < 4; ++i) {
                        // The colour weighs 100 against 156 for the destination. At (3, 1) d is
                        // 55, so the 0xFF byte gives (8580 + 25500) >> 8 = 133 and the zero byte
                        // 8580 >> 8 = 33.
                        const std::uint32_t c = (0x80FF4000u >> (8 * i)) & 0xFF;
                        want |= ((d * 156 + c * 100) >> 8) << (8 * i);
                    }
                }
                ASSERT_EQ(dib.GetPixel(x, y), want) << "width " << width << " at " << x << "," << y;
            }
    }
}

TEST(DibFill, ClippedAndOriginRelative) {
    TDIB dib(8, 8);
    dib.MoveOrigin(2, 3);
    // The clip counts from the origin (2, 3), so it covers image columns 2 to 4 and rows 3 and 4,
    // six pixels in all.
    dib.SetClip(TRect{0, 0, 3, 2});
    dib.FillRectAlpha(TRect{-10, -10, 100, 100}, 0xFFFFFFFF);
    std::int32_t filled = 0;
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            // GetPixel counts from the origin too; the top left corner of the image is therefore
            // (-2, -3).
            const TPixelColor p = dib.GetPixel(x - 2, y - 3);
            EXPECT_EQ(p, inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
            filled += inside;
        }
    EXPECT_EQ(filled, 6);
}

TEST(DibFill, TwentyFourBitRows) {
    TDIB dib(5, 2, 24);
    dib.FillRectAlpha(dib.Bounds(), 0x00FF8040);
    // Halves three pixels in the middle of the row, 0xFF8040 to 0x7F4020; the pixels at either end
    // and the row below must keep their bytes.
    dib.FillRectAlpha(TRect{1, 0, 4, 1}, 0x00000000, 128);
    EXPECT_EQ(dib.GetPixel(0, 0), 0x00FF8040u);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x007F4020u);
    EXPECT_EQ(dib.GetPixel(4, 0), 0x00FF8040u);
    EXPECT_EQ(dib.GetPixel(2, 1), 0x00FF8040u);
}

TEST(DibFill, FramesCoverEachPixelOnce) {
    TDIB dib(6, 5);
    dib.FrameRect(TRect{1, 1, 5, 4}, 0xFF0000FF, 0xFF00FF00, 128);
    // Half alpha applied once gives 0x7F; twice would give 0x3F or mixes.
    for (std::int32_t y = 1; y < 4; ++y)
        for (std::int32_t x = 1; x < 5; ++x) {
            const bool border = x == 1 || x == 4 || y == 1 || y == 3;
            // The corners are shared out so that none is blended twice: the first colour has the
            // top left one, the second colour the other three.
            const bool topLeft = (y == 1 && x < 4) || (x == 1 && y < 3);
            const TPixelColor want = !border ? 0u : topLeft ? 0x7F00007Fu : 0x7F007F00u;
            EXPECT_EQ(dib.GetPixel(x, y), want) << x << "," << y;
        }
    // Frames one pixel high or wide still blend every pixel once.
    struct Thin {
        TRect rect;
        // Expected colours along the strip. The last pixel takes the second colour, but a frame of
        // a single pixel takes the first, and the entries beyond its end stay 0.
        TPixelColor want[3];
    } thin[] = {
        {TRect{0, 0, 3, 1}, {0x7F00007F, 0x7F00007F, 0x7F007F00}},
        {TRect{0, 0, 1, 3}, {0x7F00007F, 0x7F00007F, 0x7F007F00}},
        {TRect{0, 0, 1, 1}, {0x7F00007F, 0, 0}},
    };
    for (const Thin& t : thin) {
        TDIB line(3, 3);
        line.FrameRect(t.rect, 0xFF0000FF, 0xFF00FF00, 128);
        for (std::int32_t i = 0; i < 3; ++i) {
            const bool across = t.rect.Height() == 1;
            EXPECT_EQ(line.GetPixel(across ? i : 0, across ? 0 : i), t.want[i])
                << t.rect.Width() << "x" << t.rect.Height() << " #" << i;
        }
    }
    TDIB framed(7, 7);
    // A border of 2 on a 7 x 7 surface leaves columns and rows 2 to 4 as the interior.
    framed.FillFramed(framed.Bounds(), 0xFF111111, 0xFF222222, 256, 2);
    EXPECT_EQ(framed.GetPixel(1, 1), 0xFF111111u);
    EXPECT_EQ(framed.GetPixel(3, 1), 0xFF111111u);
    EXPECT_EQ(framed.GetPixel(5, 5), 0xFF111111u);
    EXPECT_EQ(framed.GetPixel(2, 2), 0xFF222222u);
    EXPECT_EQ(framed.GetPixel(4, 4), 0xFF222222u);
}

TEST(DibGradient, DitherFollowsTheFormula) {
    TDIB dib(40, 6);
    const TRect r{1, 1, 39, 6}; // wide enough for the vector stores
    dib.GradientRect(r, 0xFF000000, 0xFF202020, 256, 0);
    // Thresholds along x in quarters; e / 16 fills the gaps between them, so the offsets run
    // through the sixteenths from 0 to 15/16.
    static constexpr float T[4] = {0.25f, 0, 0.75f, 0.5f};
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        // Dividing by the height less one lets the last row reach t = 1; the five rows step
        // through 0, 8, 16, 24 and 32.
        const float t = static_cast<float>(y - r.Top) / (r.Height() - 1);
        for (std::int32_t x = r.Left; x < r.Right; ++x) {
            const TPixelColor p = dib.GetPixel(x, y);
            for (int i = 0; i < 4; ++i) {
                const float channel = i == 3 ? 255.0f : 32.0f * t;
                // Depends on byte and row, and moves the pattern by two columns per step, so the
                // bytes of a pixel do not all round alike.
                const int e = (i + y - r.Top) & 3;
                // Single precision is part of the expectation. Where e and T are both 0, the top
                // byte is 255 - 0.49999997, which as a float is 254.5; nearbyint takes the tie to
                // the even 254, and the surface must agree.
                const float v = channel + e / 16.0f - 0.49999997f + T[(x + 2 * e - r.Left) & 3];
                const int want = std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255);
                ASSERT_EQ(static_cast<int>((p >> (8 * i)) & 0xFF), want) << x << "," << y << " byte " << i;
            }
        }
    }
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
}

TEST(DibGradient, FlagsChooseTheRamp) {
    // A flat colour reveals t through the channel average over a 4 x 4 block.
    auto rowMean = [](const TDIB& dib, std::int32_t y) {
        double sum = 0;
        for (std::int32_t x = 0; x < 4; ++x) sum += dib.GetPixel(x, y) & 0xFF;
        return sum / 4;
    };
    // With three rows the plain ramp has t = 0, 1/2 and 1. Flag 1 pulls the ends in to 1/4 and
    // 3/4, and flag 2 squares t, so the middle row falls from 1/2 to 1/4.
    TDIB plain(4, 3), inset(4, 3), squared(4, 3);
    plain.GradientRect(plain.Bounds(), 0, 0xFFFFFFFF, 256, 0);
    inset.GradientRect(inset.Bounds(), 0, 0xFFFFFFFF, 256, 1);
    squared.GradientRect(squared.Bounds(), 0, 0xFFFFFFFF, 256, 2);
    EXPECT_NEAR(rowMean(plain, 0), 0, 1);
    EXPECT_NEAR(rowMean(plain, 2), 255, 1);
    EXPECT_NEAR(rowMean(inset, 0), 255.0 / 4, 1);
    EXPECT_NEAR(rowMean(inset, 2), 255.0 * 3 / 4, 1);
    EXPECT_NEAR(rowMean(squared, 1), 255.0 / 4, 1);
    // A one-row gradient takes the first colour.
    TDIB one(4, 1);
    // With one row, y / (height - 1) would be 0 / 0, so this case cannot come from the usual ramp.
    one.GradientRect(one.Bounds(), 0xFF404040, 0xFFFFFFFF, 256, 0);
    EXPECT_NEAR(rowMean(one, 0), 64, 1);
}

TEST(DibGradient, NeighboursContinueThePattern) {
    // Two gradients side by side with the phase kept equal one gradient over both.
    TDIB whole(8, 4), split(8, 4);
    whole.GradientRect(whole.Bounds(), 0xFF101010, 0xFF303030, 256, 0);
    split.GradientRect(TRect{0, 0, 3, 4}, 0xFF101010, 0xFF303030, 256, 0);
    // With flag 4 the thresholds run on as if counted from column 0; counted from the rectangle's
    // left edge they would begin anew at column 3.
    split.GradientRect(TRect{3, 0, 8, 4}, 0xFF101010, 0xFF303030, 256, 4);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(split.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
}

TEST(DibSourceOver, ExactAgainstTheFormula) {
    TDIB src(64, 64), dst(64, 64);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of a generator modulo a power of two repeat after few steps, so they are
        // dropped, which leaves 24 bits per call.
        return seed >> 8;
    };
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::uint32_t a = next() & 0xFF;
            // Premultiplied: colour bytes never exceed alpha.
            std::uint32_t s = a << 24;
            for (int i = 0; i < 3; ++i) s |= (a ? next() % (a + 1) : 0) << (8 * i);
            src.SetPixel(x, y, s);
            // The top byte needs a second call. Which of the two runs first is unspecified, but
            // the expectations are computed from the stored pixels, so it does not matter.
            dst.SetPixel(x, y, next() | (next() & 0xFF) << 24);
        }
    // The blend overwrites its target, and both alphas must start from the same destination.
    auto before = TDIB::CreateCopy(dst, true);
    for (std::int32_t alpha : {256, 100}) {
        auto out = TDIB::CreateCopy(*before, true);
        src.AlphaBlendTo(*out, 0, 0, src.Bounds(), alpha);
        for (std::int32_t y = 0; y < 64; ++y)
            for (std::int32_t x = 0; x < 63; ++x) {
                std::uint32_t s = src.GetPixel(x, y);
                const std::uint32_t d = before->GetPixel(x, y);
                // The constant alpha scales all four source bytes before the formula runs, the
                // alpha byte included: at 100 an opaque source drops to 255 * 100 >> 8 = 99.
                if (alpha < 256) {
                    std::uint32_t scaled = 0;
                    for (int i = 0; i < 32; i += 8) scaled |= ((((s >> i) & 0xFF) * alpha) >> 8) << i;
                    s = scaled;
                }
                std::uint32_t want = 0;
                for (int i = 0; i < 32; i += 8) {
                    // Premultiplied bytes are at most the source alpha a, and the destination part
                    // is at most 255 - a, so the sum fits a byte.
                    const std::uint32_t v =
                        ((s >> i) & 0xFF) + ((((d >> i) & 0xFF) + 1) * (255 - (s >> 24)) >> 8);
                    want |= std::min(v, 255u) << i;
                }
                ASSERT_EQ(out->GetPixel(x, y), want) << x << "," << y << " alpha " << alpha;
            }
    }
}

// At source alpha 0 the formula becomes ((d + 1) * 255) >> 8, which is d for each byte value;
// without the added 1, 255 would darken to 254.
TEST(DibSourceOver, TransparentSourceLeavesEveryByte) {
    TDIB src(256, 1), dst(256, 1);
    for (std::int32_t x = 0; x < 256; ++x) dst.SetPixel(x, 0, static_cast<std::uint32_t>(x) * 0x01010101u);
    src.AlphaBlendTo(dst, 0, 0, src.Bounds(), 256);
    for (std::int32_t x = 0; x < 256; ++x)
        EXPECT_EQ(dst.GetPixel(x, 0), static_cast<std::uint32_t>(x) * 0x01010101u);
}

TEST(DibBlend, ConstantAndNegativeAlpha) {
    TDIB src(5, 1), dst(5, 1);
    src.FillRectAlpha(src.Bounds(), 0x00FF80FF);
    dst.FillRectAlpha(dst.Bounds(), 0xFF000010);
    auto d1 = TDIB::CreateCopy(dst, true);
    src.BlendTo(*d1, 0, 0, src.Bounds(), 300); // alpha above 255 is 255
    EXPECT_EQ(d1->GetPixel(4, 0), 0x00FF80FFu);
    auto d2 = TDIB::CreateCopy(dst, true);
    // The bytes come to 204 for alpha, 51 for red, 25 for green (25.6 cut off) and 63 for blue.
    src.BlendTo(*d2, 0, 0, src.Bounds(), 51);
    // (s * 51 + d * 204) / 255 per byte
    EXPECT_EQ(d2->GetPixel(0, 0), ((0u * 51 + 255 * 204) / 255) << 24 | (255u * 51 / 255) << 16 |
                                      (128u * 51 / 255) << 8 | (255u * 51 + 16 * 204) / 255);
    // A palette source blends by its colours.
    TDIB indexed(5, 1, 8);
    // Column 1 now means image column 2. The source rectangle below uses the same coordinates, so
    // it picks exactly the pixel set here.
    indexed.MoveOrigin(1, 0);
    indexed.SetPixel(1, 0, 12); // default table entry 12 is pure blue
    auto d4 = TDIB::CreateCopy(dst, true);
    indexed.BlendTo(*d4, 0, 0, TRect{1, 0, 2, 1}, 51);
    EXPECT_EQ(d4->GetPixel(0, 0), 0xFF000000u | (255u * 51 + 16 * 204) / 255);
    EXPECT_EQ(d4->GetPixel(1, 0), dst.GetPixel(1, 0));
    // Alpha <= 0 interpolates by -Alpha / 256 and ignores the source alpha.
    auto d3 = TDIB::CreateCopy(dst, true);
    // A quarter of the source joins three quarters of the destination: the top byte is 255 * 192
    // >> 8 = 0xBF, blue (16 * 192 + 255 * 64) >> 8 = 75 or 0x4B.
    src.AlphaBlendTo(*d3, 0, 0, src.Bounds(), -64);
    EXPECT_EQ(d3->GetPixel(2, 0), 0xBF3F204Bu);
}

TEST(DibCopy, ClippingShiftsTheSource) {
    TDIB src(4, 4);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            src.SetPixel(x, y, static_cast<std::uint32_t>(0xFF000000 | y << 8 | x));
    TDIB dst(6, 6);
    dst.SetClip(TRect{2, 1, 6, 6});
    // The destination point lies one pixel left of the clip: the source loses its first column.
    src.CopyTo(dst, 1, 1, src.Bounds());
    EXPECT_EQ(dst.GetPixel(1, 1), 0u);
    // Each source pixel carries its own position as y << 8 | x, so the value names source pixel
    // (1, 0).
    EXPECT_EQ(dst.GetPixel(2, 1), 0xFF000001u);
    EXPECT_EQ(dst.GetPixel(4, 4), 0xFF000303u);
    EXPECT_EQ(dst.GetPixel(5, 4), 0u) << "source column 4 does not exist";
    // Source rectangles beyond the source image are cut to it.
    TDIB dst2(6, 6);
    // The two rows and columns cut off at the top left are skipped in the destination too, so
    // source (0, 0) lands at (2, 2).
    src.CopyTo(dst2, 0, 0, TRect{-2, -2, 10, 10});
    EXPECT_EQ(dst2.GetPixel(2, 2), 0xFF000000u);
    EXPECT_EQ(dst2.GetPixel(0, 0), 0u);
}

TEST(DibCopy, AcrossDepths) {
    TDIB s32(3, 1), s24(3, 1, 24);
    s32.FillRectAlpha(s32.Bounds(), 0x80112233);
    s24.FillRectAlpha(s24.Bounds(), 0x00445566);
    TDIB d24(3, 1, 24), d32(3, 1);
    s32.CopyTo(d24, 0, 0, s32.Bounds());
    s24.CopyTo(d32, 0, 0, s24.Bounds());
    // Going down to 24 bits drops the alpha byte; going up sets it to 0xFF, so the copy is opaque.
    EXPECT_EQ(d24.GetPixel(2, 0), 0x00112233u);
    EXPECT_EQ(d32.GetPixel(2, 0), 0xFF445566u);
    TDIB s8(3, 1, 8);
    s8.SetPixel(1, 0, 9); // default table entry 9 is pure red
    TDIB d(3, 1);
    s8.CopyTo(d, 0, 0, s8.Bounds());
    EXPECT_EQ(d.GetPixel(1, 0), 0xFFFF0000u);
    TDIB c(2, 1);
    // Only the top byte, 0x80, is carried over and the others stay 0. The target is narrower than
    // the source rectangle, which is cut to fit.
    s32.CopyChannelTo(c, 0, 0, s32.Bounds(), 3);
    EXPECT_EQ(c.GetPixel(0, 0), 0x80000000u);
    // Into palette depths: nearest entry; between 1-bit images: the indices themselves.
    TDIB red(2, 1), d8(2, 1, 8);
    red.FillRectAlpha(red.Bounds(), 0xFFFE0101);
    red.CopyTo(d8, 0, 0, red.Bounds());
    EXPECT_EQ(d8.RawPixel(1, 0), 9u);
    // Nine pixels at one bit each need a second byte, so pixels 7 and 8 check both sides of the
    // byte boundary.
    TDIB m1(9, 1, 1), m2(9, 1, 1);
    m1.SetPixel(0, 0, 1);
    m1.SetPixel(8, 0, 1);
    m1.CopyTo(m2, 0, 0, m1.Bounds());
    EXPECT_EQ(m2.RawPixel(0, 0), 1u);
    EXPECT_EQ(m2.RawPixel(7, 0), 0u);
    EXPECT_EQ(m2.RawPixel(8, 0), 1u);
}

TEST(DibCopy, OverlappingCopyWithinOneImage) {
    TDIB dib(1, 5);
    for (std::int32_t y = 0; y < 5; ++y) dib.SetPixel(0, y, static_cast<std::uint32_t>(y + 1));
    // Moves rows 0 to 3 down by one. Copied in place from the top, the 1 of row 0 would run
    // through the whole column; the right result is 1, 1, 2, 3, 4.
    dib.CopyTo(dib, 0, 1, TRect{0, 0, 1, 4});
    for (std::int32_t y = 1; y < 5; ++y) EXPECT_EQ(dib.GetPixel(0, y), static_cast<std::uint32_t>(y));
}

// A copy of a surface onto itself must read every pixel before it is overwritten, whether the
// surface owns its image or wraps memory (as window paint targets do), and also between two
// surfaces wrapped over the same block, whichever way the pixels move.
TEST(DibCopy, ShiftsWithinOneMemoryInEveryDirection) {
    // With TwoWraps the source and the target are different objects that share only the memory, so
    // comparing the objects would miss the overlap.
    enum Kind { Owned, Wrapped, TwoWraps };
    struct Shift {
        std::int32_t dx, dy;
    };
    const Shift shifts[] = {{0, 2}, {0, -2}, {3, 0}, {-3, 0}, {1, 1}, {-1, -1}};
    constexpr std::int32_t W = 12, H = 12;
    // Five pixels square, so that shifts of up to 3 keep source and target overlapping and inside
    // the image.
    const TRect from{3, 3, 8, 8};
    for (const Kind kind : {Owned, Wrapped, TwoWraps}) {
        for (const std::int32_t bits : {32, 24, 8, 4}) {
            if (kind != Owned && bits < 24) continue; // only true-colour memory can be wrapped
            for (const Shift& s : shifts) {
                const std::int64_t stride = TDIBSharedImage::StrideFor(W, bits);
                // Declared before the surfaces that wrap it, so that it is destroyed after them.
                std::vector<std::uint8_t> memory(static_cast<std::size_t>(stride) * H);
                std::unique_ptr<TDIB> dib = kind == Owned
                                                ? std::make_unique<TDIB>(W, H, bits, true)
                                                : TDIB::CreateOver(memory.data(), W, H, stride, bits);
                std::unique_ptr<TDIB> other =
                    kind == TwoWraps ? TDIB::CreateOver(memory.data(), W, H, stride, bits) : nullptr;
                // value yields at most 24 bits, so the top byte of 32-bit pixels stays out of the
                // comparison.
                const std::uint32_t mask = bits == 4 ? 0xF : bits == 8 ? 0xFF : 0xFFFFFF;
                auto value = [&](std::int32_t x, std::int32_t y) {
                    // The factor is odd, so a shift always changes the value: even at 4 bits,
                    // where values recur every 16 positions, the shifts move by 3, 13 or 24
                    // positions.
                    return static_cast<std::uint32_t>(y * W + x + 1) * 0x010307u & mask;
                };
                for (std::int32_t y = 0; y < H; ++y)
                    for (std::int32_t x = 0; x < W; ++x) dib->SetPixel(x, y, value(x, y));
                (other ? *other : *dib).CopyTo(*dib, from.Left + s.dx, from.Top + s.dy, from);
                // Counted, so that a failing combination reports once and not for each pixel.
                int wrong = 0;
                for (std::int32_t y = 0; y < H; ++y) {
                    for (std::int32_t x = 0; x < W; ++x) {
                        const bool moved = x >= from.Left + s.dx && x < from.Right + s.dx &&
                                           y >= from.Top + s.dy && y < from.Bottom + s.dy;
                        // Outside the target the old pixels remain, also where the source has
                        // moved away.
                        const std::uint32_t expected = moved ? value(x - s.dx, y - s.dy) : value(x, y);
                        wrong += (dib->RawPixel(x, y) & mask) != expected;
                    }
                }
                EXPECT_EQ(wrong, 0) << "kind " << kind << ", " << bits << " bits, shift (" << s.dx << ", "
                                    << s.dy << ")";
            }
        }
    }
}

} // namespace

namespace {

TEST(DibBlend, ConstantAlphaIsExactOnWideRows) {
    // Every byte value of the destination against a few source values, through the vector body.
    TDIB src(256, 1), dst(256, 1);
    for (std::int32_t alpha : {1, 77, 128, 254}) {
        for (std::uint32_t s : {0u, 1u, 200u, 255u}) {
            src.FillRectAlpha(src.Bounds(), s * 0x01010101u);
            for (std::int32_t x = 0; x < 256; ++x)
                dst.SetPixel(x, 0, static_cast<std::uint32_t>(x) * 0x01010101u);
            src.BlendTo(dst, 0, 0, src.Bounds(), alpha);
            for (std::uint32_t d = 0; d < 256; ++d) {
                // A true division by 255, cut off: s 200, alpha 77 and d 100 give 33200 / 255 =
                // 130, where a shift by 8 would give 129.
                const std::uint32_t want = (s * static_cast<std::uint32_t>(alpha) + d * (255 - alpha)) / 255;
                ASSERT_EQ(dst.GetPixel(static_cast<std::int32_t>(d), 0), want * 0x01010101u)
                    << "alpha " << alpha << " s " << s << " d " << d;
            }
        }
    }
}

} // namespace
