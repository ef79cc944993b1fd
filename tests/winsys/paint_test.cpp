#include <gtest/gtest.h>

#include "tests/winsys/test_support.h"

namespace {

using namespace winsys_test;

class Paint : public ::testing::Test {
protected:
    void SetUp() override {
        // top 200 × 200 at (100, 100); A and B overlap, B above A.
        top = make(rt, Bounds(100, 100, 200, 200), 0, style::Visible | style::ClipChildren);
        a = make(ra, Bounds(10, 10, 60, 60), top);
        b = make(rb, Bounds(40, 40, 60, 60), top);
        ASSERT_TRUE(top && a && b);
        rt.colour = 0xFFFF0000u;
        ra.colour = 0xFF00FF00u;
        rb.colour = 0xFF0000FFu;
        pump();
        rt.clear(), ra.clear(), rb.clear();
    }
    void TearDown() override {
        destroy_window(top);
        pump();
    }
    Recorder rt, ra, rb;
    Wnd top = 0, a = 0, b = 0;
};

TEST_F(Paint, FirstShowPaintsEveryWindowItsVisiblePart) {
    Recorder r1, r2;
    const Wnd t = make(r1, Bounds(500, 500, 50, 50), 0, style::Visible | style::ClipChildren);
    const Wnd c = make(r2, Bounds(10, 10, 20, 20), t);
    pump();
    ASSERT_EQ(r1.paints.size(), 1u);
    EXPECT_EQ(r1.paints[0], Region(Rect(0, 0, 50, 50)) - Region(Rect(10, 10, 30, 30)));
    ASSERT_EQ(r2.paints.size(), 1u);
    EXPECT_EQ(r2.paints[0], Region(Rect(0, 0, 20, 20)));
    destroy_window(t);
    (void)c;
}

TEST_F(Paint, UpdateRegionsFollowClippingAndChildFlags) {
    // ClipChildren: the parent alone, its children cut out.
    invalidate_rect(top, nullptr, true);
    Region u;
    get_update_region(top, u);
    EXPECT_EQ(u,
              Region(Rect(0, 0, 200, 200)) - Region(Rect(10, 10, 70, 70)) - Region(Rect(40, 40, 100, 100)));
    EXPECT_FALSE(get_update_region(a, u));
    pump();
    // All children: A gets only what B leaves of it.
    redraw_window(top, nullptr, nullptr, rdw::Invalidate | rdw::AllChildren);
    get_update_region(a, u);
    EXPECT_EQ(u, Region(Rect(0, 0, 60, 60)) - Region(Rect(30, 30, 60, 60)));
    get_update_region(b, u);
    EXPECT_EQ(u, Region(Rect(0, 0, 60, 60)));
    pump();
    ASSERT_EQ(ra.paints.size(), 1u);
    EXPECT_EQ(ra.paints[0], Region(Rect(0, 0, 60, 60)) - Region(Rect(30, 30, 60, 60)));
    // Composed result: each colour where its window is seen.
    EXPECT_EQ(screen_pixel(100 + 15, 100 + 15), 0xFF00FF00u);
    EXPECT_EQ(screen_pixel(100 + 45, 100 + 45), 0xFF0000FFu);
    EXPECT_EQ(screen_pixel(100 + 150, 100 + 20), 0xFFFF0000u);
}

TEST_F(Paint, ParentWithoutClipChildrenInvalidatesChildrenToo) {
    set_window_style(top, window_style(top) & ~style::ClipChildren);
    invalidate_rect(top, nullptr, false);
    pump();
    ASSERT_EQ(rt.paints.size(), 1u);
    EXPECT_EQ(rt.paints[0], Region(Rect(0, 0, 200, 200)));
    // Children painted after the parent, so they stay on top.
    ASSERT_EQ(ra.paints.size(), 1u);
    ASSERT_EQ(rb.paints.size(), 1u);
    EXPECT_EQ(screen_pixel(100 + 15, 100 + 15), 0xFF00FF00u);
    EXPECT_EQ(screen_pixel(100 + 45, 100 + 45), 0xFF0000FFu);
}

TEST_F(Paint, InvalidatingARectOfAChildIsClippedToItsVisiblePart) {
    const TRect r = Rect(20, 20, 60, 60); // A's lower right, partly under B
    invalidate_rect(a, &r, false);
    Region u;
    get_update_region(a, u);
    EXPECT_EQ(u, Region(Rect(20, 20, 60, 60)) - Region(Rect(30, 30, 60, 60)));
}

TEST_F(Paint, MovingWithoutCopyingBitsRepaintsUncoveredAndNewArea) {
    set_window_pos(b, 0, 120, 120, 0, 0, swp::NoSize | swp::NoZOrder | swp::NoCopyBits);
    Region u;
    get_update_region(a, u);
    EXPECT_EQ(u, Region(Rect(30, 30, 60, 60))); // what B no longer covers
    get_update_region(b, u);
    EXPECT_EQ(u, Region(Rect(0, 0, 60, 60)));
    get_update_region(top, u);
    EXPECT_EQ(u, Region(Rect(40, 40, 100, 100)) - Region(Rect(40, 40, 70, 70)));
    pump();
    EXPECT_EQ(screen_pixel(100 + 65, 100 + 65), 0xFF00FF00u);
    EXPECT_EQ(screen_pixel(100 + 90, 100 + 90), 0xFFFF0000u);
    EXPECT_EQ(screen_pixel(100 + 150, 100 + 150), 0xFF0000FFu);
}

TEST_F(Paint, MovingWithCopiedBitsCarriesPixelsAndPaintsOnlyTheRest) {
    invalidate_rect(top, nullptr, false);
    pump();
    rb.clear();
    // Half of B moves out of the parent: only the part that was hidden can need paint, and here
    // nothing that becomes visible was hidden before.
    set_window_pos(b, 0, 100, 40, 0, 0, swp::NoSize | swp::NoZOrder);
    Region u;
    EXPECT_FALSE(get_update_region(b, u));
    EXPECT_EQ(screen_pixel(100 + 120, 100 + 60), 0xFF0000FFu); // carried, not painted
    pump();
    EXPECT_TRUE(rb.paints.empty());
    EXPECT_EQ(screen_pixel(100 + 45, 100 + 45), 0xFF00FF00u); // uncovered part of A, repainted
    EXPECT_EQ(screen_pixel(100 + 90, 100 + 50), 0xFFFF0000u); // uncovered part of the parent
}

TEST_F(Paint, HiddenWindowsGetNoPaint) {
    show_window(a, Show::Hide);
    pump();
    ra.clear();
    invalidate_rect(a, nullptr, false);
    Region u;
    EXPECT_FALSE(get_update_region(a, u));
    pump();
    EXPECT_TRUE(ra.paints.empty());
    EXPECT_TRUE(visible_region(a).empty());
    // The parent's part under A is now the parent's.
    EXPECT_EQ(screen_pixel(100 + 15, 100 + 15), 0xFFFF0000u);
}

TEST_F(Paint, ZOrderChangeRepaintsTheRaisedWindowOnly) {
    set_window_pos(a, place::Top, 0, 0, 0, 0, swp::NoMove | swp::NoSize);
    Region u;
    get_update_region(a, u);
    EXPECT_EQ(u, Region(Rect(30, 30, 60, 60)));
    EXPECT_FALSE(get_update_region(b, u));
    pump();
    EXPECT_EQ(screen_pixel(100 + 45, 100 + 45), 0xFF00FF00u);
}

TEST_F(Paint, ScrollMovesPixelsAndInvalidatesTheUncoveredStrip) {
    // Rows of distinct colours in a fresh top-level.
    Recorder r;
    r.validate_only = true;
    const Wnd w = make(r, Bounds(600, 100, 20, 20));
    pump();
    PaintInfo info;
    ASSERT_TRUE(begin_draw(w, info));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            info.target.row(y + info.target.origin.Y)[x + info.target.origin.X] = 0xFF000000u | y;
    end_draw(w, info);
    const TRect pending = Rect(0, 15, 20, 17);
    invalidate_rect(w, &pending, false);
    Region uncovered;
    ASSERT_TRUE(scroll_window(w, 0, -5, nullptr, nullptr, &uncovered, sw::Invalidate));
    EXPECT_EQ(uncovered, Region(Rect(0, 15, 20, 20)));
    const auto px = headless::window_pixels(w);
    EXPECT_EQ(px[0 * 20 + 3], 0xFF000005u);
    EXPECT_EQ(px[14 * 20 + 3], 0xFF000013u);
    Region u;
    get_update_region(w, u);
    // The pending strip moved up with the pixels; the uncovered part joined it.
    EXPECT_EQ(u, Region(Rect(0, 10, 20, 12)) | Region(Rect(0, 15, 20, 20)));
    destroy_window(w);
}

TEST_F(Paint, ScrollingAChildMovesOnlyItsVisiblePixels) {
    // B sits over A's corner; scrolling A left must not drag B's pixels along.
    PaintInfo info;
    ASSERT_TRUE(begin_draw(a, info));
    for (const TRect& r : info.clip.rects())
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                info.target.row(y + info.target.origin.Y)[x + info.target.origin.X] = 0xFF000000u | x;
    end_draw(a, info);
    Region uncovered;
    ASSERT_TRUE(scroll_window(a, -10, 0, nullptr, nullptr, &uncovered, 0));
    const auto px = headless::window_pixels(a);
    EXPECT_EQ(px[5 * 60 + 0], 0xFF00000Au);  // column 10 moved to 0
    EXPECT_EQ(px[5 * 60 + 49], 0xFF00003Bu); // column 59 moved to 49
    EXPECT_EQ(px[40 * 60 + 5], 0xFF00000Fu);
    EXPECT_EQ(screen_pixel(100 + 45, 100 + 45), 0xFF0000FFu); // B untouched
    // What is left to paint: the right strip, and the strip left of B that had no visible source.
    EXPECT_EQ(uncovered,
              (Region(Rect(50, 0, 60, 60)) | Region(Rect(20, 30, 30, 60))) - Region(Rect(30, 30, 60, 60)));
}

TEST_F(Paint, LayeredWindowsBlendIntoTheComposedScreen) {
    Recorder r;
    r.colour = 0x80808080u; // premultiplied white at half alpha
    const Wnd pop = make(r, Bounds(250, 250, 20, 20), 0, style::Visible | style::Popup,
                         ex_style::Layered | ex_style::TopMost | ex_style::NoActivate);
    ASSERT_TRUE(set_layered_attributes(pop, 255, true));
    invalidate_rect(top, nullptr, false);
    pump();
    // Over the red parent: 0x80 + 0xFF × 127/255 in red, 0x80 + 0 in the others.
    EXPECT_EQ(screen_pixel(260, 260), 0xFFFF8080u);
    // Constant opacity instead of per-pixel alpha.
    r.colour = 0xFF0000FFu;
    set_layered_attributes(pop, 51, false);
    invalidate_rect(pop, nullptr, false);
    pump();
    EXPECT_EQ(screen_pixel(260, 260), 0xFFCC0033u);
    // Not layered any more: opaque.
    set_window_ex_style(pop, window_ex_style(pop) & ~ex_style::Layered);
    EXPECT_EQ(screen_pixel(260, 260), 0xFF0000FFu);
    destroy_window(pop);
    EXPECT_EQ(screen_pixel(260, 260), 0xFFFF0000u);
}

TEST_F(Paint, WindowRegionCutsChildAndComposition) {
    const Region shape = Region(Rect(0, 0, 30, 60));
    set_window_region(b, &shape, true);
    pump();
    EXPECT_EQ(screen_pixel(100 + 80, 100 + 80), 0xFFFF0000u); // outside B's shape: parent
    EXPECT_EQ(screen_pixel(100 + 50, 100 + 80), 0xFF0000FFu);
    EXPECT_EQ(window_from_point(TPoint{100 + 80, 100 + 80}), top);
    const Region top_shape = Region(Rect(0, 0, 100, 100));
    set_window_region(top, &top_shape, true);
    EXPECT_EQ(screen_pixel(100 + 150, 100 + 150), 0xFF000000u); // desktop shows through
}

TEST_F(Paint, EraseRequestsReachTheWindowBeforeItPaints) {
    invalidate_rect(top, nullptr, true);
    pump();
    ASSERT_EQ(rt.count(msg::EraseBackground), 1);
    rt.clear();
    invalidate_rect(top, nullptr, false);
    pump();
    EXPECT_EQ(rt.count(msg::EraseBackground), 0);
    EXPECT_EQ(rt.paints.size(), 1u);
}

TEST_F(Paint, PaintIgnoredByTheProcedureIsNotAskedForAgain) {
    rt.validate_only = true;
    invalidate_rect(top, nullptr, false);
    EXPECT_GE(pump(), 1);
    EXPECT_EQ(pump(), 0);
}

} // namespace
