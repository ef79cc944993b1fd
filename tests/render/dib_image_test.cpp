// Surface images: sharing, geometry, whole-image operations, the scratch pool, strips and
// rescaling.
#include "render/dib.h"
#include "render/dib_list.h"
#include "render/palette_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

TEST(DibImage, CreationRules) {
    TDIB empty;
    EXPECT_TRUE(empty.GetEmpty());
    EXPECT_EQ(empty.PPI(), 96);
    EXPECT_TRUE(empty.PremultiplyOnLoad());
    // Sizes below one are raised to one pixel instead of being refused, so zero and negative input
    // both give a usable 1 x 1 image.
    TDIB tiny(0, -3);
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits take 15 bytes and get a stride of
    // 16, while 33 one-bit pixels need 5 bytes and get 8.
    struct Case {
        std::int32_t width, bits;
        std::int64_t stride;
    } strides[] = {{1, 1, 4}, {33, 1, 8}, {9, 4, 8}, {5, 8, 8}, {3, 16, 8}, {5, 24, 16}, {3, 32, 12}};
    for (const Case& c : strides) {
        TDIB dib(c.width, 2, c.bits);
        EXPECT_EQ(dib.Stride(), c.stride) << c.width << "x" << c.bits;
        // A negative biHeight means that row 0 comes first in memory.
        EXPECT_EQ(dib.Image().Header.biHeight, -2) << "top-down header";
    }
    EXPECT_THROW(TDIB(100000, 100000), EOutOfResources);
    try {
        // 70000 x 70000 is 4.9 billion pixels, past the range of 32 bits, so a size computed in
        // 32-bit arithmetic would wrap to a much smaller number and look possible.
        TDIB(70000, 70000);
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "DIB cannot be made");
    }
}

// Assign shares one image between surfaces, and the first write through either of them must give
// the writer its own copy. The tests here write through different paths, since each path has to
// unshare before it touches a pixel.
TEST(DibImage, SharedUntilChanged) {
    TDIB a(4, 4);
    a.FillRectAlpha(a.Bounds(), 0xFF102030);
    TDIB b;
    b.Assign(&a);
    EXPECT_TRUE(b.SharesImageWith(a));
    // Changing a single pixel still copies the whole image, which is why b(1,1) keeps the old
    // colour below.
    b.FillRectAlpha(TRect{0, 0, 1, 1}, 0xFFFFFFFF);
    EXPECT_FALSE(b.SharesImageWith(a));
    EXPECT_EQ(a.GetPixel(0, 0), 0xFF102030u) << "the other surface keeps its pixels";
    EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.GetPixel(1, 1), 0xFF102030u);
    // Copies into a shared image unshare the destination too.
    TDIB c;
    c.Assign(&a);
    // c shares its image with a at this point, so writing into c without unsharing would also
    // change a.
    b.CopyTo(c, 0, 0, b.Bounds());
    EXPECT_EQ(a.GetPixel(0, 0), 0xFF102030u);
    EXPECT_EQ(c.GetPixel(0, 0), 0xFFFFFFFFu);
    c.Assign(nullptr);
    EXPECT_TRUE(c.GetEmpty());
}

// The wrapper must write straight into the caller's array, and the array must stay valid after the
// wrapper is gone. The inner block ends the wrapper's life before the memory is checked.
TEST(DibImage, ExternalMemoryIsWrappedNotOwned) {
    std::uint32_t memory[6] = {};
    {
        auto dib = TDIB::CreateOver(memory, 2, 3, 8, 32);
        // With a stride of 8 bytes each row is two array elements, so column 1 of rows 1 and 2
        // lands in memory[3] and memory[5].
        dib->FillRectAlpha(TRect{1, 1, 2, 3}, 0xAABBCCDD);
        TDIB copy;
        copy.Assign(dib.get());
        // Filling the copy must leave the wrapped memory alone, so the check after it reads the
        // original surface.
        copy.FillRectAlpha(copy.Bounds(), 0);
        EXPECT_EQ(dib->GetPixel(1, 2), 0xAABBCCDDu);
    }
    EXPECT_EQ(memory[3], 0xAABBCCDDu);
    EXPECT_EQ(memory[5], 0xAABBCCDDu);
    EXPECT_EQ(memory[0], 0u);
    // Three 32-bit pixels need 12 bytes a row, more than the 8 given.
    EXPECT_THROW(TDIB::CreateOver(memory, 3, 3, 8, 32), EInvalidGraphic) << "stride too small";
}

TEST(DibImage, ClipAndOrigin) {
    TDIB dib(10, 8);
    EXPECT_EQ(dib.GetClip(), (TRect{0, 0, 10, 8}));
    // The clip is kept in coordinates relative to the origin, so moving the origin by (3, 2)
    // shifts its edges by (-3, -2) while it still covers the same pixels.
    dib.MoveOrigin(3, 2);
    EXPECT_EQ(dib.GetClip(), (TRect{-3, -2, 7, 6}));
    EXPECT_EQ(dib.PixelAddress(0, 0), dib.ScanLine(0));
    EXPECT_TRUE(dib.IntersectClip(TRect{0, 0, 4, 4}));
    // Right and bottom edges are exclusive: a rectangle starting at x = 4 has no column in common
    // with a clip that ends at 4.
    EXPECT_FALSE(dib.RectVisible(TRect{4, 0, 6, 2}));
    EXPECT_TRUE(dib.RectVisible(TRect{3, 3, 6, 6}));
    TRect r{-5, 1, 2, 9};
    // ClipRect narrows its argument in place to the overlap: {-5, 1, 2, 9} against {0, 0, 4, 4}
    // becomes {0, 1, 2, 4}.
    EXPECT_TRUE(dib.ClipRect(r));
    EXPECT_EQ(r, (TRect{0, 1, 2, 4}));
    // A result of false means that nothing is left to draw in. ResetClip then restores the full
    // image, still in the moved coordinates.
    EXPECT_FALSE(dib.IntersectClip(TRect{5, 5, 6, 6}));
    dib.ResetClip();
    EXPECT_EQ(dib.GetClip(), (TRect{-3, -2, 7, 6}));
    dib.SetClip(TRect{-100, -100, 100, 100});
    EXPECT_EQ(dib.GetClip(), (TRect{-3, -2, 7, 6})) << "the clip stays inside the image";
}

TEST(DibImage, WholeImageArithmetic) {
    TDIB dib(4, 1);
    dib.SetPixel(0, 0, 0x80FF4000); // premultiplied, alpha 128
    dib.SetPixel(1, 0, 0xFF102030);
    dib.SetPixel(2, 0, 0x00000000);
    dib.SetPixel(3, 0, 0x01010101);
    // For alpha 128, 0x40 gives 64 * 255 / 128 = 127 (0x7F), and 0xFF would give 508 and is capped
    // at 255. Alpha 0 must not divide and gives 0, and alpha 1 turns each 1 into 255.
    dib.Unpremultiply(dib.Bounds());
    EXPECT_EQ(dib.GetPixel(0, 0), 0x80FF7F00u) << "min(255, c * 255 div a)";
    EXPECT_EQ(dib.GetPixel(1, 0), 0xFF102030u);
    EXPECT_EQ(dib.GetPixel(2, 0), 0u);
    EXPECT_EQ(dib.GetPixel(3, 0), 0x01FFFFFFu);

    TDIB grey(2, 1);
    grey.FillRectAlpha(grey.Bounds(), 0x80F01008);
    // Channels are clamped one by one: 0xF0 + 0x20 stops at 0xFF, and in the Darken below 0x08 -
    // 0x10 stops at 0, with no borrow from the neighbouring channel.
    grey.Lighten(TRect{0, 0, 1, 1}, 32);
    grey.Darken(TRect{1, 0, 2, 1}, 16);
    EXPECT_EQ(grey.GetPixel(0, 0), 0x80FF3028u) << "alpha stays, colour saturates";
    EXPECT_EQ(grey.GetPixel(1, 0), 0x80E00000u);
    // Alpha is scaled together with the colours, 0x80 to 0x40 and 0xE0 to 0x70, so a premultiplied
    // pixel stays consistent.
    grey.MultiplyRect(grey.Bounds(), 0.5f);
    EXPECT_EQ(grey.GetPixel(1, 0), 0x40700000u);

    TDIB straight(1, 1);
    straight.SetPixel(0, 0, 0x80FF8040);
    // Each colour becomes c * a / 255: with alpha 128, 255 gives 128, 128 gives 64 and 64 gives
    // 32, while alpha itself is kept.
    straight.PremultiplyRect(straight.Bounds());
    EXPECT_EQ(straight.GetPixel(0, 0), 0x80804020u);
}

TEST(DibImage, BoxBlurAveragesAndKeepsFlatAreas) {
    TDIB dib(9, 9);
    dib.FillRectAlpha(dib.Bounds(), 0xFF404040);
    // Radius 1 in both directions averages 9 pixels, so an excess of 9 in the centre adds exactly
    // 1 to each pixel whose window contains it, (3, 3) included.
    dib.SetPixel(4, 4, 0xFF404040 + 0x00090909);
    dib.BoxBlur(dib.Bounds(), 1, 1);
    EXPECT_EQ(dib.GetPixel(4, 4), 0xFF414141u);
    EXPECT_EQ(dib.GetPixel(3, 3), 0xFF414141u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0xFF404040u) << "edges repeat, flat stays flat";
    EXPECT_EQ(dib.GetPixel(8, 8), 0xFF404040u);
}

TEST(DibImage, TrimAndGrow) {
    TDIB dib(6, 5);
    dib.SetPixel(2, 1, 0xFF000001);
    dib.SetPixel(3, 3, 0xFF000002);
    // The pixels at (2, 1) and (3, 3) span columns 2 to 3 and rows 1 to 3, hence 2 x 3. TrimLeft
    // and TrimTop report how much was cut off, so a caller can still place the image where it was.
    dib.Trim();
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Height(), 3);
    EXPECT_EQ(dib.TrimLeft(), 2);
    EXPECT_EQ(dib.TrimTop(), 1);
    EXPECT_EQ(dib.GetPixel(0, 0), 0xFF000001u);
    EXPECT_EQ(dib.GetPixel(1, 2), 0xFF000002u);

    TDIB g(2, 2);
    g.SetPixel(0, 0, 1);
    g.SetPixel(1, 0, 2);
    g.SetPixel(0, 1, 3);
    g.SetPixel(1, 1, 4);
    // Taken before g is grown, so that both ways of filling the new border start from the same 2 x
    // 2 image.
    auto repeat = TDIB::CreateCopy(g, true);
    // The first four arguments are left, top, right and bottom. A fifth of 0 fills the new border
    // with the last argument, and 1 repeats the nearest edge pixels, as in the next call.
    g.Grow(1, 0, 0, 1, 0, 0xEE);
    EXPECT_EQ(g.Width(), 3);
    EXPECT_EQ(g.Height(), 3);
    const std::uint32_t filled[3][3] = {{0xEE, 1, 2}, {0xEE, 3, 4}, {0xEE, 0xEE, 0xEE}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(g.GetPixel(x, y), filled[y][x]) << x << "," << y;
    repeat->Grow(1, 1, 1, 0, 1, 0);
    const std::uint32_t repeated[3][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(repeat->GetPixel(x, y), repeated[y][x]) << x << "," << y;
    // Negative amounts crop: 4 columns lose 1 on the left and 2 on the right, and 3 rows lose the
    // top one.
    repeat->Grow(-1, -1, -2, 0, 0, 0);
    EXPECT_EQ(repeat->Width(), 1);
    EXPECT_EQ(repeat->Height(), 2);
    EXPECT_EQ(repeat->GetPixel(0, 1), 3u);

    // An image with nothing in it stays as it is, and nothing counts as removed.
    TDIB blank(4, 3);
    // The first trim leaves a non-zero offset behind, so the zeros checked later prove that
    // trimming a blank image resets the offsets and doesn't just leave them untouched.
    blank.SetPixel(3, 2, 1);
    blank.Trim();
    EXPECT_EQ(blank.TrimLeft(), 3);
    blank.SetPixel(0, 0, 0);
    blank.Trim();
    EXPECT_EQ(blank.Width(), 1);
    EXPECT_EQ(blank.TrimLeft(), 0);
    EXPECT_EQ(blank.TrimTop(), 0);

    // Packed 16-bit pixels keep their layout through a grow.
    TDIB packed(1, 1, 16);
    const std::uint32_t layout[3] = {0xF800, 0x07E0, 0x001F};
    // Builds the clipboard bytes by hand: a 40-byte header, three 4-byte channel masks, then the
    // pixel at offset 52, with the low byte first throughout.
    const std::vector<std::uint8_t> file = [&] {
        TDIB source(1, 1, 16);
        std::vector<std::uint8_t> b = source.SaveToClipboardFormat();
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) b[40 + 4 * i + k] = static_cast<std::uint8_t>(layout[i] >> (8 * k));
        b[40 + 12] = 0xE0; // pure green in 5-6-5
        b[40 + 13] = 0x07;
        return b;
    }();
    packed.LoadFromClipboardFormat(file.data(), file.size());
    // Six full bits of green expand to 0xFF, and alpha reads 0 because the layout has no alpha
    // mask.
    ASSERT_EQ(packed.GetPixel(0, 0), 0x0000FF00u);
    packed.Grow(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(packed.GetPixel(1, 0), 0x0000FF00u);
    EXPECT_EQ(packed.Format(), TPixelFormat::FromMasks(0xF800, 0x07E0, 0x001F));
}

TEST(DibScratch, PoolReusesFreeSurfaces) {
    // The pool outlives a single test, so it is emptied first. Otherwise the pointer comparisons
    // and the pool size below would depend on what ran before.
    TDIB::FreeScratchPool();
    TScratchLease a = TDIB::ScratchSurface(10, 10, true);
    EXPECT_EQ(a->GetClip(), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(a->BitCount(), 32);
    TScratchLease b = TDIB::ScratchSurface(5, 5, false);
    EXPECT_NE(a.Get(), b.Get());
    a->MoveOrigin(3, 3);
    TDIB* const aSurface = a.Get();
    TDIB* const bSurface = b.Get();
    a.Release();
    EXPECT_FALSE(a);
    // The raw pointer stays valid after the release because the pool keeps the surface object. A
    // clip starting at the largest integer leaves no column to draw in.
    EXPECT_EQ(aSurface->GetClip().Left, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(aSurface->GetEmpty()) << "memory-only surfaces give their pixels back";
    TScratchLease c = TDIB::ScratchSurface(4, 6, true);
    EXPECT_EQ(c.Get(), aSurface);
    EXPECT_EQ(c->GetClip(), (TRect{0, 0, 4, 6}));
    // The origin was moved before the release, so this shows that a surface is reset before it is
    // lent again.
    EXPECT_EQ(c->OriginX(), 0);
    b.Release();
    TScratchLease d = TDIB::ScratchSurface(3, 3, true);
    EXPECT_NE(d.Get(), bSurface) << "a memory-only request never takes a blitting surface";
    // The free 5 x 5 blitting surface is enlarged rather than joined by a new one. The surface may
    // be larger than asked for, so the clip, not the width, marks the usable area.
    TScratchLease e = TDIB::ScratchSurface(8, 2, false);
    EXPECT_EQ(e.Get(), bSurface);
    EXPECT_GE(e->Width(), 8) << "grown to the request";
    EXPECT_EQ(e->GetClip(), (TRect{0, 0, 8, 2}));
    EXPECT_EQ(TDIB::ScratchPoolSize(), 3u);
    try {
        // Unlike the constructor, which raises a zero size to one, a scratch request with no area
        // is an error.
        TDIB::ScratchSurface(0, 5, true);
        ADD_FAILURE();
    } catch (const EInvalidGraphic& ex) {
        EXPECT_STREQ(ex.what(), "Invalid DIB");
    }
    // c, d and e are still lent here and end only after the pool is gone, so ending a lease must
    // cope with that.
    TDIB::FreeScratchPool();
    EXPECT_EQ(TDIB::ScratchPoolSize(), 0u);
}

TEST(DibScratch, ALeaseGivesTheSurfaceBackWhateverEndsItsScope) {
    TDIB::FreeScratchPool();
    TDIB* lent = nullptr;
    try {
        const TScratchLease lease = TDIB::ScratchSurface(6, 6, true);
        lent = lease.Get();
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {}
    // Handed on by a move, given back once by its last holder.
    TScratchLease moved;
    {
        TScratchLease first = TDIB::ScratchSurface(6, 6, true);
        EXPECT_EQ(first.Get(), lent) << "the surface came back when the throw left its scope";
        // After the move, first holds nothing, and its end of scope must not give the surface back
        // while moved still uses it.
        moved = std::move(first);
    }
    EXPECT_EQ(moved.Get(), lent);
    // The temporary lease makes the pool create a second surface and gives it back at the end of
    // the statement, which is why the pool size is 2 further down.
    EXPECT_NE(TDIB::ScratchSurface(6, 6, true).Get(), lent) << "still lent out";
    // Assigning an empty lease must first give back the surface held until now.
    moved = TScratchLease();
    EXPECT_EQ(TDIB::ScratchSurface(6, 6, true).Get(), lent);
    EXPECT_EQ(TDIB::ScratchPoolSize(), 2u);

    // A lease that outlives the pool gives back nothing of the next one.
    TScratchLease stale = TDIB::ScratchSurface(6, 6, true);
    TDIB::FreeScratchPool();
    TScratchLease fresh = TDIB::ScratchSurface(6, 6, true);
    // If the stale lease freed an entry of the new pool, the next request would be handed the
    // surface that fresh still holds.
    stale.Release();
    EXPECT_NE(TDIB::ScratchSurface(6, 6, true).Get(), fresh.Get());
    TDIB::FreeScratchPool();
}

// A positive count is a number of frames, and frame n starts at n * width / count rounded up: 100
// / 3 gives 0, 34, 67, 100, so the frames differ in width by a pixel. A negative count is a fixed
// frame width, and a partial frame at the end isn't counted: 100 / 30 gives 3. Starts past the
// last frame simply continue the series.
TEST(DibStrip, FrameGeometry) {
    struct Case {
        std::int32_t width, count, frameWidth, frames;
        std::int32_t starts[4];
    } cases[] = {
        {100, 3, 34, 3, {0, 34, 67, 100}},    {100, 4, 25, 4, {0, 25, 50, 75}},
        {100, 1, 100, 1, {0, 100, 200, 300}}, {100, -30, 30, 3, {0, 30, 60, 90}},
        {7, 2, 4, 2, {0, 4, 7, 11}},
    };
    for (const Case& c : cases) {
        TDIBmp strip(c.width, 2);
        strip.SetOWCount(c.count);
        EXPECT_EQ(strip.FrameWidth(), c.frameWidth) << c.width << "/" << c.count;
        EXPECT_EQ(strip.FrameCount(), c.frames) << c.width << "/" << c.count;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(strip.FrameStart(n), c.starts[n]) << c.width << "/" << c.count << " #" << n;
    }
    TDIBmp strip(10, 1);
    EXPECT_EQ(strip.FrameStart(-7), 7) << "a start given as -N pixels";
    strip.SetOWCount(0);
    EXPECT_EQ(strip.FrameCount(), 1) << "no division by zero";
}

TEST(DibStrip, SetPPIRescalesOnce) {
    TDIBmp strip(30, 10);
    strip.SetPPI(72);
    EXPECT_EQ(strip.PPI(), 96);
    EXPECT_EQ(strip.Width(), 30) << "72 counts as 96, which is stored";
    strip.SetPPI(144);
    EXPECT_EQ(strip.PPI(), 144);
    EXPECT_EQ(strip.Width(), 45);
    EXPECT_EQ(strip.Height(), 15);
    // Setting the density already stored must change nothing, otherwise each repeated call would
    // scale by 1.5 again.
    strip.SetPPI(144);
    EXPECT_EQ(strip.Width(), 45);
    strip.SetPPI(96);
    EXPECT_EQ(strip.Width(), 30);
}

TEST(DibStrip, FramesDoNotBleed) {
    // Three flat frames; every resampler must keep each frame flat.
    TDIBmp strip(9, 4);
    strip.SetOWCount(3);
    const TPixelColor colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int f = 0; f < 3; ++f) strip.FillRectAlpha(TRect{3 * f, 0, 3 * f + 3, 4}, colours[f]);
    for (std::uint32_t flags : {0u, 2u}) {
        for (double factor : {2.0, 0.5, 1.5}) {
            TDIBmp s;
            s.Assign(&strip);
            s.Rescale(factor, factor, flags);
            // Each frame is scaled and rounded on its own, then multiplied by the count. At 1.5 a
            // frame of 3 becomes 4.5, which rounds to the even 4, so the strip is 12 wide, not the
            // 13 or 14 that scaling 9 as a whole would give.
            const std::int32_t fw = std::max(static_cast<std::int32_t>(std::nearbyint(3 * factor)), 1);
            EXPECT_EQ(s.Width(), fw * 3) << factor;
            for (int f = 0; f < 3; ++f)
                for (std::int32_t x = f * fw; x < (f + 1) * fw; ++x)
                    for (std::int32_t y = 0; y < s.Height(); ++y)
                        ASSERT_EQ(s.GetPixel(x, y), colours[f])
                            << "flags " << flags << " factor " << factor << " x " << x;
        }
    }
}

TEST(DibRescale, KernelsOnKnownImages) {
    // Area averaging of a 2 x 2 checker into one pixel is the mean.
    TDIB checker(2, 2);
    checker.SetPixel(0, 0, 0xFFFFFFFF);
    checker.SetPixel(1, 1, 0xFFFFFFFF);
    checker.SetPixel(1, 0, 0xFF000000);
    checker.SetPixel(0, 1, 0xFF000000);
    auto area = TDIB::CreateCopy(checker, true);
    // The mean of two 255s and two 0s is 127.5, which rounds up to 0x80. Alpha is 255 in all four
    // pixels and stays so.
    area->Rescale(0.5, 0.5, 0);
    ASSERT_EQ(area->Width(), 1);
    EXPECT_EQ(area->GetPixel(0, 0), 0xFF808080u);
    // Nearest neighbour doubles pixels exactly.
    auto nearest = TDIB::CreateCopy(checker, true);
    nearest->Rescale(2, 2, rsNearest);
    ASSERT_EQ(nearest->Width(), 4);
    EXPECT_EQ(nearest->GetPixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(nearest->GetPixel(2, 1), 0xFF000000u);
    EXPECT_EQ(nearest->GetPixel(3, 3), 0xFFFFFFFFu);
    // Lanczos keeps a flat image flat and the size rounds.
    TDIB flat(7, 5, 24);
    flat.FillRectAlpha(flat.Bounds(), 0x00336699);
    // 5 * 1.3 is 6.5 and rounds to the even 6. The flat colour survives only if the filter weights
    // add up to one at the borders too.
    flat.Rescale(1.3, 1.3, 0);
    EXPECT_EQ(flat.Width(), 9);
    EXPECT_EQ(flat.Height(), 6);
    for (std::int32_t y = 0; y < flat.Height(); ++y)
        for (std::int32_t x = 0; x < flat.Width(); ++x) ASSERT_EQ(flat.GetPixel(x, y), 0x00336699u);
    // Palette images are converted before filtering.
    TDIB indexed(4, 4, 8);
    // Palette indices can't be averaged like colours, so the result is a 24-bit image.
    indexed.Rescale(1.5, 1.5, 0);
    EXPECT_EQ(indexed.BitCount(), 24);
    TDIB empty;
    empty.Rescale(2, 2, 0);
    EXPECT_TRUE(empty.GetEmpty());
}

TEST(DibRescale, StretchIntoClippedDestination) {
    TDIB src(2, 1);
    src.SetPixel(0, 0, 0xFF0000FF);
    src.SetPixel(1, 0, 0xFFFF0000);
    TDIB dst(8, 2);
    dst.SetClip(TRect{0, 0, 3, 2});
    // Two source pixels over four columns gives two columns each. Column 3 belongs to the second
    // pixel but lies outside the clip, so it keeps its initial 0.
    dst.StretchTo(src, TRect{0, 0, 4, 2}, src.Bounds(), 0, 0, rsNearest);
    EXPECT_EQ(dst.GetPixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(dst.GetPixel(2, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.GetPixel(3, 0), 0u) << "outside the clip";
}

TEST(DibList, DefaultSizesFollowTheStrip) {
    TDIBmpList list(nullptr);
    TDIBmp skin(100, 20);
    skin.SetOWCount(4);
    list.SetGlyph(&skin);
    EXPECT_EQ(list.DefaultWidth(), 25);
    EXPECT_EQ(list.DefaultHeight(), 20);
    // The count is changed through the list's own strip, not through SetGlyph, and the default
    // width must still follow: 100 / 5 = 20.
    list.Glyph().SetOWCount(5);
    EXPECT_EQ(list.DefaultWidth(), 20);
    TDIB empty;
    list.SetGlyph(&empty);
    EXPECT_TRUE(list.Glyph().GetEmpty());
    EXPECT_EQ(list.DefaultWidth(), 20) << "an empty strip keeps the sizes";
    EXPECT_EQ(list.DefaultHeight(), 20);
    // skin still has its own count of 4, so the defaults return to 25 x 20 before the change from
    // 96 to 192 doubles them.
    list.SetGlyph(&skin);
    list.SetPPI(192);
    EXPECT_EQ(list.DefaultWidth(), 50);
    EXPECT_EQ(list.DefaultHeight(), 40);
}

TEST(PaletteManager, SharesEqualTables) {
    TPaletteManager manager;
    const std::uint32_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
    const auto h1 = manager.Acquire(a, 3);
    const auto h2 = manager.Acquire(a, 3);
    const auto h3 = manager.Acquire(b, 3);
    // A table that is only the beginning of another one is a different table, so the length must
    // take part in the comparison.
    const auto h4 = manager.Acquire(a, 2);
    EXPECT_EQ(h1, h2);
    EXPECT_NE(h1, h3);
    EXPECT_NE(h1, h4);
    EXPECT_EQ(manager.UseCount(h1), 2);
    // Two acquisitions need two releases: the first only lowers the use count, the second removes
    // the table. A third release of the same handle must not disturb the two tables that remain.
    manager.Release(h1);
    EXPECT_EQ(manager.ItemCount(), 3u);
    manager.Release(h1);
    EXPECT_EQ(manager.ItemCount(), 2u);
    manager.Release(h1);
    EXPECT_EQ(manager.ItemCount(), 2u) << "unknown handles are ignored";
}

TEST(PaletteManager, SurfacesShareHandlesOfEqualTables) {
    // The shared manager may already hold tables from elsewhere, so the test compares with the
    // starting count instead of with zero.
    const std::size_t before = PaletteManager().ItemCount();
    {
        TDIB a(2, 2, 8), b(3, 3, 8), c(2, 2, 4), rgb(2, 2);
        const auto h = a.GetPalette();
        EXPECT_NE(h, 0u);
        EXPECT_EQ(b.GetPalette(), h) << "the same default table";
        EXPECT_NE(c.GetPalette(), h);
        EXPECT_EQ(rgb.GetPalette(), 0u);
        const std::uint32_t grey[2] = {0x000000, 0x808080};
        // Replacing b's table must also release its hold on the shared one, which leaves a as the
        // single user of h.
        b.SetPalette(grey, 2);
        EXPECT_NE(b.GetPalette(), h);
        EXPECT_EQ(PaletteManager().UseCount(h), 1);
    }
    EXPECT_EQ(PaletteManager().ItemCount(), before) << "freed with the images";
}

} // namespace
