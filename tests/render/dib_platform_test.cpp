// The surface on the window system: paint targets and the clipboard.
#include "render/dib.h"
#include "winsys/dialogs.h"
#include "winsys/types.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws surfaces into caller-owned pixel memory described by a PixelTarget, and passes one through
// the clipboard. The target's origin moves both its clip and the drawing position, and pixels
// outside the clip must stay 0. The clipboard is shared state, so the round trip clears it first
// and last.
TEST(DibPlatform, DrawToTargetRespectsOriginAndClip) {
    std::vector<std::uint32_t> store(20 * 10, 0);
    winsys::PixelTarget target;
    target.pixels = store.data();
    target.stride = 20 * 4;
    target.width = 20;
    target.height = 10;
    target.origin = TPoint{10, 5};
    target.clip = TRect{0, 0, 4, 3};
    TDIB dib(6, 6);
    dib.FillRectAlpha(dib.Bounds(), 0xFF123456);
    dib.DrawToDC(target, 1, 1, dib.Bounds());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The clip covers columns 10 to 13 and rows 5 to 7; drawing at (1, 1) starts at (11,
            // 6), which leaves 3 x 2 pixels.
            const bool inside = x >= 11 && x < 14 && y >= 6 && y < 8;
            EXPECT_EQ(store[static_cast<std::size_t>(y * 20 + x)], inside ? 0xFF123456u : 0u)
                << x << "," << y;
        }
    // Stretching the whole image into a rectangle.
    std::vector<std::uint32_t> big(8 * 8, 0);
    winsys::PixelTarget t2{big.data(), 32, 8, 8, TPoint{0, 0}, TRect{0, 0, 8, 8}};
    TDIB two(2, 2);
    two.FillRectAlpha(two.Bounds(), 0xFF00FF00);
    two.Draw(t2, TRect{2, 2, 6, 6});
    EXPECT_EQ(big[2 * 8 + 2], 0xFF00FF00u);
    EXPECT_EQ(big[5 * 8 + 5], 0xFF00FF00u);
    EXPECT_EQ(big[6 * 8 + 6], 0u);
}

TEST(DibPlatform, ClipboardRoundTrip) {
    winsys::clipboard_clear();
    TDIB none;
    EXPECT_FALSE(none.LoadFromClipboard());
    TDIB dib(3, 2, 24);
    dib.FillRectAlpha(dib.Bounds(), 0x00A0B0C0);
    ASSERT_TRUE(dib.SaveToClipboard());
    TDIB back;
    ASSERT_TRUE(back.LoadFromClipboard());
    EXPECT_EQ(back.BitCount(), 24);
    EXPECT_EQ(back.GetPixel(2, 1), 0x00A0B0C0u);
    // An empty clipboard makes the load return false, but data that is no image throws.
    winsys::clipboard_set(TDIB::ClipboardFormat, {1, 2, 3});
    EXPECT_THROW(back.LoadFromClipboard(), EInvalidGraphic);
    winsys::clipboard_clear();
}

} // namespace
