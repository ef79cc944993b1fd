// Writes gallery/surface.png: fills, frames, gradients, blends and the three resamplers side by
// side, for a person to judge.
#include "render/dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A premultiplied soft disc, for source-over.
TDIB* SoftDisc(TDIB& dib) {
    const double c = (dib.Width() - 1) / 2.0, r = dib.Width() / 2.0;
    for (std::int32_t y = 0; y < dib.Height(); ++y)
        for (std::int32_t x = 0; x < dib.Width(); ++x) {
            const double d = std::hypot(x - c, y - c) / r;
            const std::uint32_t a = d >= 1 ? 0 : static_cast<std::uint32_t>(255 * (1 - d * d));
            dib.SetPixel(x, y, a << 24 | (a * 3 / 4) << 16 | (a / 4) << 8 | (a / 2));
        }
    return &dib;
}

TEST(DibGallery, WritesSurfacePng) {
    TDIB g(640, 400);
    g.FillRectAlpha(g.Bounds(), 0xFFF0F0F0);
    // Row 1: gradients with each flag, one inside another to show the kept phase.
    const std::uint32_t flags[] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        const TRect r = Bounds(10 + i * 155, 10, 145, 90);
        g.GradientRect(r, 0xFF203040, 0xFF90A0FF, 256, flags[i]);
        g.FrameRect(r, 0xFFFFFFFF, 0xFF404040);
    }
    // Row 2: translucent fills, borders and add/subtract modes.
    for (int i = 0; i < 6; ++i) g.FillRectAlpha(Bounds(10 + i * 30, 115, 60, 60), 0xFFC03020, 40 + i * 40);
    g.FillFramed(Bounds(250, 115, 90, 60), 0xFF2050A0, 0xFFE0E8FF, 256, 3);
    g.FillBorder(Bounds(350, 115, 60, 60), 0xFF000000, 96, 5);
    g.SetPixelMode(pmAdd);
    g.FillRectAlpha(Bounds(420, 115, 60, 60), 0xFF404000, 256);
    g.SetPixelMode(pmSubtract);
    g.FillRectAlpha(Bounds(490, 115, 60, 60), 0x00004040, 256); // alpha kept
    g.SetPixelMode(pmCopy);
    g.Darken(Bounds(560, 115, 30, 60), 60);
    g.Lighten(Bounds(590, 115, 30, 60), 60);
    // Row 3: source-over at full, half and negative (interpolating) alpha; a blurred copy.
    TDIB disc(64, 64);
    SoftDisc(disc);
    const std::int32_t alphas[] = {256, 128, -128};
    for (int i = 0; i < 3; ++i) disc.AlphaBlendTo(g, 10 + i * 74, 190, disc.Bounds(), alphas[i]);
    TDIB blurred(64, 64);
    SoftDisc(blurred);
    blurred.BoxBlur(blurred.Bounds(), 4, 4);
    blurred.AlphaBlendTo(g, 232, 190, blurred.Bounds(), 256);
    // Row 4: a 12 x 12 pattern scaled by 4 with nearest, by 1/3 area-averaged and Lanczos.
    TDIB pattern(12, 12);
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 12; ++x)
            pattern.SetPixel(x, y, ((x / 3 + y / 3) & 1) ? 0xFF202020 : (x == y ? 0xFFFF4040 : 0xFFFFFFFF));
    const std::uint32_t kernels[] = {rsNearest, 0, rsNoSupersample};
    for (int i = 0; i < 3; ++i) {
        TDIB s;
        s.Assign(&pattern);
        s.Rescale(4, 4, kernels[i]);
        s.CopyTo(g, 330 + i * 100, 270, s.Bounds());
    }
    TDIB small;
    small.Assign(&pattern);
    small.Rescale(1.0 / 3, 1.0 / 3, 0);
    small.CopyTo(g, 320, 190, small.Bounds());
    EXPECT_EQ(small.Width(), 4);
    const std::string path = std::string(VORNEX_GALLERY_DIR) + "/surface.png";
    g.SaveToFile(path);
    TDIB back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Width(), 640);
    EXPECT_EQ(back.GetPixel(5, 5), 0xFFF0F0F0u);
}

} // namespace
