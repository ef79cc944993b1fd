/*
 * Loads the engine library at run time, binds its exports by name and checks both which symbols
 * can be reached and what the vector and image operations compute. Each test opens its own
 * EngineLibrary. The signature written in each Bind call is the test's only statement of an
 * export's parameters, so it must change together with the export.
 */
#include "tests/vexaline/engine_loader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LibraryExports, OnlyTheEntryPointsAreVisible) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.Loaded());
    EXPECT_NE(lib.Bind<void*>("AggCreateInstance"), nullptr);
    EXPECT_NE(lib.Bind<void*>("vxlVecHypot"), nullptr);
    // The rasteriser's own symbols stay inside.
    EXPECT_EQ(lib.Bind<void*>("_ZN3agg12trans_affine6invertEv"), nullptr);
    EXPECT_EQ(lib.Bind<void*>("_ZN8vexaline14ScanlineEngine7DestroyEv"), nullptr);
}

TEST(LibraryExports, FloatVectorOperations) {
    EngineLibrary lib;
    auto hypot = lib.Bind<void (*)(const float*, const float*, float*, int)>("vxlVecHypot");
    auto expf = lib.Bind<void (*)(const float*, float*, int)>("vxlVecExp");
    auto lnf = lib.Bind<void (*)(const float*, float*, int)>("vxlVecLn");
    ASSERT_TRUE(hypot && expf && lnf);
    float x[5] = {3, 0, -5, 1, 8};
    float y[5] = {4, 2, 12, 1, 6};
    float out[5];
    hypot(x, y, out, 5);
    const float expected[5] = {5, 2, 13, std::sqrt(2.0f), 10};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]);
    expf(x, out, 5);
    // Input and output are the same array, so ln must read each element before overwriting it; the
    // round trip has to return x.
    lnf(out, out, 5); // in place
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], x[i], 1e-5);
}

TEST(LibraryExports, ImageOperationsSaturateAndKeepAlphaWhereAsked) {
    EngineLibrary lib;
    auto add = lib.Bind<void (*)(std::uint8_t*, int, int, int, std::uint32_t)>("vxlImgAddC");
    auto sub = lib.Bind<void (*)(std::uint8_t*, int, int, int, std::uint32_t)>("vxlImgSubC");
    auto premul = lib.Bind<void (*)(std::uint8_t*, int, int, int)>("vxlImgPremultiply");
    auto copyNoAlpha =
        lib.Bind<void (*)(const std::uint8_t*, int, std::uint8_t*, int, int, int)>("vxlImgCopyNoAlpha");
    ASSERT_TRUE(add && sub && premul && copyNoAlpha);
    // Two rows of two pixels with a padded stride; the padding must stay untouched.
    std::uint8_t img[2 * 12] = {};
    for (int i = 0; i < 24; ++i) img[i] = static_cast<std::uint8_t>(i * 10);
    std::uint8_t before[24];
    std::copy(img, img + 24, before);
    // The constant is applied from its low byte up: 0+1=1, 10+0=10, 20+255 stops at 255, 30+16=46.
    add(img, 12, 2, 2, 0x10FF0001u);
    EXPECT_EQ(img[0], 1);
    EXPECT_EQ(img[1], 10);
    EXPECT_EQ(img[2], 255);
    EXPECT_EQ(img[3], 46);
    // Two pixels fill bytes 0 to 7 of a 12-byte row, so bytes 8 to 11 are padding.
    EXPECT_EQ(img[8], before[8]);
    EXPECT_EQ(img[9], before[9]);
    sub(img, 12, 2, 2, 0xFFFFFFFFu);
    EXPECT_EQ(img[4], 0);
    EXPECT_EQ(img[16], 0);
    EXPECT_EQ(img[20], before[20]);

    std::uint8_t px[4] = {200, 100, 50, 128};
    // Colour scales by alpha/255: 200*128/255 is about 100.4 and gives 100.
    premul(px, 4, 1, 1);
    EXPECT_EQ(px[0], 100);
    EXPECT_EQ(px[1], 50);
    EXPECT_EQ(px[2], 25);
    EXPECT_EQ(px[3], 128);

    std::uint8_t src[4] = {1, 2, 3, 4};
    std::uint8_t dst[4] = {9, 9, 9, 9};
    copyNoAlpha(src, 4, dst, 4, 1, 1);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[2], 3);
    EXPECT_EQ(dst[3], 9);
}

} // namespace
